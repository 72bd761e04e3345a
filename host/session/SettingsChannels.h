#pragma once

#include "host/recording/Recording.h"
#include "host/session/ChannelChoice.h"
#include "host/session/SettingsFile.h"

#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

/// The channels of an analysis that starts from settings kept with their channels' names: each
/// channel not named on the command line is the kept one, found at its number when the recording
/// has a channel of the same title and unit there (ASCII case, and "µ" or "u" for micro, aside). When one is
/// not, and every kept pressure and volume channel is found by title and unit elsewhere, they are taken there
/// (a warning says so); otherwise ChannelError names the kept channel and the recording's channel at its
/// number. A kept ECG is taken as the others are, else by its title alone, at its number first (its R waves
/// are found alike in any unit); one the recording lacks, or one that detection options (peakHeightOrPeriod)
/// replace, is named in a warning and end-diastole comes from the pressure. The result is a request for
/// chooseChannels, by number.
ChannelRequest keptChannelRequest(const Recording& recording, const KeptChannels& kept,
                                  const ChannelRequest& named, bool peakHeightOrPeriod,
                                  std::vector<std::string>& warnings);

/// Where a recording's channels go for settings kept with their channels' names. The module's settings
/// name channels by number (those analysed, their calibrations, the R waves end-diastole comes from),
/// so a recording whose channels lie elsewhere is analysed with them at the numbers the settings keep.
struct ChannelArrangement {
    /// Channel order[i] of the recording goes to number i; empty: the recording stays as it is.
    std::vector<std::size_t> order;
    /// The sentence that says so ("the settings' channels are found by name at other numbers: ...");
    /// empty when the recording stays as it is.
    std::string note;
};

/// The arrangement that puts each channel the settings analysed at the number they keep: the channel
/// named for its role (named, as the command line names channels), else the one at its number with
/// its title and unit, else the one elsewhere with them (the ECG, else by its title alone); the ECG only
/// when withEcg (end-diastole still comes from its R waves). The other channels follow in their order. The
/// recording stays as it is when its channels are at their numbers already, and when it cannot be arranged
/// so: a pressure or volume channel is not found, or a number lies beyond its channels.
ChannelArrangement arrangementForSettings(const Recording& recording, const KeptChannels& kept,
                                          const ChannelRequest& named, bool withEcg);

/// A channel request whose numbers count in the recording as it was before arranged (order) counted
/// in the arranged one; names stay names.
ChannelRequest arrangedRequest(const ChannelRequest& request, const std::vector<std::size_t>& order);

/// What says that a pressure or volume channel the settings analysed, and the recording does not name
/// (named), is neither at its number nor elsewhere by title and unit ("the settings analysed channel 1
/// "Pressure (mmHg)" as the pressure, but channel 1 of the recording is "LVP (mmHg)" and no channel is
/// "Pressure (mmHg)""); none when both are found.
std::optional<std::string> keptChannelMissing(const Recording& recording, const KeptChannels& kept,
                                              const ChannelRequest& named);

/// keptChannelMissing's text where the recording's channel at the missing channel's number cannot
/// stand in for it either: there is no such channel, or its unit is one of another quantity ("...
/// and no channel is "Volume (uL)"; "mV" is no unit of a volume"). None where both channels are found
/// or a channel at the number may be the one renamed.
std::optional<std::string> keptChannelUnfit(const Recording& recording, const KeptChannels& kept);

/// What says that settings which took end-diastole from the R waves of an ECG find no such ECG in the
/// recording ("the settings took end-diastole from the R waves of channel 3 "ECG (mV)", which the
/// recording lacks: end-diastole comes from the pressure"); none when they found it or took
/// end-diastole from the pressure.
std::optional<std::string> keptEcgLacking(const Recording& recording, const KeptChannels& kept);

/// The recording's channel that is the ECG whose R waves the settings took end-diastole from (found
/// as keptChannelRequest finds it); none when they took it from the pressure or the recording lacks it.
std::optional<std::size_t> keptEcgIn(const Recording& recording, const KeptChannels& kept);

/// The channels as the settings keep them: number, title and unit of each one analysed.
KeptChannels keptChannelsOf(const Recording& recording, const AnalysisChannels& channels);

} // namespace Vantrel
