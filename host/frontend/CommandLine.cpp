/*
 * Turns the words after the program name into a Command, or throws UsageError with a message for
 * the user. Parser::run reads the command word, then either hands over to selfTest or walks the
 * arguments of analyze and open in one loop, passing options to analyzeOption. A shared cursor
 * moves forward whenever an argument or an option's separate value is taken. Checks that involve
 * several options wait until the loop has ended, so the order of options does not matter to them.
 * The help texts are constants handed out by the functions at the end.
 */
#include "host/frontend/CommandLine.h"

#include "host/recording/TextCells.h"
#include "host/session/AnalysisLimits.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <utility>

namespace Vantrel {

namespace {

// The exit statuses are described again in the help of the individual commands, so a change to one
// has to be made in both places.
constexpr std::string_view kProgramHelp =
    "usage: vantrel analyze [RECORDING] [options]\n"
    "       vantrel open [RECORDING] [--settings FILE] [--rate HZ]\n"
    "       vantrel selftest [--list] [NAME...]\n"
    "       vantrel --help | --version\n"
    "\n"
    "Commands:\n"
    "  open      show a recording in the host's main window on the desktop, with the module's\n"
    "            menu, views and workflow\n"
    "  analyze   find every heart cycle of a pressure-volume recording and print its loops\n"
    "  selftest  run the module's built-in self-tests of its detectors and selectors\n"
    "\n"
    "Run 'vantrel open --help' or 'vantrel analyze --help' for a command's options. docs/parameters.md in "
    "the\n"
    "source tree defines each loop parameter and relation.\n"
    "\n"
    "Exit status: 0 on success, 1 on failure, 2 for a bad command line, 3 when a recording gives\n"
    "no loops, 4 when it gives fewer loops than its pressure has beats.\n";

// Limits and option names are typed out here by hand. The picture bounds 64 and 4096 repeat the
// constants in Parser::pictureSize, and the height and period defaults and options must follow
// analyzeOption when it changes.
constexpr std::string_view kAnalyzeHelp =
    "usage: vantrel analyze [RECORDING] [--pressure CH] [--volume CH] [--ecg CH] [--rate HZ]\n"
    "                       [--format tsv|csv] [-o FILE] [--settings FILE] [--save-settings FILE]\n"
    "                       [--run MACRO] [--peak-height H] [--min-period S] [--from T]\n"
    "                       [--to T] [--exclude LOOPS] [--summary FILE]\n"
    "                       [--pictures DIR [--picture-size WxH]]\n"
    "\n"
    "Analyses RECORDING, a delimited text (comma, tab or semicolon) with a header row of channel\n"
    "names and units such as \"Pressure (mmHg)\" or \"Volume [uL]\" (or a row of units under it)\n"
    "and an optional time column of seconds or clock times (hh:mm:ss.sss); lines starting with \"#\"\n"
    "and metadata lines (\"Interval=\", \"Subject: ...\") may come before it. Numbers have a decimal\n"
    "point or comma; an empty cell, - or NaN is a missing sample. A blank line, the header written\n"
    "again, or a time column that restarts or jumps starts a new record. Without RECORDING it\n"
    "analyses the bundled sample recording.\n"
    "\n"
    "The recording is opened as a document of the host with the module's document in it; the\n"
    "module's Settings dialog is answered with the channels, the whole channel or the stretch of\n"
    "--from/--to, and the detection height, and its Analyze command runs. Prints one row per loop: its "
    "number, the record and the time (s, on the\n"
    "recording's clock) of the end-diastolic point that opens it, then the loop parameters with\n"
    "their units, whether the loop is excluded and why it looks implausible; then the summary (the\n"
    "loops found and included, each parameter's mean, SD and count over the included loops), the\n"
    "end-systolic and end-diastolic pressure-volume relations the module fitted and where they\n"
    "meet, and the lines PRSW, dP/dt max-EDV, PVA-EDV and PVA-ESP, each with the loops it rests on,\n"
    "their span and the fit's r2 over them (a relation over loops whose values span less than 10 %\n"
    "of their mean is not defined; an r2 below 0.8 gets a note). docs/parameters.md in the source\n"
    "tree defines each parameter and relation. Warnings on standard error name implausible loops\n"
    "(in --exclude syntax), poor fits, channel units that do not fit their roles and loops of too\n"
    "few samples for their slopes.\n"
    "\n"
    "Options:\n"
    "  --pressure CH     the pressure channel (default: chosen by name and unit)\n"
    "  --volume CH       the volume channel (default: chosen by name and unit)\n"
    "  --ecg CH          take end-diastole from this ECG channel's R waves instead of from the\n"
    "                    pressure signal\n"
    "  --rate HZ         samples per second of a recording without a time column\n"
    "                    (1 to 1000000)\n"
    "  --format tsv|csv  tab-separated (default) or comma-separated output, in any case\n"
    "  -o, --output FILE write the results to FILE instead of standard output, once they are\n"
    "                    complete; a link is followed, a device or pipe is written to, a file is\n"
    "                    replaced as a whole and keeps its permissions\n"
    "  --settings FILE   start from the settings kept in FILE (channels not named are theirs,\n"
    "                    found by name and unit and taken in the order the settings number\n"
    "                    them; the stretch they analysed is analysed again; the loops they keep\n"
    "                    unchecked are left out on the recording they were saved with)\n"
    "  --save-settings FILE\n"
    "                    keep the settings the analysis ran with in FILE, once the results are\n"
    "                    written\n"
    "  --run MACRO       replay a macro recorded from the module's automation commands first\n"
    "  --peak-height H   the rise of the pressure, in its channel's unit, that opens a beat\n"
    "                    (default 20 mmHg, in the channel's pressure unit: 2.7 kPa)\n"
    "  --min-period S    the shortest time between two beats' systolic peaks, in seconds\n"
    "  --from T, --to T  analyse only the stretch from T to T: seconds on the recording's clock,\n"
    "                    R:T in record R (from 1) of a recording of several records\n"
    "  --exclude LOOPS   leave these loops (numbers and ranges as the table prints them, such as\n"
    "                    3,7-9) out of the summary and the relations; the table marks them\n"
    "  --summary FILE    write the summary and the relations to FILE, apart from the loop table\n"
    "  --pictures DIR    draw the loop view, the four relation plots and the haemodynamics table\n"
    "                    as PNG files in DIR (loop-view.png, prsw.png, dpdt-max-edv.png,\n"
    "                    pva-edv.png, pva-esp.png, table.png), written with the results\n"
    "  --picture-size WxH  the pictures' width and height in pixels, each from 64 to 4096\n"
    "                    (default 800x600)\n"
    "  -h, --help        show this help\n"
    "\n"
    "CH is a channel's name (as in the header row, without its unit) or its number, from 1.\n"
    "The analysis takes 1 to 1000000 samples per second and, on the channels it analyses, samples of\n"
    "at most 1e9 in magnitude (in the channel's unit); a recording beyond them is refused.\n"
    "\n"
    "Exit status: 0 on success; 1 when the recording cannot be read or analysed or the results\n"
    "cannot be written; 2 for a bad command line, or an output FILE that is the recording itself;\n"
    "3 when the recording gives no loops (nothing is written); 4 when it gives fewer loops than its\n"
    "pressure has beats (the results are written). With 3 and 4 a line on standard error gives the\n"
    "pressure's rise per beat and a --peak-height to try.\n";

// The options listed here are those that Parser::run lets through for open; a new one has to be
// added to that test as well as to this text.
constexpr std::string_view kOpenHelp =
    "usage: vantrel open [RECORDING | --device SPEC] [--settings FILE] [--rate HZ]\n"
    "\n"
    "Opens the host's main window on the desktop (DISPLAY or WAYLAND_DISPLAY) with RECORDING, or the\n"
    "bundled sample recording without it: the recording's chart, one strip per channel, the\n"
    "module's menu \"Tarvik\" (Settings, Analyze, its views), its views as windows in the\n"
    "workspace, its workflow panel at the right and a status line. Drag across the chart to select\n"
    "a stretch; the wheel scrolls it, Ctrl with the wheel zooms.\n"
    "\n"
    "Options:\n"
    "  --settings FILE   open the module's document with the settings kept in FILE (by\n"
    "                    'vantrel analyze --save-settings' or File > Save Settings), as\n"
    "                    'vantrel analyze --settings' takes them\n"
    "  --rate HZ         samples per second of a recording without a time column\n"
    "  --device SPEC     a new recording that samples from a device (File > Sampling...; F5\n"
    "                    starts and stops, F6 occludes the simulated catheter's vena cava):\n"
    "                      catheter[:animal=mouse|rat|large,rate=BPM,noise=MMHG]\n"
    "                                   a simulated catheter in a ventricle\n"
    "                      replay[:2x|10x]:FILE\n"
    "                                   FILE replayed as it was sampled (1x: in real time)\n"
    "  -h, --help        show this help\n"
    "\n"
    "Exit status: 0 when the window is closed; 1 when there is no display or the recording or the\n"
    "settings cannot be read; 2 for a bad command line.\n";

// The numbers of tests and cases are written out, so they have to be kept in step with the
// module's self-tests.
constexpr std::string_view kSelfTestHelp =
    "usage: vantrel selftest [--list] [NAME...]\n"
    "\n"
    "Runs the module's five built-in self-tests of its calculation classes (the end-diastolic\n"
    "detectors from pressure and from ECG, the loop analyser, the parameter selector and the\n"
    "pressure-volume area), each of seven cases, as the host's test runner runs them: every case, or\n"
    "those of the tests NAME names (\"Tarvik_TestSelector\") and the cases it names\n"
    "(\"Tarvik_TestSelector::EventEnumTestFind\"). Prints \"passed\" or \"FAILED\" with the\n"
    "failure's text for each case as it ends, then how many passed.\n"
    "\n"
    "Options:\n"
    "  --list       list the tests and their cases instead of running them\n"
    "  -h, --help   show this help\n"
    "\n"
    "Exit status: 0 when every case run passed; 1 when one failed; 2 for a bad command line or a\n"
    "NAME no test or case has.\n";

// Good for one parse: the cursor and the "already given" flags are not reset, so a second command
// line needs a new Parser.
class Parser {
public:
    // The arguments are viewed, not copied; the caller's array and the text behind it must stay
    // alive while the parser runs.
    explicit Parser(std::span<const std::string_view> arguments) : mArguments(arguments) {}

    Command run();

private:
    void analyzeOption(std::string_view option, Command& command);
    Command& selfTest(Command& command);
    // Takes the part after "=" if there is one, otherwise consumes the next argument. Call it once
    // per option, since a second call without an inline value would swallow a further argument.
    std::string value(std::string_view option);
    static RecordingTime recordingTime(std::string_view option, const std::string& text);
    static std::vector<LoopRange> loopRanges(const std::string& text);
    static PictureSize pictureSize(const std::string& text);
    static void setOnce(std::optional<std::string>& slot, std::string_view option, std::string value);

    std::span<const std::string_view> mArguments;
    // Index of the next unread argument. value() advances it too, which keeps an option's value
    // from being read again as the recording.
    std::size_t mNext = 0;
    std::optional<std::string> mInlineValue; // the part after "=" of the current option
    // The format and the rate are plain fields with defaults rather than optionals, so these two
    // flags record that the option has been given.
    bool mFormatSet = false;
    bool mRateSet = false;
};

// Help, version and selftest branch off early; what remains is the common loop for analyze and
// open, which differ in the options they accept and in some messages.
Command Parser::run() {
    Command command;
    if (mArguments.empty())
        throw UsageError("no command given; run 'vantrel --help'");
    const std::string_view first = mArguments[mNext++];
    if (first == "--help" || first == "-h")
        command.kind = Command::Kind::Help;
    else if (first == "--version")
        command.kind = Command::Kind::Version;
    else if (first == "analyze")
        command.kind = Command::Kind::Analyze;
    else if (first == "open")
        command.kind = Command::Kind::Open;
    else if (first == "selftest")
        return selfTest(command);
    else
        throw UsageError("unknown command " + quotedForMessage(first) + "; run 'vantrel --help'");
    const bool open = command.kind == Command::Kind::Open;
    // Program help and version take nothing after them, so "vantrel --version x" is an error.
    if (command.kind != Command::Kind::Analyze && !open) {
        if (mNext < mArguments.size())
            throw UsageError("unexpected argument " + quotedForMessage(mArguments[mNext]));
        return command;
    }
    // Set by "--", after which a word starting with a dash is taken as the recording, as in
    // "vantrel analyze -- -run1.txt".
    bool optionsEnded = false;
    while (mNext < mArguments.size()) {
        const std::string_view argument = mArguments[mNext++];
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && argument.size() > 1 && argument.front() == '-') {
            // Without "=", find gives npos and substr keeps the whole argument. A lone "-" does
            // not get here because of the size test and is taken as a recording name.
            const std::string_view name = argument.substr(0, argument.find('='));
            // open shares analyzeOption with analyze, so options that belong to analyze alone have
            // to be stopped before the call. Comparing the name without its value lets
            // "--rate=500" through.
            if (open && name != "--settings" && name != "--rate" && name != "--device" && name != "--help" &&
                name != "-h")
                throw UsageError("unknown option " + printableText(name) + "; run 'vantrel open --help'");
            // The whole argument is passed on, because analyzeOption splits off the inline value
            // itself.
            analyzeOption(argument, command);
            // Help ends the parse at once: later arguments are not looked at and the checks after
            // the loop are skipped. "analyze --help --bogus" shows help, while "analyze --bogus
            // --help" is an error.
            if (command.kind == Command::Kind::AnalyzeHelp) {
                // analyzeOption knows only the analyze help, so the kind is translated for open.
                if (open)
                    command.kind = Command::Kind::OpenHelp;
                return command;
            }
        } else if (command.analyze.recording) {
            throw UsageError(std::string(open ? "only one recording can be opened at a time; "
                                              : "only one recording can be analysed at a time; ") +
                             quotedForMessage(argument) + " is one too many");
        } else {
            command.analyze.recording = std::filesystem::path(argument);
        }
    }
    // These combinations can be judged only when the last argument has been read: "--picture-size
    // 800x600 --pictures out" is as good as the reverse order.
    const AnalyzeOptions& options = command.analyze;
    if (options.device && options.recording)
        throw UsageError("--device samples a new recording; " +
                         quotedForMessage(options.recording->string()) + " cannot be opened with it");
    if (options.pictureSize && !options.pictures)
        throw UsageError("--picture-size sets the size of the pictures of --pictures DIR, which is missing");
    // When both beat options are present the message names --peak-height.
    if (options.ecg && (options.peakHeight || options.minPeriod))
        throw UsageError(std::string(options.peakHeight ? "--peak-height" : "--min-period") +
                         " sets the pressure's beat detection, which --ecg replaces");
    return command;
}

// Stores one option in command.analyze. A repeated option is refused rather than letting the last
// one win, and the value may come inline or from the next argument.
void Parser::analyzeOption(std::string_view argument, Command& command) {
    std::string_view option = argument;
    // Without the reset, "--rate=500 --volume 2" would give --volume the leftover value 500.
    mInlineValue.reset();
    // Only options with two dashes are split, so "-o=x" stays whole and ends up as an unknown
    // option. The first "=" divides, and "--output=a=b.tsv" therefore names the file "a=b.tsv".
    if (const auto equals = argument.find('=');
        argument.starts_with("--") && equals != std::string_view::npos) {
        option = argument.substr(0, equals);
        mInlineValue = std::string(argument.substr(equals + 1));
    }
    AnalyzeOptions& options = command.analyze;
    if (option == "--help" || option == "-h") {
        command.kind = Command::Kind::AnalyzeHelp;
    } else if (option == "--pressure") {
        // The value is fetched before setOnce looks at the slot, so a missing value is reported
        // ahead of a repeated option.
        setOnce(options.pressure, option, value(option));
    } else if (option == "--volume") {
        setOnce(options.volume, option, value(option));
    } else if (option == "--ecg") {
        setOnce(options.ecg, option, value(option));
    } else if (option == "--format") {
        const std::string format = value(option);
        // exchange tests and sets the flag in one step. The stored format could not tell, since an
        // explicit tsv equals the default.
        if (std::exchange(mFormatSet, true))
            throw UsageError("option --format given twice");
        const bool csv = equalsIgnoringCase(format, "csv");
        if (!csv && !equalsIgnoringCase(format, "tsv"))
            throw UsageError("--format takes tsv or csv, not " + quotedForMessage(format));
        options.format = csv ? TableFormat::Csv : TableFormat::Tsv;
    } else if (option == "-o" || option == "--output") {
        if (options.output)
            throw UsageError("option " + std::string(option) + " given twice");
        options.output = std::filesystem::path(value(option));
    } else if (option == "--settings" || option == "--save-settings" || option == "--run") {
        // The three file options differ only in where the path goes, so the slot is picked once
        // and the duplicate test and the assignment are shared.
        std::optional<std::filesystem::path>& slot = option == "--settings"        ? options.settings
                                                     : option == "--save-settings" ? options.saveSettings
                                                                                   : options.macro;
        if (slot)
            throw UsageError("option " + std::string(option) + " given twice");
        slot = std::filesystem::path(value(option));
    } else if (option == "--device") {
        if (command.analyze.device)
            throw UsageError("option --device given twice");
        // A bad device specification becomes a UsageError with the option's name in front, like
        // the other faults of the command line.
        try {
            command.analyze.device = parseDeviceSpec(value(option));
        } catch (const DeviceSpecError& error) {
            throw UsageError(std::string("--device: ") + error.what());
        }
    } else if (option == "--peak-height" || option == "--min-period") {
        const bool height = option == "--peak-height";
        std::optional<double>& slot = height ? options.peakHeight : options.minPeriod;
        const std::string text = value(option);
        if (slot)
            throw UsageError("option " + std::string(option) + " given twice");
        // What the module's Settings dialog takes: a height of 1e-9 to 1000 in the pressure channel's
        // unit, a period of 0 to 10000 s; beyond them it keeps itself open with a warning.
        constexpr double kLowestHeight = 1e-9, kHighestHeight = 1000.0, kLongestPeriod = 10000.0;
        double number = 0.0;
        // The isfinite test is needed for NaN, which would slip through the comparisons here and
        // below because they are all false for it. A height of 0 is refused, a period of 0 is
        // accepted.
        if (!parseNumberCell(text, number) || !std::isfinite(number) ||
            (height ? number <= 0.0 : number < 0.0))
            throw UsageError(std::string(option) +
                             (height ? " takes a positive height in the pressure channel's unit, not "
                                     : " takes a number of seconds, 0 or more, not ") +
                             quotedForMessage(text));
        // The conditional binds more loosely than ||, so both height bounds belong to its first
        // branch. This second test exists for its message, which states the range: 1e-10 is
        // positive yet too low, and 1000 is still accepted.
        if (height ? number < kLowestHeight || number > kHighestHeight : number > kLongestPeriod)
            throw UsageError(std::string(option) +
                             (height
                                  ? " takes a height from 1e-09 to 1000 in the pressure channel's unit, not "
                                  : " takes at most 10000 seconds, not ") +
                             quotedForMessage(text));
        slot = number;
    } else if (option == "--from" || option == "--to") {
        std::optional<RecordingTime>& slot = option == "--from" ? options.from : options.to;
        const std::string text = value(option);
        if (slot)
            throw UsageError("option " + std::string(option) + " given twice");
        slot = recordingTime(option, text);
        // Runs when the second of the two options arrives, whichever that is. A time without a
        // record counts as record 1 for this comparison, so "--from 1:5 --to 5" is refused, as
        // equal times leave no stretch.
        if (options.from && options.to &&
            options.from->record.value_or(1) == options.to->record.value_or(1) &&
            options.to->seconds <= options.from->seconds)
            throw UsageError("--to must lie after --from");
    } else if (option == "--exclude") {
        const std::string text = value(option);
        // An empty list can stand for "not given" because loopRanges returns at least one range or
        // throws.
        if (!options.exclude.empty())
            throw UsageError("option --exclude given twice");
        options.exclude = loopRanges(text);
    } else if (option == "--summary") {
        if (options.summary)
            throw UsageError("option --summary given twice");
        options.summary = std::filesystem::path(value(option));
    } else if (option == "--pictures") {
        if (options.pictures)
            throw UsageError("option --pictures given twice");
        options.pictures = std::filesystem::path(value(option));
    } else if (option == "--picture-size") {
        const std::string text = value(option);
        if (options.pictureSize)
            throw UsageError("option --picture-size given twice");
        // The duplicate test comes before the parsing, so a second --picture-size is reported as
        // repeated even if its text is malformed.
        options.pictureSize = pictureSize(text);
    } else if (option == "--rate") {
        const std::string rate = value(option);
        if (std::exchange(mRateSet, true))
            throw UsageError("option --rate given twice");
        // The range test is the one checkAnalysisLimits applies to a recording's own rates, so
        // both accept the same values. It also turns away NaN.
        if (!parseNumberCell(rate, options.sampleRate) || !rateFitsAnalysis(options.sampleRate))
            throw UsageError("--rate takes a number of samples per second from " + rateRangeText() +
                             ", not " + quotedForMessage(rate));
    } else {
        // The name is shown without its inline value: "--colour=red" is reported as --colour.
        throw UsageError("unknown option " + printableText(option) + "; run 'vantrel analyze --help'");
    }
}

// Reads the rest of the arguments itself. Unlike the loop in run, it goes on after --help, so an
// unknown option following it is still an error. The returned reference is the caller's own
// command.
Command& Parser::selfTest(Command& command) {
    command.kind = Command::Kind::SelfTest;
    bool optionsEnded = false;
    while (mNext < mArguments.size()) {
        // Words that are not options are collected as names without being looked up here. After
        // "--", names may begin with a dash, and a lone "-" counts as a name too.
        const std::string_view argument = mArguments[mNext++];
        if (!optionsEnded && argument == "--")
            optionsEnded = true;
        else if (!optionsEnded && (argument == "--help" || argument == "-h"))
            command.kind = Command::Kind::SelfTestHelp;
        else if (!optionsEnded && argument == "--list")
            command.listSelfTests = true;
        else if (!optionsEnded && argument.size() > 1 && argument.front() == '-')
            throw UsageError("unknown option " + printableText(argument) + "; run 'vantrel selftest --help'");
        else
            command.selfTests.emplace_back(argument);
    }
    // Tested after the loop so that --list is refused with names on either side of it.
    if (command.listSelfTests && !command.selfTests.empty())
        throw UsageError("--list lists every test; it takes no test names");
    return command;
}

// "T" or "R:T": seconds, in record R from 1.
RecordingTime Parser::recordingTime(std::string_view option, const std::string& text) {
    // "2:12.5" gives record 2 and 12.5 seconds; "12.5" leaves the record unset, so that later code
    // can tell it was not named.
    RecordingTime time;
    std::string seconds = text;
    if (const auto colon = text.find(':'); colon != std::string::npos) {
        double record = 0.0;
        // Rejects what the cast below could not represent: fractions, values under 1 and values
        // over the int32 maximum, infinity among them. NaN fails the comparison with its own
        // floor.
        if (!parseNumberCell(text.substr(0, colon), record) || record < 1.0 || record != std::floor(record) ||
            record > 2147483647.0)
            throw UsageError(std::string(option) +
                             " takes seconds or RECORD:SECONDS with a record from 1, not " +
                             quotedForMessage(text));
        time.record = static_cast<std::int32_t>(record);
        seconds = text.substr(colon + 1);
    }
    // The sign is not tested, so negative seconds that parse are accepted at this point.
    if (!parseNumberCell(seconds, time.seconds) || !std::isfinite(time.seconds))
        throw UsageError(std::string(option) + " takes seconds or RECORD:SECONDS, not " +
                         quotedForMessage(text));
    return time;
}

// "3,7-9": loop numbers from 1 and ranges of them.
std::vector<LoopRange> Parser::loopRanges(const std::string& text) {
    // Builds the exception and leaves the throwing to the caller, so that the places where parsing
    // ends stay visible and share one text.
    const auto bad = [&] {
        return UsageError("--exclude takes loop numbers from 1 and ranges such as 3,7-9, not " +
                          quotedForMessage(text));
    };
    // from_chars stops at the first character it cannot use, hence the test that the whole item
    // was consumed: "7x" is refused. Empty text, 0 and numbers too large for 64 bits are refused
    // as well.
    const auto number = [&](std::string_view digits) {
        std::int64_t n = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || n < 1)
            throw bad();
        return n;
    };
    std::vector<LoopRange> ranges;
    // A view that shrinks from the front as items are read; it points into text, which outlives
    // the loop.
    std::string_view rest = text;
    while (true) {
        const auto comma = rest.find(',');
        const std::string_view item = rest.substr(0, comma);
        const auto dash = item.find('-');
        // For "3,7-9" the items become 3 to 3 and 7 to 9. "-3" and "7-" leave one side empty, and
        // "7-9-11" leaves "9-11" as the upper end, so number() throws for each of them.
        LoopRange range{number(item.substr(0, dash)), 0};
        range.last = dash == std::string_view::npos ? range.first : number(item.substr(dash + 1));
        if (range.last < range.first)
            throw bad();
        // Ranges stay in the order given; overlaps and repeats are not merged.
        ranges.push_back(range);
        // The item without a comma after it is the last. With a trailing comma, as in "3,", the
        // loop runs once more on empty text and number() refuses it.
        if (comma == std::string_view::npos)
            return ranges;
        rest.remove_prefix(comma + 1);
    }
}

// "800x600": a width and a height in pixels.
PictureSize Parser::pictureSize(const std::string& text) {
    constexpr int kSmallest = 64, kLargest = 4096;
    // Reports failure by its result and may already have written n by then; that does no harm
    // here, as the caller throws and drops the size.
    const auto number = [](std::string_view digits, int& n) {
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        return !digits.empty() && error == std::errc() && end == digits.data() + digits.size() &&
               n >= kSmallest && n <= kLargest;
    };
    const auto times = text.find_first_of("xX");
    PictureSize size;
    // The tests run from left to right, so the text is split only once a separator has been found.
    // "800x600" gives 800 and 600; "800x600x2" fails because "600x2" is not a number to its end.
    if (times == std::string::npos || !number(std::string_view(text).substr(0, times), size.width) ||
        !number(std::string_view(text).substr(times + 1), size.height))
        throw UsageError("--picture-size takes WIDTHxHEIGHT in pixels, each from " +
                         std::to_string(kSmallest) + " to " + std::to_string(kLargest) + ", not " +
                         quotedForMessage(text));
    return size;
}

// The next argument is taken even if it starts with a dash, which is what makes "--from -1"
// possible. It also means that an option whose value was forgotten takes the following option as
// its value.
std::string Parser::value(std::string_view option) {
    std::string result;
    if (mInlineValue)
        result = *mInlineValue;
    else if (mNext < mArguments.size())
        result = std::string(mArguments[mNext++]);
    else
        throw UsageError("option " + std::string(option) + " needs a value");
    // Catches both "--output=" and an empty argument after the option, so callers can rely on the
    // text not being empty.
    if (result.empty())
        throw UsageError("option " + std::string(option) + " needs a value");
    return result;
}

// Serves the channel options, whose text is kept as typed; whether such a channel exists is not
// decided here.
void Parser::setOnce(std::optional<std::string>& slot, std::string_view option, std::string value) {
    if (slot)
        throw UsageError("option " + std::string(option) + " given twice");
    slot = std::move(value);
}

} // namespace

// A new Parser for each call, so nothing carries over from one command line to the next.
Command parseCommandLine(std::span<const std::string_view> arguments) {
    return Parser(arguments).run();
}

// This and the three functions below return views of string constants, which stay valid for the
// whole run of the program.
std::string_view programHelp() {
    return kProgramHelp;
}

std::string_view analyzeHelp() {
    return kAnalyzeHelp;
}

std::string_view openHelp() {
    return kOpenHelp;
}

std::string_view selfTestHelp() {
    return kSelfTestHelp;
}

} // namespace Vantrel
