/*
 * Turns a device's text into a DeviceSpec and back, and builds the feed it describes: a simulated
 * catheter or the replay of a recording. parseDeviceSpec builds a CatheterFeed only to have its
 * checks run; makeFeed builds the one that is used, then checks its sampling rate at the spec's
 * speed. Refused text and the invalid_argument of a generator or replay both reach the caller as
 * DeviceSpecError.
 */
#include "host/sampling/Devices.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "host/recording/TextCells.h"
#include "host/sampling/Sampler.h"
#include "host/simulation/PvGenerator.h"
#include "platform/win32/utf.h"

namespace Vantrel {

namespace {

constexpr std::string_view kCatheter = "catheter", kReplay = "replay";

// A new animal needs a row in the table and its word in the two parser messages that list them.
// The first row also serves for a value that has no row.
struct AnimalName {
    DeviceSpec::Animal animal;
    std::string_view name;
    PvSim::SimParams::Animal simulated;
    double volume; // a typical end-diastolic volume, uL
};

constexpr AnimalName kAnimals[] = {
    {DeviceSpec::Animal::Mouse, "mouse", PvSim::SimParams::Animal::Mouse, 40.0},
    {DeviceSpec::Animal::Rat, "rat", PvSim::SimParams::Animal::Rat, 250.0},
    {DeviceSpec::Animal::Large, "large", PvSim::SimParams::Animal::LargeAnimal, 110000.0},
};

const AnimalName& Named(DeviceSpec::Animal animal) {
    for (const AnimalName& a : kAnimals)
        if (a.animal == animal)
            return a;
    return kAnimals[0];
}

double Number(std::string_view key, std::string_view text) {
    double value = 0.0;
    // from_chars stops at the first character it cannot use, so 300bpm is caught by end, not by
    // error. It also reads inf and nan, which isfinite refuses. Empty text, as from a key without
    // a value, is an error.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value))
        throw DeviceSpecError("the device's " + std::string(key) + " " + quotedForMessage(text) +
                              " is not a number");
    return value;
}

// Gives the fewest digits that read back as the same double, so parsing the text restores the
// value.
std::string Shortest(double value) {
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return std::string(text, end);
}

// Where a replay's text names its speed ("2x:FILE"): the colon after it; npos when it names none.
std::size_t SpeedColon(std::string_view rest) {
    const std::size_t colon = rest.find(':');
    if (colon != std::string_view::npos && colon > 1 && rest[colon - 1] == 'x' &&
        rest.substr(0, colon - 1).find_first_not_of("0123456789.") == std::string_view::npos)
        return colon;
    return std::string_view::npos;
}

PvSim::SimParams ParamsOf(const DeviceSpec& spec) {
    const AnimalName& animal = Named(spec.animal);
    PvSim::SimParams params = PvSim::SimParams::steadyPreset(animal.simulated);
    if (spec.heartRate > 0.0) {
        params.heartRate = spec.heartRate;
        // At most half a beat: 30 / 300 = 0.1 s of a 0.2 s beat at 300 beats/min.
        params.leadIn =
            std::min(params.leadIn, 30.0 / spec.heartRate); // the first R wave within the first beat
    }
    // One number sets all three: mmHg for the pressure, a percentage of the typical volume for the
    // volume. A noise of 2 gives a rat 2 * 250 / 100 = 5 uL, and 0.02 for the ECG.
    params.pressureNoise = spec.noise;
    params.volumeNoise = spec.noise * animal.volume / 100.0;
    params.ecgNoise = spec.noise * 0.01;
    return params;
}

} // namespace

// Reads the preset ParamsOf starts from, so this is the rate set for a spec whose heartRate is 0.
double restingHeartRate(DeviceSpec::Animal animal) {
    return PvSim::SimParams::steadyPreset(Named(animal).simulated).heartRate;
}

DeviceSpec parseDeviceSpec(std::string_view text) {
    DeviceSpec spec;
    const std::string_view kind = text.substr(0, text.find(':'));
    // Without a colon rest is empty, which is enough for a catheter but fails below for a replay,
    // which needs a file.
    std::string_view rest = kind.size() < text.size() ? text.substr(kind.size() + 1) : std::string_view{};
    if (kind == kReplay) {
        spec.kind = DeviceSpec::Kind::Replay;
        if (const std::size_t colon = SpeedColon(rest); colon != std::string_view::npos) {
            // For 2x:run.csv the number is 2 and rest becomes run.csv. Text such as 3x: is taken
            // as a speed too, and refused, not read as part of the file's name.
            spec.speed = Number("speed", rest.substr(0, colon - 1));
            rest = rest.substr(colon + 1);
            if (spec.speed != 1.0 && spec.speed != 2.0 && spec.speed != 10.0)
                throw DeviceSpecError("a recording is replayed at 1x, 2x or 10x, not " +
                                      std::string(text.substr(kind.size() + 1, colon)));
        }
        if (rest.empty())
            throw DeviceSpecError("name the recording to replay: replay:FILE");
        spec.recording = std::filesystem::path(std::string(rest));
        return spec;
    }
    if (kind != kCatheter)
        throw DeviceSpecError("no device " + quotedForMessage(kind) +
                              ": the devices are catheter[:animal=mouse|rat|large,rate=BPM,noise=MMHG] "
                              "and replay[:2x|10x]:FILE");
    // Each pass takes the text up to a comma. A key given twice keeps its later value; a comma at
    // the very end adds nothing, but an empty item before another comma is refused.
    while (!rest.empty()) {
        const std::string_view item = rest.substr(0, rest.find(','));
        rest = item.size() < rest.size() ? rest.substr(item.size() + 1) : std::string_view{};
        const std::size_t equals = item.find('=');
        const std::string_view key = item.substr(0, equals);
        const std::string_view value =
            equals == std::string_view::npos ? std::string_view{} : item.substr(equals + 1);
        if (key == "animal") {
            bool found = false;
            for (const AnimalName& a : kAnimals)
                if (a.name == value) {
                    spec.animal = a.animal;
                    found = true;
                }
            if (!found)
                throw DeviceSpecError("the catheter's animal is mouse, rat or large, not " +
                                      quotedForMessage(value));
        } else if (key == "rate") {
            spec.heartRate = Number(key, value);
        } else if (key == "noise") {
            spec.noise = Number(key, value);
        } else {
            throw DeviceSpecError("the catheter takes animal=, rate= and noise=, not " +
                                  quotedForMessage(item));
        }
    }
    CatheterFeed check(spec); // refuses what the generator cannot take
    return spec;
}

std::string deviceSpecText(const DeviceSpec& spec) {
    // The speed is written when it is not 1, or when the file's name would read as one.
    if (spec.kind == DeviceSpec::Kind::Replay) {
        // A recording named 2x:a.csv at speed 1 is written replay:1x:2x:a.csv: the parser takes 1x
        // as the speed and leaves the name whole.
        const std::string name = spec.recording.string();
        const bool speed = spec.speed != 1.0 || SpeedColon(name) != std::string_view::npos;
        return std::string(kReplay) + ":" + (speed ? Shortest(spec.speed) + "x:" : "") + name;
    }
    std::string text = std::string(kCatheter) + ":animal=" + std::string(Named(spec.animal).name);
    if (spec.heartRate > 0.0)
        text += ",rate=" + Shortest(spec.heartRate);
    if (spec.noise != 0.0)
        text += ",noise=" + Shortest(spec.noise);
    return text;
}

CatheterFeed::CatheterFeed(const DeviceSpec& spec) : mSpec(spec) {
    // The ranges are negated so that NaN, which meets neither bound, is refused as well. A heart
    // rate of 0 passes and keeps the preset's.
    if (spec.heartRate != 0.0 && !(spec.heartRate >= 20.0 && spec.heartRate <= 1000.0))
        throw DeviceSpecError("the catheter's heart rate is 20 to 1000 beats/min, not " +
                              Shortest(spec.heartRate));
    if (!(spec.noise >= 0.0 && spec.noise <= 20.0))
        throw DeviceSpecError("the catheter's noise is 0 to 20 mmHg, not " + Shortest(spec.noise));
    PvSim::SimParams params = ParamsOf(spec);
    // Taken from the preset's own venous pressure, so it follows the animal; params must be
    // complete before the generator is made from them.
    params.occludedVenousPressure = params.venousPressure / 2.0;
    try {
        mGenerator = std::make_unique<PvSim::PvGenerator>(params);
    } catch (const std::invalid_argument& error) {
        throw DeviceSpecError(std::string("the catheter cannot be simulated: ") + error.what());
    }
}

// Defined where PvGenerator is a complete type, which unique_ptr needs to delete it.
CatheterFeed::~CatheterFeed() = default;

std::vector<ChannelInfo> CatheterFeed::channels() const {
    return PvSim::PvGenerator::channels();
}

double CatheterFeed::tickPeriod() const {
    return mGenerator->tickPeriod();
}

double CatheterFeed::nextTime() const {
    // Multiplied out from the tick count, not summed step by step, so rounding does not build up
    // over a long run.
    return static_cast<double>(mGenerator->ticksGenerated()) * mGenerator->tickPeriod();
}

// Appends to what the columns hold already. Columns past the generator's are padded with NaN to
// keep pace with the others; generated channels past the caller's columns are dropped.
void CatheterFeed::next(std::int64_t count, std::vector<std::vector<float>>& columns) {
    std::vector<std::vector<float>> generated;
    mGenerator->generate(count, generated);
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (c < generated.size())
            columns[c].insert(columns[c].end(), generated[c].begin(), generated[c].end());
        else
            columns[c].resize(columns[c].size() + static_cast<std::size_t>(count),
                              std::numeric_limits<float>::quiet_NaN());
    }
}

std::u16string CatheterFeed::name() const {
    const std::string animal =
        mSpec.animal == DeviceSpec::Animal::Large ? "large animal" : std::string(Named(mSpec.animal).name);
    // The rate is asked of the generator, since the spec's may be 0; 299.6 is shown as 300.
    const std::string text = "Simulated catheter (" + animal + ", " +
                             std::to_string(std::lround(mGenerator->heartRate())) + " bpm)";
    return win32::Utf8ToUtf16(text);
}

void CatheterFeed::setOccluded(bool occluded) {
    mGenerator->setOccluded(occluded);
}

bool CatheterFeed::occluded() const {
    return mGenerator->occluded();
}

std::unique_ptr<SampleFeed> makeFeed(const DeviceSpec& spec, std::shared_ptr<const Recording> replayed) {
    std::unique_ptr<SampleFeed> feed;
    if (spec.kind == DeviceSpec::Kind::Catheter) {
        // Needs no try: the constructor turns the generator's invalid_argument into a
        // DeviceSpecError itself.
        feed = std::make_unique<CatheterFeed>(spec);
    } else {
        try {
            const std::string name = "Replay of " + spec.recording.filename().string();
            feed = std::make_unique<ReplayFeed>(std::move(replayed), win32::Utf8ToUtf16(name));
        } catch (const std::invalid_argument& error) {
            throw DeviceSpecError(error.what());
        }
    }
    // Applies to both kinds, and only once the feed exists to be asked. An empty text means no
    // problem; otherwise the throw frees the feed.
    if (const std::string problem = samplingRateProblem(*feed, spec.speed); !problem.empty())
        throw DeviceSpecError(problem);
    return feed;
}

} // namespace Vantrel
