#pragma once
// The loops a settings file leaves out (unchecked in the loop view when it was saved) belong to the
// recording it was saved with: what becomes of them on a recording, and the sentence that says so on
// every front end.

#include "host/recording/Recording.h"
#include "host/session/AnalysisTypes.h"
#include "host/session/ChannelChoice.h"
#include "platform/vantrel/HostDocObject.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel {

/// What became of the loops kept settings leave out.
enum class KeptLeftOutFate {
    /// Left out again: the recording and its loops are those the settings were saved with.
    LeftOut,
    /// Left out again, though the settings do not say which recording they were saved with (a file of
    /// an earlier version): the loops are those they found when they were loaded.
    LeftOutUnmarked,
    /// Every loop included: this analysis found other loops than the settings did when loaded.
    OtherLoops,
    /// Every loop included: the settings were saved with another recording.
    OtherRecording,
};

/// What says that settings saved with a stretch of another recording (its mark kept, here the mark of
/// this one) analyse it here at the same samples from its records' starts, which may lie elsewhere on
/// this recording's clock: "the settings analysed a stretch of another recording: here it is taken at
/// the same samples from the record's start, 4.345 s to 10.345 s, past the record's end at 10 s", or
/// that it starts in a record this recording lacks; none for the whole recording or the same recording.
std::optional<std::string>
keptStretchText(const Recording& recording,
                const std::optional<std::pair<HostTickPosition, HostTickPosition>>& region,
                std::optional<std::uint64_t> kept, std::uint64_t here);

/// A mark of the samples an analysis of the recording reads: its pressure and volume channels, record
/// by record (their tick periods and every sample's bits, a missing sample as any other). Another
/// recording has another mark; the same samples in another channel order have the same one, and so do
/// they followed by records without samples (stopped before their first sample came, which a saved
/// file leaves out). Never 0.
std::uint64_t recordingMark(const Recording& recording, const AnalysisChannels& channels);

/// The fate of the loops left out of kept settings saved with the recording marked kept (none: a file
/// that keeps no mark) on the recording marked here, whose analysis found the loops the settings found
/// when they were loaded (sameLoops) or others.
KeptLeftOutFate keptLeftOutFate(std::optional<std::uint64_t> kept, std::uint64_t here, bool sameLoops);

/// Whether every loop is included, the loops the settings leave out left aside.
inline bool leftAside(KeptLeftOutFate fate) {
    return fate == KeptLeftOutFate::OtherLoops || fate == KeptLeftOutFate::OtherRecording;
}

/// Whether the fate deserves a warning: the loops are not left out as the settings keep them, or may
/// be of another recording.
inline bool isWarning(KeptLeftOutFate fate) {
    return fate != KeptLeftOutFate::LeftOut;
}

/// The sentence saying what became of the loops (numbers from 1), as the command line and the desktop
/// say it: "the settings leave out loops 3-4 of the recording they were saved with, and this is another
/// recording: every loop is included".
std::string keptLeftOutText(const std::vector<LoopRange>& loops, KeptLeftOutFate fate);

} // namespace Vantrel
