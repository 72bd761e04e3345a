/*
 * Checks how command-line arguments become a Command, by handing lists of arguments to
 * parseCommandLine and comparing what comes back. Accepted lines are compared field by field in
 * the AnalyzeOptions held by the Command; refused ones go through one table that pairs the
 * arguments with a piece of the expected UsageError text. The tests share no state and create none
 * of the files they name, so parsing has to succeed without a recording on disk.
 */
#include "host/frontend/CommandLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace Vantrel {
namespace {

// Lets a test write its arguments as a braced list. The list starts at the command, without a
// program name, and the vector is gone once this returns; the views point at string literals,
// which outlive it.
Command parse(std::vector<std::string_view> arguments) {
    return parseCommandLine(arguments);
}

TEST(CommandLine, ReadsTheAnalyzeOptionsInEitherSpelling) {
    // Mixes the two spellings of a value, after a space and after "=", and puts the recording
    // between options, so its place among them must not matter. -o stands for --output.
    const Command command = parse({"analyze", "--pressure", "LVP", "--volume=2", "rec.csv", "--ecg", "ECG",
                                   "--format=csv", "-o", "out.csv", "--rate", "250"});
    // Stops the test here if the kind is wrong, since the analyze options mean something only for
    // that kind.
    ASSERT_EQ(command.kind, Command::Kind::Analyze);
    const AnalyzeOptions& options = command.analyze;
    EXPECT_EQ(options.recording, std::filesystem::path("rec.csv"));
    EXPECT_EQ(options.pressure, "LVP");
    // The channel stays text: "2" is not turned into a number at this stage.
    EXPECT_EQ(options.volume, "2");
    EXPECT_EQ(options.ecg, "ECG");
    EXPECT_EQ(options.format, TableFormat::Csv);
    EXPECT_EQ(options.output, std::filesystem::path("out.csv"));
    EXPECT_EQ(options.sampleRate, 250.0);
}

TEST(CommandLine, ReadsTheDetectionTheStretchAndTheExcludedLoops) {
    const Command command = parse({"analyze", "--peak-height", "2.5", "--min-period=0", "--from", "2:1.5",
                                   "--to", "90", "--exclude", "3,7-9,12-12", "--summary", "s.csv"});
    const AnalyzeOptions& options = command.analyze;
    EXPECT_EQ(options.peakHeight, 2.5);
    // Zero is a valid period, whereas a peak height of zero is among the refusals below.
    EXPECT_EQ(options.minPeriod, 0.0);
    // "2:1.5" is second 1.5 of record 2. The extra parentheses keep the macro from splitting its
    // arguments at the comma inside the braces.
    EXPECT_EQ(options.from, (RecordingTime{2, 1.5}));
    // Without "RECORD:" the record stays empty instead of becoming 1.
    EXPECT_EQ(options.to, (RecordingTime{std::nullopt, 90.0}));
    // A single number becomes a range with equal ends, 3 giving {3, 3}, and 12-12 is accepted as
    // the same form.
    EXPECT_EQ(options.exclude, (std::vector<LoopRange>{{3, 3}, {7, 9}, {12, 12}}));
    EXPECT_EQ(options.summary, std::filesystem::path("s.csv"));
    // The record counts before the seconds: 2:1 lies after 1:5 although 1 is less than 5. Within
    // one record, 2:5 to 2:1 is refused.
    EXPECT_EQ(parse({"analyze", "--from", "1:5", "--to", "2:1"}).analyze.to, (RecordingTime{2, 1.0}));
}

TEST(CommandLine, ReadsThePicturesFolderAndTheirSize) {
    // The capital X separates the sizes as well as the small one does.
    const AnalyzeOptions options = parse({"analyze", "--pictures", "out", "--picture-size=1024X768"}).analyze;
    EXPECT_EQ(options.pictures, std::filesystem::path("out"));
    EXPECT_EQ(options.pictureSize, (PictureSize{1024, 768}));
    // A size that was not given stays empty, so code using the options can tell it from one that
    // was asked for.
    EXPECT_FALSE(parse({"analyze", "--pictures=out"}).analyze.pictureSize) << "the default size";
}

TEST(CommandLine, DefaultsToTheSampleOnStandardOutputAsTabs) {
    const Command command = parse({"analyze"});
    ASSERT_EQ(command.kind, Command::Kind::Analyze);
    EXPECT_FALSE(command.analyze.recording);
    EXPECT_FALSE(command.analyze.output);
    EXPECT_FALSE(command.analyze.pressure || command.analyze.volume || command.analyze.ecg);
    EXPECT_EQ(command.analyze.format, TableFormat::Tsv);
    // 0 means that no rate was given; it cannot clash with a real value, as --rate refuses
    // anything below 1.
    EXPECT_EQ(command.analyze.sampleRate, 0.0);
}

TEST(CommandLine, TakesTheFormatInAnyCase) {
    EXPECT_EQ(parse({"analyze", "--format", "CSV"}).analyze.format, TableFormat::Csv);
    EXPECT_EQ(parse({"analyze", "--format=Tsv"}).analyze.format, TableFormat::Tsv);
}

TEST(CommandLine, TakesAnythingAfterDoubleDashAsTheRecording) {
    EXPECT_EQ(parse({"analyze", "--", "-odd.csv"}).analyze.recording, std::filesystem::path("-odd.csv"));
}

TEST(CommandLine, AnswersHelpAndVersion) {
    EXPECT_EQ(parse({"--help"}).kind, Command::Kind::Help);
    EXPECT_EQ(parse({"-h"}).kind, Command::Kind::Help);
    EXPECT_EQ(parse({"--version"}).kind, Command::Kind::Version);
    // --help after analyze wins over the unknown option behind it, which would be refused on its
    // own.
    EXPECT_EQ(parse({"analyze", "x.csv", "--help", "--bogus"}).kind, Command::Kind::AnalyzeHelp);
}

TEST(CommandLine, RefusesWhatDoesNotFitTheUsage) {
    // The message is only a fragment, so a case can pin the part that matters. Limits are tried
    // just outside the range: 63 and 4097 for sizes from 64 to 4096.
    struct Case {
        std::vector<std::string_view> arguments;
        const char* message;
    } cases[] = {
        {{}, "no command given"},
        {{"analyse"}, "unknown command \"analyse\""},
        {{"--help", "analyze"}, "unexpected argument \"analyze\""},
        {{"analyze", "--bogus"}, "unknown option --bogus"},
        {{"analyze", "--pressure"}, "option --pressure needs a value"},
        {{"analyze", "--volume="}, "option --volume needs a value"},
        {{"analyze", "--ecg", "3", "--ecg", "4"}, "option --ecg given twice"},
        {{"analyze", "-o", "a", "--output", "b"}, "option --output given twice"},
        {{"analyze", "--format", "xlsx"}, "--format takes tsv or csv, not \"xlsx\""},
        {{"analyze", "--rate", "0"}, "--rate takes a number of samples per second from 1 to 1000000"},
        {{"analyze", "--rate", "1kHz"}, "--rate takes a number of samples per second from 1 to 1000000"},
        {{"analyze", "a.csv", "b.csv"}, "\"b.csv\" is one too many"},
        {{"analyze", "--peak-height", "0"}, "--peak-height takes a positive height"},
        {{"analyze", "--peak-height", "nan"}, "--peak-height takes a positive height"},
        {{"analyze", "--min-period", "-1"}, "--min-period takes a number of seconds"},
        // Beyond what the module's Settings dialog takes: its warning ended the run unnamed.
        {{"analyze", "--peak-height", "1e308"}, "--peak-height takes a height from 1e-09 to 1000"},
        {{"analyze", "--peak-height", "1e-300"}, "--peak-height takes a height from 1e-09 to 1000"},
        {{"analyze", "--min-period", "1e308"}, "--min-period takes at most 10000 seconds, not \"1e308\""},
        {{"analyze", "--ecg", "3", "--peak-height", "10"}, "which --ecg replaces"},
        {{"analyze", "--from", "0:1"}, "with a record from 1"},
        {{"analyze", "--from", "1.5:1"}, "with a record from 1"},
        {{"analyze", "--to", "1:x"}, "--to takes seconds or RECORD:SECONDS"},
        {{"analyze", "--from", "5", "--to", "5"}, "--to must lie after --from"},
        {{"analyze", "--from", "2:5", "--to", "2:1"}, "--to must lie after --from"},
        {{"analyze", "--exclude", "3,,4"}, "--exclude takes loop numbers"},
        {{"analyze", "--exclude", "0"}, "--exclude takes loop numbers"},
        {{"analyze", "--exclude", "9-7"}, "--exclude takes loop numbers"},
        {{"analyze", "--exclude", "2-"}, "--exclude takes loop numbers"},
        {{"analyze", "--exclude", "1", "--exclude", "2"}, "option --exclude given twice"},
        {{"analyze", "--summary", "a", "--summary", "b"}, "option --summary given twice"},
        {{"analyze", "--picture-size", "800x600"}, "--pictures DIR, which is missing"},
        {{"analyze", "--pictures", "p", "--pictures", "q"}, "option --pictures given twice"},
        {{"analyze", "--pictures", "p", "--picture-size", "800"}, "--picture-size takes WIDTHxHEIGHT"},
        {{"analyze", "--pictures", "p", "--picture-size", "63x600"}, "each from 64 to 4096"},
        {{"analyze", "--pictures", "p", "--picture-size", "800x4097"}, "each from 64 to 4096"},
        {{"analyze", "--pictures", "p", "--picture-size", "800x-600"}, "--picture-size takes WIDTHxHEIGHT"},
        {{"analyze", "--pictures", "p", "--picture-size", "800x600px"}, "--picture-size takes WIDTHxHEIGHT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            parse(c.arguments);
            // Reached only when parsing did not throw. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const UsageError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
            // The error must fit on one line.
            EXPECT_EQ(std::string(error.what()).find('\n'), std::string::npos);
        }
    }
}

} // namespace
} // namespace Vantrel
