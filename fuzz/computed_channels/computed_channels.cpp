// The computed channels a settings file keeps (each its calculation's class, named by its space and
// number or, as the third and fourth layouts keep it, by a process's class id; the settings its
// calculation saved, its unit and whether its range was set by hand), made again in a recording
// document with the module's document open, as File > Open Settings makes them:
// ComputedChannels::restore, DerivedChannel::restore, the module's channel calculation's Settings::Load
// and ApplySettings. Each is made or counted among those that cannot be. One made keeps what was
// kept: it saves back to the same class, named by its space and number, the same settings bytes and
// range flag, and to the kept unit where its calculation gives none; it has a value a tick in every
// record; a range set by hand is finite and not empty (a bottom above the top shows the channel upside
// down, as the user may set it). What the channels keep makes the same channels again.

#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/ModuleDocument.h"
#include "host/document/ChannelCalculations.h"
#include "host/document/ComputedChannels.h"
#include "host/recording/TextCells.h"

#include <cmath>
#include <cstring>

namespace {

using namespace Vantrel;

// The module's channel calculation class.
DWORD moduleClassId() {
    static const DWORD id = [] {
        DWORD found = 0;
        for (ICalculationClass* calculationClass :
             ChannelCalculationClasses(Fuzz::loadedModule().framework().Classes()))
            calculationClass->GetClassId(&found);
        return found;
    }();
    return id;
}

void putWord(std::vector<std::uint8_t>& out, std::uint32_t word) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(word >> shift));
}

// A kept channel: the class (the module's or any, by its id or by its space and number), its settings
// (as the calculation writes them, with any version and values and perhaps bytes after, or any bytes),
// its unit and range flag.
KeptCalculation keptOf(Fuzz::Input& in) {
    KeptCalculation kept;
    const std::uint8_t how = in.byte();
    kept.classId = (how & 1) != 0 ? in.raw<std::uint32_t>() : moduleClassId();
    if ((how & 128) != 0 && !NameClassId(Fuzz::loadedModule().framework().MessageIds(), kept.classId, kept)) {
        kept.space = in.raw<GUID>();
        kept.number = in.raw<std::uint32_t>();
    }
    kept.rangeSetByHand = (how & 2) != 0;
    if ((how & 4) != 0) {
        const std::string bytes = in.bytes(40);
        kept.settings.assign(bytes.begin(), bytes.end());
    } else {
        constexpr std::uint32_t kVersions[] = {1, 1, 0, 2};
        putWord(kept.settings, (how & 8) != 0 ? in.raw<std::uint32_t>() : in.pick(kVersions));
        putWord(kept.settings,
                (how & 16) != 0 ? in.raw<std::uint32_t>() : 1 + static_cast<std::uint32_t>(in.below(40)));
        for (int i = 0; i < 2; ++i) {
            const float value =
                (how & 32) != 0 ? in.raw<float>() : static_cast<float>(in.below(2001)) * 1e-6F - 1e-3F;
            std::uint32_t word = 0;
            std::memcpy(&word, &value, sizeof word);
            putWord(kept.settings, word);
        }
        if ((how & 64) != 0)
            kept.settings.push_back(in.byte());
    }
    kept.unit = in.bytes(12);
    return kept;
}

// The channel computed channels keep, and what it shows.
void checkChannel(const ComputedChannels::Channel& channel, const KeptCalculation& kept,
                  const KeptCalculation& saved) {
    const ClassRegistry& classes = Fuzz::loadedModule().framework().Classes();
    const MessageIdService& ids = Fuzz::loadedModule().framework().MessageIds();
    FUZZ_CHECK(saved.named() &&
                   KeptCalculationClass(classes, ids, saved) == KeptCalculationClass(classes, ids, kept) &&
                   saved.rangeSetByHand == kept.rangeSetByHand,
               "a channel made again keeps its class, named by its space and number, and its range flag");
    FUZZ_CHECK(saved.settings == kept.settings, "a channel made again saves back the same settings bytes");
    FUZZ_CHECK(channel.derived->unit().empty() ? saved.unit == kept.unit : !saved.unit.empty(),
               "a channel keeps its unit, or its calculation's");
    const Recording& recording = Fuzz::smallRecording();
    FUZZ_CHECK(channel.values.size() == static_cast<std::size_t>(recording.recordCount()),
               "a value list a record");
    for (std::int32_t r = 0; r < recording.recordCount(); ++r)
        FUZZ_CHECK(channel.values[static_cast<std::size_t>(r)].size() ==
                       static_cast<std::size_t>(recording.record(r).tickCount()),
                   "a value a tick");
    if (kept.rangeSetByHand) {
        const auto range = channel.range();
        FUZZ_CHECK(range && std::isfinite(range->first) && std::isfinite(range->second) &&
                       range->first != range->second,
                   "a range set by hand is finite and not empty (upside down if the user so set it): " +
                       (range ? numberText(range->first) + " to " + numberText(range->second)
                              : std::string("none")));
    }
}

} // namespace

// The first byte: how many channels are kept (up to four); then each channel's bytes (keptOf).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::Input in(data, size);
    std::vector<KeptCalculation> kept;
    for (std::size_t n = in.below(5); n > 0; --n) {
        KeptCalculation calculation = keptOf(in);
        if (isValidUtf8(calculation.unit)) // a settings file keeps only UTF-8
            kept.push_back(std::move(calculation));
    }
    std::vector<KeptCalculation> saved;
    Fuzz::withOpenDocument([&](RecordingDocument& document) {
        ComputedChannels& computed = document.computed();
        for (const KeptCalculation& calculation : kept) {
            const std::size_t before = computed.size();
            const int failed = computed.restore({calculation});
            FUZZ_CHECK(failed == (computed.size() == before ? 1 : 0),
                       "a channel is made or counted as not made");
            if (failed != 0)
                continue;
            const std::vector<KeptCalculation> now = computed.kept();
            checkChannel(computed.at(computed.size() - 1), calculation, now.back());
        }
        saved = computed.kept();
    });
    if (saved.empty())
        return 0;
    Fuzz::withOpenDocument([&](RecordingDocument& document) {
        FUZZ_CHECK(document.computed().restore(saved) == 0, "what the channels keep makes them again");
        FUZZ_CHECK(document.computed().kept() == saved, "the same channels");
    });
    return 0;
}
