#pragma once

#include "host/sampling/Devices.h"
#include "host/session/AnalysisTypes.h"
#include "host/session/ViewPictures.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

/// What `vantrel analyze` was asked to do.
struct AnalyzeOptions {
    /// The recording to analyse; none: the default bundled sample.
    std::optional<std::filesystem::path> recording;
    /// Channels as named on the command line: a channel's title or its 1-based number. No pressure
    /// or volume: chosen by title and unit. No ECG: end-diastole from the pressure signal.
    std::optional<std::string> pressure;
    std::optional<std::string> volume;
    std::optional<std::string> ecg;
    TableFormat format = TableFormat::Tsv;
    /// Where the results go; none: standard output.
    std::optional<std::filesystem::path> output;
    /// Samples per second of a recording without a time column; 0: none given.
    double sampleRate = 0.0;
    /// Settings kept by an earlier --save-settings, to start the analysis from.
    std::optional<std::filesystem::path> settings;
    /// Where the settings the analysis ran with are kept (written only once the results are).
    std::optional<std::filesystem::path> saveSettings;
    /// A recorded macro of the module's automation commands, replayed before the analysis.
    std::optional<std::filesystem::path> macro;
    /// The rise that opens a beat, in the pressure channel's unit, and the shortest time between two
    /// beats' systolic peaks, in seconds; none: as the settings have them.
    std::optional<double> peakHeight;
    std::optional<double> minPeriod;
    /// The analysed stretch; none on both: the whole recording.
    std::optional<RecordingTime> from;
    std::optional<RecordingTime> to;
    /// Loops left out of the summary and the relations.
    std::vector<LoopRange> exclude;
    /// Where the summary and the relations go, apart from the loop table; none: after the table.
    std::optional<std::filesystem::path> summary;
    /// The folder the pictures of the module's views go to, and their size; none: no pictures.
    std::optional<std::filesystem::path> pictures;
    std::optional<PictureSize> pictureSize;
    /// `vantrel open --device SPEC`: the device a new recording samples from, in place of a recording.
    std::optional<DeviceSpec> device;
};

} // namespace Vantrel
