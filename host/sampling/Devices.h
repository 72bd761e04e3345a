#pragma once
// The devices the host samples from: a simulated catheter in a ventricle
// (the pressure-volume generator run live: an animal, its heart rate, noise,
// a caval occlusion switched on and off while it samples) or a recording
// replayed in real time or faster. A device is named by a text, as on the
// command line (`vantrel open --device SPEC`):
//
//   catheter[:KEY=VALUE,...]   KEY animal (mouse, rat, large), rate (beats/min), noise (mmHg)
//   replay[:SPEEDx]:FILE       SPEED 1 (default), 2 or 10

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "host/sampling/SampleFeed.h"

namespace PvSim {
class PvGenerator;
}

namespace Vantrel {

struct DeviceSpec {
    enum class Kind { Catheter, Replay };
    enum class Animal { Mouse, Rat, Large };
    Kind kind = Kind::Catheter;
    Animal animal = Animal::Mouse;
    double heartRate = 0.0; // beats/min; 0: the animal's own
    double noise = 0.0;     // the pressure's noise (SD, mmHg); the volume's is as large for its size
    std::filesystem::path recording;
    double speed = 1.0;

    bool operator==(const DeviceSpec&) const = default;
};

// A device's text that names no device the host has; what() says what is wrong.
class DeviceSpecError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// Throws DeviceSpecError.
DeviceSpec parseDeviceSpec(std::string_view text);
// The text parseDeviceSpec reads back as spec.
std::string deviceSpecText(const DeviceSpec& spec);
// The animal's heart rate at rest, beats/min.
double restingHeartRate(DeviceSpec::Animal animal);

// The simulated catheter: pressure (mmHg), volume (uL) and ECG (mV) of a ventricle, beat by beat.
class CatheterFeed : public SampleFeed {
public:
    // Throws DeviceSpecError for a heart rate or noise the generator cannot take.
    explicit CatheterFeed(const DeviceSpec& spec);
    ~CatheterFeed() override;
    std::vector<ChannelInfo> channels() const override;
    double tickPeriod() const override;
    double nextTime() const override;
    void next(std::int64_t count, std::vector<std::vector<float>>& columns) override;
    std::u16string name() const override;
    // A caval occlusion from the next sample on, or its release.
    void setOccluded(bool occluded);
    bool occluded() const;

private:
    DeviceSpec mSpec;
    std::unique_ptr<PvSim::PvGenerator> mGenerator;
};

// The feed of a device; a replay plays replayed (the recording spec names, read by the caller).
// Throws DeviceSpecError, also for a device that gives more samples a second than the host takes
// (samplingRateProblem).
std::unique_ptr<SampleFeed> makeFeed(const DeviceSpec& spec, std::shared_ptr<const Recording> replayed = {});

} // namespace Vantrel
