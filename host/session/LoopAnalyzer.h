#pragma once

#include "host/engine/RWaveDetector.h"
#include "host/recording/Recording.h"
#include "host/session/AnalysisTypes.h"
#include "host/session/ChannelChoice.h"
#include "host/session/KeptLeftOut.h"
#include "host/session/LoopTable.h"
#include "host/session/SettingsFile.h"
#include "host/session/ViewPictures.h"
#include "platform/vantrel/HostDocObject.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

/// The name and unit of a loop parameter (id 1 to 29) for the given pressure and volume channels.
using LoopParameterNamer =
    std::function<NamedColumn(int id, const ChannelInfo& pressure, const ChannelInfo& volume)>;

/// What an analysis uses besides the recording.
struct AnalysisRequest {
    /// The channels; none: those of the settings the analysis starts from.
    std::optional<AnalysisChannels> channels;
    /// Settings kept from an earlier analysis; none: the module's defaults.
    std::optional<SettingsStreams> settings;
    /// A recorded macro, replayed before the analysis; empty: none.
    std::u16string macro;
    /// The pressure detector's peak height (pressure channel units) and its shortest period between
    /// peaks (seconds), entered in the Settings dialog; none: as the settings have them.
    std::optional<double> peakHeight;
    std::optional<double> minPeriod;
    /// The stretch selected in the host and analysed as the selection (end tick excluded); none: the
    /// whole channel.
    std::optional<std::pair<HostTickPosition, HostTickPosition>> selection;
    /// Loops to leave out (numbers from 1 in the table's order), unchecked in the module's loop view
    /// as a user does and marked in the table; numbers beyond the loops found are passed over.
    std::vector<LoopRange> excluded;
    /// The size of the pictures of the module's views to draw once loops are found (and the
    /// excluded ones unchecked); none: no pictures.
    std::optional<PictureSize> pictures;
    /// Called with the host document once the loops are read, while the document is still open (a
    /// benchmark opens the module's views on it); none: nothing.
    std::function<void(IUnknown* hostDocument)> whileOpen;
    /// Called once the analysis has read what it reads of the samples for the loops and their
    /// pressure-volume areas, before its loops are read from it: a caller that reads no more of a
    /// channel's samples may release them there. After it, the analysis reads the samples only to
    /// mark the recording where loops are left out (settings' recordingMark), and for pictures.
    /// None: nothing.
    std::function<void()> samplesRead;
    /// Called as the Settings dialog is about to be accepted, which starts the analysis; what it
    /// throws cancels the dialog and ends the analysis with it. None: nothing.
    std::function<void()> beforeAnalysis;
    /// The mark (recordingMark) of the recording the loops the settings leave out belong to; none
    /// when they keep none (a file of an earlier version). Loops left out on another recording are
    /// left aside.
    std::optional<std::uint64_t> settingsMark;
    /// The computed channels kept with the settings: kept again with the settings the analysis
    /// gives, their classes named by space and number where the module registered them.
    std::vector<KeptCalculation> calculations;
    /// The ECG whose R waves the settings took end-diastole from, where channels take it from elsewhere:
    /// its R waves are found before the settings load, so that they analyse as they were saved and the
    /// loops they leave out are known. None: the settings took it from the pressure or from channels' ECG.
    std::optional<std::size_t> settingsEcg;
};

/// What an analysis gave: the table, the channels it read, and the settings it ran with (none when
/// they could not all be saved).
struct AnalysisOutcome {
    LoopTable table;
    AnalysisChannels channels;
    /// The stretch the module analysed (end tick excluded); none: the whole recording.
    std::optional<std::pair<HostTickPosition, HostTickPosition>> region;
    std::optional<KeptSettings> settings;
    /// The pictures asked for (see drawViewPictures).
    std::vector<ViewPicture> pictures;
    /// With end-diastole from an ECG: what the host's R-wave detector said of the R waves it gave,
    /// record by record (null for a record it has not finished); empty otherwise.
    std::vector<std::shared_ptr<const RWaveDetection>> rWaves;
    /// The loops the settings the analysis started from leave out (unchecked in the loop view when
    /// they were saved), numbers from 1; and what became of them: left out of this analysis too only
    /// on the recording they belong to, when it found the loops the settings found when loaded.
    std::vector<LoopRange> settingsLeftOut;
    KeptLeftOutFate settingsLeftOutFate = KeptLeftOutFate::LeftOut;
};

/// Settings the module refused to read (the file was well formed, its streams were not).
class SettingsRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A macro that cannot be replayed (the message names its line).
class MacroRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Finds the loops of a recording and their values. Throws std::runtime_error (or a subclass) with
/// a one-line reason when the recording cannot be analysed; no partial table is returned then.
class LoopAnalyzer {
public:
    virtual ~LoopAnalyzer() = default;
    virtual AnalysisOutcome analyze(Recording& recording, const AnalysisRequest& request) = 0;
};

} // namespace Vantrel
