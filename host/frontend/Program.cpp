#include "host/frontend/Program.h"

#include "host/files/FileCalls.h"
#include "host/files/OutputTransaction.h"
#include "host/files/RegularFile.h"
#include "host/framework/Automation.h"
#include "host/framework/Text.h"
#include "host/frontend/CommandLine.h"
#include "host/recording/DelimitedImport.h"
#include "host/recording/TextCells.h"
#include "host/session/AnalysisFormulas.h"
#include "host/session/AnalysisLimits.h"
#include "host/session/AnalysisNote.h"
#include "host/session/BeatAdvice.h"
#include "host/session/ChannelChoice.h"
#include "host/session/KeptLeftOut.h"
#include "host/session/LoopPlausibility.h"
#include "host/session/PressureBeats.h"
#include "host/session/RecordingFile.h"
#include "host/session/RelationReport.h"
#include "host/session/SettingsChannels.h"
#include "host/session/TableText.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>
#include <iostream>
#include <limits>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace Vantrel {

namespace {

constexpr int kFailure = 1;
constexpr int kUsage = 2;
constexpr int kNoLoops = 3;
constexpr int kFewLoops = 4;

// A failure with the recording or the output: what is wrong, already worded for the user, and the
// exit status it gives.
struct Failure {
    std::string message;
    int status = kFailure;
};

std::string oneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::replace(text.begin(), text.end(), '\r', ' ');
    return text;
}

// The whole regular file at path; any other file, or one that cannot be read, is a failure.
std::string textOfFile(const std::filesystem::path& path) {
    try {
        return readRegularFile(path);
    } catch (const FileError& error) {
        throw Failure{error.what()};
    }
}

// The channels whose samples the analysis reads, where the command line alone tells them (no kept
// settings, macro or pictures, which may name others): the pressure, the volume and the ECG chosen
// as requestOf chooses them. The others' samples are read and checked, but not kept.
decltype(ImportOptions::keepSamples) samplesRead(const AnalyzeOptions& options) {
    if (options.settings || options.macro || options.pictures)
        return {};
    return [named = ChannelRequest{options.pressure, options.volume, options.ecg}](
               const std::vector<ChannelInfo>& channels) {
        std::vector<bool> read(channels.size(), true);
        try {
            const AnalysisChannels chosen = chooseChannels(Recording(channels), named);
            for (std::size_t c = 0; c < channels.size(); ++c)
                read[c] = c == chosen.pressure || c == chosen.volume || c == chosen.ecg;
        } catch (const ChannelError&) {
            // Refused once the recording is read, as it is.
        }
        return read;
    };
}

// notice: what was left out of the file, for a warning.
Recording load(const std::filesystem::path& path, const AnalyzeOptions& options, std::string& notice) {
    try {
        return readRecordingFile(path, options.sampleRate, &notice, samplesRead(options));
    } catch (const RecordingFileError& error) {
        throw Failure{error.what()};
    }
}

// The size of the recording's file, or 0 where it cannot be told.
std::uintmax_t recordingFileBytes(const std::filesystem::path& path) {
    std::error_code error;
    const std::uintmax_t bytes = std::filesystem::file_size(path, error);
    return error ? 0 : bytes;
}

// The identity of a file the command line names; a file that cannot be looked at is a failure.
FileIdentity identityFor(const std::filesystem::path& path, const std::string& what) {
    try {
        return identityOf(path, what);
    } catch (const FileError& error) {
        throw Failure{error.what()};
    }
}

// What standard output is, when it is a regular file the results are written into (a redirection):
// the program's own standard output only, and only when the table goes there.
std::optional<FileIdentity> standardOutputFile(const AnalyzeOptions& options, const std::ostream& out) {
    struct stat info {};
    if (options.output || &out != &std::cout || ::fstat(STDOUT_FILENO, &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    FileIdentity identity;
    identity.exists = identity.regular = true;
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    return identity;
}

// Refuses outputs that would replace an input or each other: the recording (by whatever name: a
// link, another path), the settings file, the macro, or the same file named by two outputs, the
// pictures of --pictures and a standard output redirected to a file among them.
void checkOutputs(const AnalyzeOptions& options, const std::filesystem::path& recording,
                  const std::ostream& out) {
    struct Named {
        std::string option;
        std::filesystem::path path;
        FileIdentity identity;
    };
    const FileIdentity read = identityFor(recording, "read");
    std::vector<Named> inputs;
    if (options.settings)
        inputs.push_back({"--settings", *options.settings, identityFor(*options.settings, "read")});
    if (options.macro)
        inputs.push_back({"--run", *options.macro, identityFor(*options.macro, "read")});
    std::vector<Named> outputs;
    for (const auto& [option, path] :
         {std::pair{"-o", &options.output}, std::pair{"--summary", &options.summary},
          std::pair{"--save-settings", &options.saveSettings}})
        if (*path)
            outputs.push_back({option, **path, identityFor(**path, "write")});
    if (options.pictures)
        for (const char* name : kPictureFiles)
            outputs.push_back(
                {"--pictures", *options.pictures / name, identityFor(*options.pictures / name, "write")});
    if (const std::optional<FileIdentity> redirected = standardOutputFile(options, out))
        outputs.push_back({"standard output", {}, *redirected});
    const auto named = [](const Named& output) {
        return output.path.empty() ? output.option : output.option + " " + output.path.string();
    };
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const Named& output = outputs[i];
        if (output.identity.exists && output.identity == read)
            throw Failure{(output.path.empty() ? "standard output" : "the output " + output.path.string()) +
                              " is the recording " + recording.string() +
                              (output.path.empty() ? "; the results would be written into it"
                                                   : "; the results would replace it"),
                          kUsage};
        for (const Named& input : inputs)
            if (output.identity.exists && input.identity == output.identity)
                throw Failure{named(output) + " is the file of " + input.option + " " + input.path.string() +
                                  "; writing it would replace it",
                              kUsage};
        for (std::size_t j = 0; j < i; ++j)
            if (output.identity.regular && outputs[j].identity == output.identity)
                throw Failure{named(outputs[j]) + " and " + named(output) +
                                  " name the same file; give each output its own",
                              kUsage};
    }
}

std::string channelText(const Recording& recording, std::size_t index) {
    return "channel " + std::to_string(index + 1) + " " +
           quotedForMessage(formatChannelHeader(recording.channels()[index]));
}

// What the pressure's own rhythm says of the beats: a --min-period that passes over them, or their
// rises and a --peak-height to try.
std::string beatsText(const Recording& recording, std::size_t pressure, const PressureBeats& beats,
                      std::optional<double> minPeriod) {
    if (std::string advice = minPeriodAdvice(beats, minPeriod); !advice.empty())
        return advice;
    return "the pressure (" + channelText(recording, pressure) + ") " +
           risesText(beats, recording.channels()[pressure].unit) + "; try --peak-height " +
           roundedNumberText(beats.suggestedPeakHeight());
}

// Why the pressure's beats gave fewer loops than it has beats: a --min-period that passes over them, or
// loops that skip beats where settings kept such a period, else their rises and a --peak-height.
std::string fewLoopsText(const Recording& recording, const AnalysisOutcome& outcome,
                         const PressureBeats& beats, std::optional<double> minPeriod) {
    if (const std::optional<double> interval = skippingInterval(outcome.table, beats);
        interval && minPeriodAdvice(beats, minPeriod).empty())
        return skippingText(*interval, beats) + "; try --min-period " +
               roundedNumberText(suggestedMinPeriod(beats));
    return beatsText(recording, outcome.channels.pressure, beats, minPeriod);
}

// Why the R waves of an ECG gave fewer loops than the pressure has beats: each record's R waves open
// its loops and close the last one.
std::string ecgBeatsText(const Recording& recording, std::size_t ecg, std::size_t loops,
                         std::int32_t records) {
    return channelText(recording, ecg) + " shows R waves at only " +
           std::to_string(loops + static_cast<std::size_t>(records)) +
           " of them; check that it is this heart's ECG (--ecg), or leave out --ecg to find end-diastole "
           "from the pressure";
}

// Why a recording gave no loops, for the one line that says so.
std::string noLoopsText(const std::filesystem::path& path, const Recording& recording,
                        const AnalysisOutcome& outcome, const PressureBeats& beats,
                        std::optional<double> minPeriod) {
    const AnalysisChannels& channels = outcome.channels;
    const std::string pressure = channelText(recording, channels.pressure);
    if (const std::string stretch =
            outcome.region ? shortStretchText(recording, channels.pressure, *outcome.region) : std::string();
        !stretch.empty())
        return path.string() + ": no loops found: " + stretch + "; widen --from and --to";
    if (const std::string why = ecgUnreadable(outcome, recording); !why.empty())
        return path.string() + ": no loops found; " + channelText(recording, *channels.ecg) +
               " cannot be read: " + why + "; leave out --ecg to find end-diastole from the pressure";
    if (channels.ecg)
        return path.string() + ": no loops found; check that " + channelText(recording, *channels.ecg) +
               " is an ECG with one R wave a beat (--ecg) and that " + pressure +
               " is the left-ventricular pressure (--pressure)";
    if (beats.count == 0)
        return path.string() + ": no loops found; " + pressure +
               " shows no beats: check that it is the left-ventricular pressure (--pressure)";
    return path.string() + ": no loops found in " + std::to_string(beats.count) +
           " beats: " + beatsText(recording, channels.pressure, beats, minPeriod);
}

// Loops missing when the module finds fewer than the pressure's beats, less one at either end of each
// analysed record (a loop runs from a beat to the next) and a twentieth for irregular beats.
void warnOfUnits(const std::filesystem::path& path, const Recording& recording,
                 const AnalysisChannels& channels, std::ostream& err) {
    for (const std::string& warning : channelUnitWarnings(recording, channels))
        err << "vantrel: warning: " << path.string() << ": " << oneLine(warning) << '\n';
}

// Loops and relations that the results print but that do not look right; the relations in the words
// of the desktop's status line (relationNotes).
void warnOfDoubts(const std::filesystem::path& path, const LoopTable& table, const Recording& recording,
                  std::ostream& err) {
    if (const std::string coarse = coarseSamplingNote(table, recording); !coarse.empty())
        err << "vantrel: warning: " << path.string() << ": " << coarse << '\n';
    if (const std::string loops = implausibleLoopsWarning(table); !loops.empty())
        err << "vantrel: warning: " << path.string() << ": " << loops << '\n';
    for (const std::string& doubt : table.ecgDoubts)
        err << "vantrel: warning: " << path.string() << ": " << oneLine(doubt) << '\n';
    for (const std::string& note : relationNotes(table))
        err << "vantrel: warning: " << path.string() << ": " << oneLine(note) << '\n';
}

// What became of the loops the settings file leaves out (KeptLeftOutFate).
void noteSettingsLeftOut(const std::filesystem::path& settings, const AnalysisOutcome& outcome,
                         std::ostream& err) {
    if (outcome.settingsLeftOut.empty())
        return;
    err << "vantrel: " << (isWarning(outcome.settingsLeftOutFate) ? "warning: " : "") << settings.string()
        << ": " << keptLeftOutText(outcome.settingsLeftOut, outcome.settingsLeftOutFate) << '\n';
}

std::string timeText(const RecordingTime& time) {
    return (time.record ? std::to_string(*time.record) + ":" : std::string()) +
           roundedNumberText(time.seconds) + " s";
}

// The tick of a time of the recording: in the record named, else in the record whose time span holds
// it (the first one starting after it when it falls between two). Ticks are rounded up, so that the
// stretch starts at or after from and ends at or before to.
HostTickPosition positionOf(const std::filesystem::path& path, const Recording& recording,
                            const RecordingTime& time, bool end) {
    const auto tickIn = [&](std::int32_t r) {
        const Record& record = recording.record(r);
        const double ticks = std::ceil((time.seconds - record.startTime()) * record.sampleRate() - 1e-6);
        return HostTickPosition{
            r, static_cast<LONG>(std::clamp(ticks, 0.0, static_cast<double>(record.tickCount())))};
    };
    if (time.record) {
        const std::int32_t r = *time.record - 1;
        if (r >= recording.recordCount())
            throw Failure{path.string() + ": " + (end ? "--to " : "--from ") + timeText(time) +
                          ": the recording has " + std::to_string(recording.recordCount()) + " record(s)"};
        return tickIn(r);
    }
    for (std::int32_t r = 0; r < recording.recordCount(); ++r) {
        const Record& record = recording.record(r);
        if (time.seconds < record.startTime() + record.tickCount() * record.tickPeriod())
            return tickIn(r);
    }
    const std::int32_t last = recording.recordCount() - 1;
    return {last, static_cast<LONG>(recording.record(last).tickCount())};
}

// The selection of --from and --to; an empty one is refused.
std::pair<HostTickPosition, HostTickPosition> selectionOf(const std::filesystem::path& path,
                                                          const Recording& recording,
                                                          const std::optional<RecordingTime>& from,
                                                          const std::optional<RecordingTime>& to) {
    const std::int32_t last = recording.recordCount() - 1;
    const HostTickPosition start = from ? positionOf(path, recording, *from, false) : HostTickPosition{0, 0};
    const HostTickPosition end =
        to ? positionOf(path, recording, *to, true)
           : HostTickPosition{last, static_cast<LONG>(recording.record(last).tickCount())};
    if (std::make_pair(end.record, end.tick) <= std::make_pair(start.record, start.tick))
        throw Failure{path.string() + ": no samples lie between " + (from ? timeText(*from) : "the start") +
                      " and " + (to ? timeText(*to) : "the end")};
    return {start, end};
}

// What the command line asks the analysis to use: the kept settings, the macro, and the channels
// named (or, without settings, chosen by name and unit); their units' warnings go to err.
AnalysisRequest requestOf(const AnalyzeOptions& options, const std::filesystem::path& path,
                          Recording& recording, std::ostream& err) {
    AnalysisRequest request;
    KeptSettings kept;
    if (options.settings) {
        try {
            kept = readSettingsFile(*options.settings);
        } catch (const SettingsFileError& error) {
            throw Failure{error.what()};
        }
        request.settings = kept.streams;
        request.settingsMark = kept.recordingMark;
        request.calculations = kept.calculations;
    }
    if (options.macro)
        request.macro = Utf8ToUtf16(textOfFile(*options.macro));
    request.peakHeight = options.peakHeight;
    request.excluded = options.exclude;
    request.minPeriod = options.minPeriod;
    if (options.pictures)
        request.pictures = options.pictureSize.value_or(PictureSize{});
    if (options.from || options.to)
        request.selection = selectionOf(path, recording, options.from, options.to);
    if (options.pressure || options.volume || options.ecg || !options.settings || kept.channels) {
        ChannelRequest named{options.pressure, options.volume, options.ecg};
        try {
            if (kept.channels) {
                std::vector<std::string> warnings;
                const bool detectionGiven = options.peakHeight || options.minPeriod;
                // The channels go where the settings number them, as the desktop puts them.
                if (const ChannelArrangement arrangement =
                        arrangementForSettings(recording, *kept.channels, named, !detectionGiven);
                    !arrangement.order.empty()) {
                    recording.reorderChannels(arrangement.order);
                    named = arrangedRequest(named, arrangement.order);
                    warnings.push_back(arrangement.note);
                }
                named = keptChannelRequest(recording, *kept.channels, named, detectionGiven, warnings);
                for (const std::string& warning : warnings)
                    err << "vantrel: warning: " << path.string() << ": " << warning << '\n';
            }
        } catch (const ChannelError& error) {
            throw Failure{options.settings->string() + ": " + error.what()};
        }
        try {
            request.channels = chooseChannels(recording, named);
        } catch (const ChannelError& error) {
            throw Failure{path.string() + ": " + error.what()};
        }
        if (kept.channels)
            request.settingsEcg = keptEcgIn(recording, *kept.channels);
        warnOfUnits(path, recording, *request.channels, err);
    }
    return request;
}

// Where nothing after the analysis reads the volume's samples (no kept settings, macro or pictures,
// which may read them or choose other channels; no settings to save, no loops left out and no
// stretch, for which the recording is marked by them), they are released once the analysis has read them,
// before its loops are: the run's peak of memory holds the loops and their values without them. The missing
// samples are those checked before the analysis; the pressure's beats read the pressure alone.
void releaseVolumeOnceRead(const AnalyzeOptions& options, AnalysisRequest& request, Recording& recording) {
    if (options.settings || options.macro || options.pictures || options.saveSettings ||
        !options.exclude.empty() || options.from || options.to || !request.channels)
        return;
    const AnalysisChannels& channels = *request.channels;
    if (channels.volume == channels.pressure || channels.volume == channels.ecg)
        return;
    request.samplesRead = [&recording, volume = channels.volume] { releaseSamples(recording, volume); };
}

// The analysis, and in missing what the check of its channels' limits found missing: checked beside
// the analysis where it can be, else here first (channels asked for) or after (channels the settings
// chose, known only once the analysis has read them).
AnalysisOutcome analyzeRecording(const AnalyzeOptions& options, const std::filesystem::path& path,
                                 Recording& recording, const AnalysisRequest& request, std::ostream& err,
                                 MadeAnalyzer& made, BesideAnalysis& beside, MissingSamples& missing) {
    try {
        // Those checked beside are waited for as the Settings dialog is accepted (or checked then,
        // when the other thread has not come to them yet); a failure of the module before that counts
        // only after theirs.
        if (!beside.checksLimits() && request.channels)
            missing = checkAnalysisLimits(recording, *request.channels);
        if (made.failure) {
            if (beside.checksLimits())
                beside.limits();
            std::rethrow_exception(made.failure);
        }
        AnalysisOutcome outcome;
        try {
            outcome = made.analyzer->analyze(recording, beside.hooked(request));
        } catch (...) {
            if (beside.checksLimits())
                beside.limits();
            throw;
        }
        if (beside.checksLimits())
            missing = beside.limits();
        if (!request.channels) {
            missing = checkAnalysisLimits(recording, outcome.channels);
            warnOfUnits(path, recording, outcome.channels, err);
        }
        return outcome;
    } catch (const SettingsRefused& error) {
        throw Failure{options.settings->string() + ": " + error.what()};
    } catch (const MacroRefused& error) {
        throw Failure{options.macro->string() + ": " + error.what()};
    } catch (const AnalysisLimitError& error) {
        throw Failure{path.string() + ": " + error.what()};
    } catch (const std::exception& error) {
        if (const std::string window = UnansweredWindow(error); !window.empty())
            throw Failure{path.string() + ": the module opened " + window + ", which vantrel cannot answer"};
        throw Failure{path.string() + ": cannot analyse the recording: " + error.what()};
    }
}

// The folder of --pictures: one that is missing is made (its parent must exist); anything but a folder
// is refused.
void checkPictureFolder(const std::filesystem::path& folder) {
    std::error_code error;
    const auto status = std::filesystem::status(folder, error);
    if (status.type() != std::filesystem::file_type::not_found && !std::filesystem::is_directory(status))
        throw Failure{"--pictures " + folder.string() + ": " +
                      (error ? error.message() : std::string("not a folder"))};
}

// The pictures go with the other outputs: written all or none. A missing folder is made first.
void addPictures(OutputTransaction& outputs, const std::filesystem::path& folder,
                 const std::vector<ViewPicture>& pictures) {
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error) && !std::filesystem::create_directory(folder, error))
        throw Failure{"cannot make the folder " + folder.string() + ": " + error.message()};
    for (const ViewPicture& picture : pictures)
        outputs.add(folder / picture.file,
                    std::string(reinterpret_cast<const char*>(picture.png.data()), picture.png.size()));
}

// Refuses a loop of --exclude beyond the table (the analysis marked the others).
void checkExcludedLoops(const std::vector<LoopRange>& ranges, const LoopTable& table) {
    for (const LoopRange& range : ranges)
        if (range.last > static_cast<std::int64_t>(table.rows.size()))
            throw Failure{"--exclude " + std::to_string(range.last) + ": the analysis found " +
                          countedText(table.rows.size(), "loop")};
}

// The results the options ask for, all written or none.
OutputTransaction writeResults(const AnalyzeOptions& options, std::ostream& out,
                               const AnalysisOutcome& outcome) {
    OutputTransaction outputs;
    TextPieces table = options.summary ? loopRowsPieces(outcome.table, options.format)
                                       : loopTablePieces(outcome.table, options.format);
    if (options.output)
        outputs.add(*options.output, std::move(table));
    else
        outputs.add(out, "standard output", std::move(table));
    if (options.summary)
        outputs.add(*options.summary, formatSummary(outcome.table, options.format));
    if (options.saveSettings)
        outputs.add(*options.saveSettings, settingsFileText(*outcome.settings));
    if (options.pictures)
        addPictures(outputs, *options.pictures, outcome.pictures);
    try {
        outputs.commit();
    } catch (const FileError& error) {
        throw Failure{error.what()};
    }
    return outputs;
}

int analyze(const AnalyzeOptions& options, std::ostream& out, std::ostream& err,
            const AnalyzerFactory& makeAnalyzer, Leftovers* leftovers) {
    const std::filesystem::path path = options.recording.value_or(defaultSamplePath());
    if (options.pictures)
        checkPictureFolder(*options.pictures);
    checkOutputs(options, path, out);

    // Read the recording (the module is loaded meanwhile).
    std::string notice;
    auto [recording, made] = readWhileMaking([&] { return load(path, options, notice); }, makeAnalyzer,
                                             leftovers != nullptr, recordingFileBytes(path));
    if (!notice.empty())
        err << "vantrel: warning: " << oneLine(notice) << '\n';
    // What the command line asks of the analysis.
    AnalysisRequest request = requestOf(options, path, recording, err);
    releaseVolumeOnceRead(options, request, recording);
    // Analyse (the samples' limits checked and the pressure's beats found beside it).
    BesideAnalysis beside(recording, request);
    MissingSamples missing;
    AnalysisOutcome outcome = analyzeRecording(options, path, recording, request, err, made, beside, missing);
    const PressureBeats beats = beside.beats(recording, outcome);
    // Where the settings' stretch falls, before why it may hold no loop.
    if (options.settings && !options.from && !options.to && request.settingsMark)
        if (const std::optional<std::string> stretch = keptStretchText(
                recording, outcome.region, request.settingsMark, recordingMark(recording, outcome.channels)))
            err << "vantrel: warning: " << options.settings->string() << ": " << *stretch
                << " (give the stretch with --from and --to)\n";
    if (outcome.table.rows.empty()) {
        err << "vantrel: " << oneLine(noLoopsText(path, recording, outcome, beats, options.minPeriod))
            << '\n';
        return kNoLoops;
    }
    checkExcludedLoops(options.exclude, outcome.table);
    if (options.saveSettings && !outcome.settings)
        throw Failure{options.saveSettings->string() + ": the module's document did not save its settings"};
    // Judge the loops.
    judgeLoops(outcome.table, recording, outcome.channels, &missing, outcome.rWaves);
    // Write the results, then what doubts them.
    OutputTransaction outputs = writeResults(options, out, outcome);
    if (options.settings)
        noteSettingsLeftOut(*options.settings, outcome, err);
    warnOfDoubts(path, outcome.table, recording, err);
    const std::int32_t records = outcome.region
                                     ? outcome.region->second.record - outcome.region->first.record + 1
                                     : recording.recordCount();
    int status = 0;
    if (fewLoops(outcome.table.rows.size(), beats, records)) {
        const std::size_t loops = outcome.table.rows.size();
        err << "vantrel: " << path.string() << ": only " << countedText(loops, "loop") << " found for "
            << beats.count << " beats: "
            << oneLine(outcome.channels.ecg ? ecgBeatsText(recording, *outcome.channels.ecg, loops, records)
                                            : fewLoopsText(recording, outcome, beats, options.minPeriod))
            << '\n';
        status = kFewLoops;
    }
    if (leftovers != nullptr) {
        beside.finish();
        leftovers->keep(std::move(recording));
        leftovers->keep(std::move(outcome));
        leftovers->keep(std::move(outputs));
    }
    return status;
}

int run(const Command& command, std::ostream& out, std::ostream& err, const AnalyzerFactory& makeAnalyzer,
        const DesktopRunner& openDesktop, Leftovers* leftovers, const SelfTestRunner& runSelfTests) {
    switch (command.kind) {
    case Command::Kind::Help:
        out << programHelp();
        break;
    case Command::Kind::AnalyzeHelp:
        out << analyzeHelp();
        break;
    case Command::Kind::Version:
        out << "vantrel " << TARVIK_VERSION << '\n';
        break;
    case Command::Kind::Analyze:
        return analyze(command.analyze, out, err, makeAnalyzer, leftovers);
    case Command::Kind::OpenHelp:
        out << openHelp();
        break;
    case Command::Kind::Open:
        if (!openDesktop)
            throw Failure{"this vantrel cannot show windows"};
        return openDesktop(command.analyze, err);
    case Command::Kind::SelfTestHelp:
        out << selfTestHelp();
        break;
    case Command::Kind::SelfTest:
        if (!runSelfTests)
            throw Failure{"this vantrel cannot run the module's self-tests"};
        return runSelfTests(command.listSelfTests, command.selfTests, out, err);
    }
    return 0;
}

} // namespace

int runProgram(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err,
               const AnalyzerFactory& makeAnalyzer, const DesktopRunner& openDesktop, Leftovers* leftovers,
               const SelfTestRunner& runSelfTests) {
    Command command;
    try {
        command = parseCommandLine(arguments);
    } catch (const UsageError& error) {
        err << "vantrel: " << error.what() << '\n';
        return kUsage;
    }
    int status = kFailure;
    try {
        status = run(command, out, err, makeAnalyzer, openDesktop, leftovers, runSelfTests);
    } catch (const Failure& failure) {
        err << "vantrel: " << oneLine(failure.message) << '\n';
        return failure.status;
    } catch (const std::exception& error) {
        err << "vantrel: " << oneLine(error.what()) << '\n';
        return kFailure;
    }
    // What standard output did not take is lost: a full device or a closed stream is a failure.
    errno = 0;
    if (!out.flush()) {
        const int error = errno;
        err << "vantrel: cannot write to standard output"
            << (error ? std::string(": ") + std::strerror(error) : "") << '\n';
        return kFailure;
    }
    return status;
}

} // namespace Vantrel
