#pragma once

#include "host/recording/Recording.h"
#include "host/session/ChannelChoice.h"
#include "host/session/SettingsFile.h"

#include <string>
#include <vector>

namespace Vantrel {

/// The channels of an analysis that starts from settings kept with their channels' names: each
/// channel not named on the command line is the kept one, found at its number when the recording
/// has a channel of the same title and unit there (ASCII case aside). When one is not, and every
/// kept pressure and volume channel is found by title and unit elsewhere, they are taken there (a
/// warning says so); otherwise ChannelError names the kept channel and the recording's channel at
/// its number. A kept ECG is taken as the others are; one the recording lacks, or one that
/// detection options (peakHeightOrPeriod) replace, is named in a warning and end-diastole comes from
/// the pressure. The result is a request for chooseChannels, by number.
ChannelRequest keptChannelRequest(const Recording& recording, const KeptChannels& kept,
                                  const ChannelRequest& named, bool peakHeightOrPeriod,
                                  std::vector<std::string>& warnings);

/// The channels as the settings keep them: number, title and unit of each one analysed.
KeptChannels keptChannelsOf(const Recording& recording, const AnalysisChannels& channels);

} // namespace Vantrel
