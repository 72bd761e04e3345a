// The device text of `vantrel open --device DEVICE`: parseDeviceSpec gives a device or refuses the text
// in one printable line. An accepted text is written back by deviceSpecText as one that reads as the
// same device, and that text is written back as itself. The device starts and samples: a catheter
// gives each channel a finite sample a tick, its clock running on by the ticks sampled, its pressure
// rising and falling within two beats at the rate asked, also once occluded; a replay plays its
// recording's samples in order, from the start again when they run out.

#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/FuzzInput.h"
#include "host/recording/TextCells.h"
#include "host/sampling/Devices.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using namespace Vantrel;

std::string shown(const DeviceSpec& spec) {
    return deviceSpecText(spec);
}

bool printable(std::string_view text) {
    return std::none_of(text.begin(), text.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) == 0x7F;
    });
}

// Samples the catheter for two beats at its rate (after its lead-in) in blocks of the sizes given.
void sampleCatheter(CatheterFeed& feed, const DeviceSpec& spec, Fuzz::Input& in) {
    const std::vector<ChannelInfo> channels = feed.channels();
    FUZZ_CHECK(!channels.empty(), "a catheter has channels");
    const double period = feed.tickPeriod();
    FUZZ_CHECK(std::isfinite(period) && period > 0.0, "a catheter samples at a rate");
    const double rate = spec.heartRate > 0.0 ? spec.heartRate : restingHeartRate(spec.animal);
    const auto ticks = static_cast<std::int64_t>(std::ceil((1.0 + 120.0 / rate) / period));
    std::vector<std::vector<float>> columns(channels.size());
    for (std::int64_t taken = 0; taken < ticks;) {
        const std::int64_t block = std::min<std::int64_t>(ticks - taken, 1 + in.byte() * 16);
        const double before = feed.nextTime();
        feed.next(block, columns);
        FUZZ_CHECK(feed.nextTime() > before, "the clock runs on");
        FUZZ_CHECK(std::abs(feed.nextTime() - before - static_cast<double>(block) * period) <=
                       1e-9 * std::max(1.0, feed.nextTime()),
                   "the clock runs on by the ticks sampled");
        taken += block;
        for (const std::vector<float>& column : columns)
            FUZZ_CHECK(column.size() == static_cast<std::size_t>(taken), "every channel gets every tick");
    }
    for (const std::vector<float>& column : columns)
        FUZZ_CHECK(std::all_of(column.begin(), column.end(), [](float v) { return std::isfinite(v); }),
                   "a catheter's samples are finite: " + shown(spec));
    const auto [low, high] = std::minmax_element(columns[0].begin(), columns[0].end());
    FUZZ_CHECK(*high - *low > 1.0F, "the ventricle beats: " + shown(spec));
}

// Plays a small recording in blocks of the sizes given: its samples in order, round and round.
void sampleReplay(const DeviceSpec& spec, Fuzz::Input& in) {
    Recording recording({{"Pressure", "mmHg"}, {"Volume", "uL"}});
    const std::size_t ticks = 1 + in.below(40);
    std::vector<std::vector<float>> samples(2);
    for (std::size_t i = 0; i < ticks; ++i) {
        samples[0].push_back(static_cast<float>(i));
        samples[1].push_back(-static_cast<float>(i) * 0.5F);
    }
    recording.addRecord(Record(0.001, std::move(samples)));
    const auto source = std::make_shared<const Recording>(std::move(recording));
    const std::unique_ptr<SampleFeed> feed = makeFeed(spec, source);
    FUZZ_CHECK(feed->channels() == source->channels(), "a replay has its recording's channels");
    std::vector<std::vector<float>> columns(3); // one more than the recording has
    std::size_t taken = 0;
    for (int b = 0; b < 4; ++b) {
        const auto block = static_cast<std::int64_t>(in.below(3 * ticks + 1));
        feed->next(block, columns);
        taken += static_cast<std::size_t>(block);
    }
    for (std::size_t i = 0; i < taken; ++i) {
        FUZZ_CHECK(columns[0][i] == static_cast<float>(i % ticks) && std::isnan(columns[2][i]),
                   "a replay plays its samples in order, from the start again");
    }
    FUZZ_CHECK(feed->nextTime() == static_cast<double>(taken) * 0.001, "the clock runs on over the laps");
}

} // namespace

// The first bytes: the sizes of the blocks sampled; the rest is the device's text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::Input in(data, size);
    const std::string blocks = in.bytes(8);
    const std::string text(in.rest());
    DeviceSpec spec;
    try {
        spec = parseDeviceSpec(text);
    } catch (const DeviceSpecError& error) {
        const std::string why = error.what();
        FUZZ_CHECK(!why.empty() && printable(why), "a refusal is one printable line: " + why);
        return 0;
    }
    const std::string written = deviceSpecText(spec);
    DeviceSpec again;
    try {
        again = parseDeviceSpec(written);
    } catch (const DeviceSpecError& error) {
        FUZZ_CHECK(false, "the text written back is read: " + written + ": " + error.what());
    }
    FUZZ_CHECK(again == spec, "the text written back reads as the same device: " + printableText(text) +
                                  " written as " + printableText(written));
    FUZZ_CHECK(deviceSpecText(again) == written, "and is written back as itself: " + printableText(written));
    Fuzz::Input sizes(reinterpret_cast<const std::uint8_t*>(blocks.data()), blocks.size());
    if (spec.kind == DeviceSpec::Kind::Replay) {
        FUZZ_CHECK(!spec.recording.empty(), "a replay names its recording");
        sampleReplay(spec, sizes);
        return 0;
    }
    CatheterFeed feed(spec);
    FUZZ_CHECK(!feed.name().empty(), "a catheter is named");
    sampleCatheter(feed, spec, sizes);
    feed.setOccluded(true);
    FUZZ_CHECK(feed.occluded(), "the vena cava is occluded");
    sampleCatheter(feed, spec, sizes);
    return 0;
}
