/*
 * Checks that recordings written as delimited text read back through the import with the same
 * channels, times and samples, and that what could not read back is refused. Small helpers build
 * recordings, export them and import the text again, comparing either the exact text or the
 * resulting record. Times carry the tick period, so an export without its time column, or with a
 * single time, needs the sample rate given to the import. Whole recordings are written as blocks,
 * one for each record, and notes go before the channel names.
 */
#include "host/recording/DelimitedExport.h"
#include "host/recording/DelimitedImport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace Vantrel;

// Titles that need quoting or an empty unit group to come back unchanged, and values that need
// every digit of a float.
Recording awkwardRecording(double tickPeriod) {
    // The titles bring in the comma that is also a delimiter, a quotation mark, and parentheses
    // that belong to the title although they look like a unit. The last unit has a character
    // outside ASCII.
    Recording recording({{"LV, pressure", "mmHg"}, {"Say \"hi\"", ""}, {"Flow (raw)", ""}, {"Volume", "µL"}});
    std::vector<std::vector<float>> columns(4);
    for (int i = 0; i < 50; ++i) {
        const double x = i * 0.37;
        columns[0].push_back(static_cast<float>(100.0 * std::sin(x)));
        columns[1].push_back(static_cast<float>(1e-7 * std::cos(x)));
        columns[2].push_back(static_cast<float>(-12345.678 + i));
        columns[3].push_back(static_cast<float>(1.0 / (i + 3)));
    }
    // The constructor takes the tick period first and then one vector of samples for each channel.
    recording.addRecord(Record(tickPeriod, std::move(columns)));
    return recording;
}

TEST(DelimitedExport, ExportThenImportGivesTheRecordBack) {
    for (const Delimiter delimiter : {Delimiter::Comma, Delimiter::Tab, Delimiter::Semicolon})
        for (const bool timeColumn : {true, false})
            for (const double period : {0.001, 1.0 / 3000.0}) {
                SCOPED_TRACE(testing::Message() << "delimiter " << static_cast<int>(delimiter) << ", time "
                                                << timeColumn << ", period " << period);
                const Recording original = awkwardRecording(period);
                ExportOptions options;
                options.delimiter = delimiter;
                options.timeColumn = timeColumn;
                ImportOptions importOptions;
                // Without times the text says nothing of the rate, so the import is told it: a
                // period of 0.001 s is 1000 samples a second.
                if (!timeColumn)
                    importOptions.sampleRate = 1.0 / period;
                const ImportResult result =
                    importDelimitedText(exportDelimitedText(original, 0, options), importOptions);
                ASSERT_TRUE(result.ok()) << result.error().text();
                EXPECT_EQ(result.recording().channels(), original.channels());
                EXPECT_DOUBLE_EQ(result.recording().record(0).tickPeriod(), period);
                EXPECT_EQ(result.recording().record(0), original.record(0));
            }
}

Recording oneChannel(ChannelInfo channel, double tickPeriod, std::vector<float> samples) {
    Recording recording(std::vector<ChannelInfo>{std::move(channel)});
    recording.addRecord(Record(tickPeriod, {std::move(samples)}));
    return recording;
}

// What an export reads back as, given the rate when one time gives none.
Recording readBack(const std::string& text, double rate = 0.0) {
    // A rate of 0 stands for none given, and the times then have to supply it. A failed import
    // fails the test here and yields an empty recording, so a caller should check the record count
    // before reading a record.
    ImportOptions options;
    options.sampleRate = rate;
    const ImportResult result = importDelimitedText(text, options);
    EXPECT_TRUE(result.ok()) << result.error().text() << "\n" << text;
    return result.ok() ? result.recording() : Recording({});
}

TEST(DelimitedExport, WritesEveryTimeAndHeaderSoThatTheyReadBack) {
    struct Case {
        const char* what;
        Recording recording;
        ExportOptions options;
        std::string text;
    };
    ExportOptions untimed;
    untimed.timeColumn = false;
    // The period sets the decimals of all times in the text: 0.5 needs one, 1e-12 twelve, and 1/3
    // takes sixteen, after which 0.3333333333333333 reads back as the same double. The title a;b
    // is quoted although the export uses commas, because the import works out the delimiter by
    // itself.
    const Case cases[] = {
        {"a unit with parentheses goes in square brackets",
         oneChannel({"Volume", "u (L)"}, 0.5, {1, 2}),
         {},
         "Time (s),Volume [u (L)]\n0.0,1\n0.5,2\n"},
        {"a period under a nanosecond keeps its digits",
         oneChannel({"P", "mmHg"}, 1e-12, {1, 2, 3}),
         {},
         "Time (s),P (mmHg)\n0.000000000000,1\n0.000000000001,2\n0.000000000002,3\n"},
        {"times beyond 1e64 s are written whole",
         oneChannel({"P", ""}, 1e64, {1, 2}),
         {},
         "Time (s),P\n0,1\n1e+64,2\n"},
        {"a period of many decimals",
         oneChannel({"P", ""}, 1.0 / 3.0, {1, 2}),
         {},
         "Time (s),P\n0.0000000000000000,1\n0.3333333333333333,2\n"},
        {"a delimiter the import may detect is quoted", oneChannel({"a;b", ""}, 0.001, {1, 2}), untimed,
         "\"a;b\"\n1\n2\n"},
        {"a title that starts like a comment is quoted", oneChannel({"#1", ""}, 0.001, {1, 2}), untimed,
         "\"#1\"\n1\n2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = exportDelimitedText(c.recording, 0, c.options);
        EXPECT_EQ(text, c.text);
        // Only the untimed cases are given a rate; the others must find it in their times.
        const Recording back =
            readBack(text, c.options.timeColumn ? 0.0 : c.recording.record(0).sampleRate());
        EXPECT_EQ(back.channels(), c.recording.channels());
        ASSERT_EQ(back.recordCount(), 1);
        // Compared exactly, not within a tolerance: the written times must give back the very same
        // double.
        EXPECT_EQ(back.record(0).tickPeriod(), c.recording.record(0).tickPeriod());
        EXPECT_EQ(back.record(0), c.recording.record(0));
    }
}

TEST(DelimitedExport, WritesEveryRecordAsABlockOnItsOwnClockAndMissingSamplesAsNaN) {
    Recording recording(std::vector<ChannelInfo>{{"P", "mmHg"}, {"V", "uL"}});
    // The three records differ in period, start and length. Their times are 0.548 to 0.550, then
    // -2.0 and -1.9, then a single 5, each with the decimals its own clock needs.
    Record first(0.001, {{1, NAN, 3}, {4, 5, 6}});
    first.setStartTime(0.548);
    Record second(0.1, {{7, 8}, {NAN, 9}});
    second.setStartTime(-2);
    Record third(1.0 / 3.0, {{10}, {11}});
    third.setStartTime(5);
    recording.addRecord(first);
    recording.addRecord(second);
    recording.addRecord(third);
    const std::string text = exportDelimitedRecording(recording);
    // The names are written once, and an empty line separates the records.
    EXPECT_EQ(text, "Time (s),P (mmHg),V (uL)\n0.548,1,4\n0.549,NaN,5\n0.550,3,6\n\n-2.0,7,NaN\n-1.9,8,9\n\n"
                    "5,10,11\n");
    const ImportResult result = importDelimitedText(text);
    ASSERT_TRUE(result.ok()) << result.error().text();
    const Recording& back = result.recording();
    ASSERT_EQ(back.recordCount(), 3);
    // Stops before the third record, whose single time tells nothing of its period.
    for (std::int32_t r = 0; r < 2; ++r) {
        EXPECT_EQ(back.record(r).startTime(), recording.record(r).startTime());
        EXPECT_DOUBLE_EQ(back.record(r).tickPeriod(), recording.record(r).tickPeriod());
        // Picks a sample that is a number in both records, 5 and 9. NaN does not compare equal to
        // itself, so the missing ones are checked with isnan below.
        EXPECT_EQ(back.record(r).samples(1)[1], recording.record(r).samples(1)[1]);
    }
    EXPECT_TRUE(std::isnan(back.record(0).samples(0)[1]));
    EXPECT_TRUE(std::isnan(back.record(1).samples(1)[0]));

    ExportOptions untimed;
    untimed.timeColumn = false;
    // Without times the starts at 0.548, -2 and 5 would be lost, so the export refuses.
    EXPECT_THROW(exportDelimitedRecording(recording, untimed), std::invalid_argument) << "start times";
}

// A record without samples (sampled, none came yet) cannot be written: the whole recording is refused,
// or written without it; a recording of no samples at all is refused.
TEST(DelimitedExport, RecordsWithoutSamplesAreLeftOutOfTheSamplesWritten) {
    Recording recording(std::vector<ChannelInfo>{{"P", "mmHg"}});
    recording.addRecord(Record(0.001, {{1, 2, 3}}));
    // With the arguments in this order the record has one channel, a period of 0.001 and no
    // samples yet.
    recording.addRecord(Record(1, 0.001));
    Record last(0.001, {{4, 5}});
    last.setStartTime(0.01);
    recording.addRecord(last);
    recording.addRecord(Record(1, 0.001));
    EXPECT_THROW(exportDelimitedRecording(recording), std::invalid_argument);
    // The empty records leave no trace, not even a second empty line, and the last record keeps
    // its start at 0.010.
    EXPECT_EQ(exportDelimitedSamples(recording),
              "Time (s),P (mmHg)\n0.000,1\n0.001,2\n0.002,3\n\n0.010,4\n0.011,5\n");
    Recording none(std::vector<ChannelInfo>{{"P", "mmHg"}});
    none.addRecord(Record(1, 0.001));
    EXPECT_THROW(exportDelimitedSamples(none), std::invalid_argument);
}

TEST(DelimitedExport, AOneTickRecordReadsBackWithItsRate) {
    const Recording recording = oneChannel({"P", "mmHg"}, 0.004, {7.5});
    const std::string text = exportDelimitedText(recording);
    // A period is the distance between two times, so the import fails unless told the rate: 1 /
    // 0.004 = 250.
    EXPECT_FALSE(importDelimitedText(text).ok()) << "one time gives no rate";
    EXPECT_EQ(readBack(text, 250.0).record(0), recording.record(0));
}

TEST(DelimitedExport, FixedDecimalsRoundEverySample) {
    Recording recording(std::vector<ChannelInfo>{{"P", "mmHg"}});
    recording.addRecord(Record(0.001, {{1.23456F, -0.0001F, 99.9996F}}));
    ExportOptions options;
    options.decimals = 3;
    const std::string text = exportDelimitedText(recording, 0, options);
    // 1.23456 rounds up to 1.235, -0.0001 becomes 0.000 without a minus sign, and 99.9996 carries
    // over to 100.000.
    EXPECT_EQ(text, "Time (s),P (mmHg)\n0.000,1.235\n0.001,0.000\n0.002,100.000\n");
}

// Samples that compare equal may differ in their bits (a zero's sign), and a recording's mark, which
// settings leaving loops out keep, is made of the bits: the shortest text gives every sample back bit
// for bit, a negative zero as "-0". Fixed decimals round a negative zero, as any sample, to "0.000".
TEST(DelimitedExport, TheShortestTextGivesEverySampleBackBitForBit) {
    // Both zeros, the smallest positive float and its negative (1e-45F rounds to it), the smallest
    // normal float, and values that need up to eight digits.
    const std::vector<float> samples = {-0.0F, 0.0F, -5.064F, 1e-45F, -1e-45F, 1.17549435e-38F, 123456.79F};
    const Recording recording = oneChannel({"P", "mmHg"}, 0.001, samples);
    const std::string text = exportDelimitedText(recording);
    // Cuts the text after its second line break, which leaves the names and the first sample, the
    // negative zero.
    EXPECT_EQ(text.substr(0, text.find('\n', text.find('\n') + 1) + 1), "Time (s),P (mmHg)\n0.000,-0\n")
        << text;
    const Recording back = readBack(text);
    ASSERT_EQ(back.recordCount(), 1);
    const std::span<const float> read = back.record(0).samples(0);
    // Must hold before the loop, which indexes both sequences with one counter.
    ASSERT_EQ(read.size(), samples.size());
    // Compares the bits because -0.0F == 0.0F is true, so comparing the values would not notice a
    // lost sign.
    for (std::size_t i = 0; i < samples.size(); ++i)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(read[i]), std::bit_cast<std::uint32_t>(samples[i]))
            << "sample " << i << " (" << samples[i] << ") read back as " << read[i];

    ExportOptions fixed;
    fixed.decimals = 3;
    EXPECT_EQ(exportDelimitedText(oneChannel({"P", "mmHg"}, 0.001, {-0.0F}), 0, fixed),
              "Time (s),P (mmHg)\n0.000,0.000\n");
}

// The lines before the channel names that are not read, comments and metadata lines, are the
// recording's notes, in UTF-8 (Windows-1252 converted) and in their order; written back before the
// names, each as it is or, where it would read as neither, as a comment, they come back as written.
TEST(DelimitedExport, TheNotesBeforeTheChannelNamesComeBack) {
    // The first line ends in \r\n and the others in \n, and the notes come out without either. The
    // literal is split after \xB0 because the C that follows is a hexadecimal digit and would be
    // taken into the escape.
    const Recording read = readBack("# LV catheter, mouse 12\r\nSubject: mouse 12\nInterval=\t0.001 s\n"
                                    "# 37 \xB0"
                                    "C\nTime (s),P (mmHg)\n0,1\n0.001,2\n");
    const std::vector<std::string> notes = {"# LV catheter, mouse 12", "Subject: mouse 12",
                                            "Interval=\t0.001 s",
                                            "# 37 \xC2\xB0"
                                            "C"};
    EXPECT_EQ(read.notes(), notes);
    const std::string written = exportDelimitedRecording(read);
    // The degree sign, one byte when read, is written as the two bytes of UTF-8. The times now
    // have the period's three decimals.
    EXPECT_TRUE(written.starts_with("# LV catheter, mouse 12\nSubject: mouse 12\nInterval=\t0.001 s\n# 37 "
                                    "\xC2\xB0"
                                    "C\nTime (s),P (mmHg)\n0.000,1\n"))
        << written;
    const Recording back = readBack(written);
    // A second pass changes nothing: notes that came from a text return exactly as they were.
    EXPECT_EQ(back.notes(), notes);
    EXPECT_EQ(back.record(0), read.record(0));

    Recording noted = oneChannel({"P", "mmHg"}, 0.001, {1, 2});
    // Four kinds of note: plain text, one with a line break, a metadata line and one of blanks
    // only.
    noted.setNotes({"Mouse 12, baseline", "two\nlines", "Date: 2024-05-02", "  "});
    const std::string text = exportDelimitedText(noted);
    // The plain note becomes a comment and the metadata line stays as it is, while the note with a
    // line break and the blank one are left out. Notes set by hand may therefore read back
    // changed, here with "# " in front of the first.
    EXPECT_EQ(text, "# Mouse 12, baseline\nDate: 2024-05-02\nTime (s),P (mmHg)\n0.000,1\n0.001,2\n");
    EXPECT_EQ(readBack(text).notes(), (std::vector<std::string>{"# Mouse 12, baseline", "Date: 2024-05-02"}));
}

// Two ticks of the period from the start time.
Recording lateStart(double startTime, double tickPeriod) {
    Recording recording = oneChannel({"P", ""}, tickPeriod, {1, 2});
    // Works on a copy of the record, which then goes into a new recording with the same channels.
    Record record = recording.record(0);
    record.setStartTime(startTime);
    Recording late(recording.channels());
    late.addRecord(std::move(record));
    return late;
}

TEST(DelimitedExport, RefusesWhatCannotBeWrittenFaithfully) {
    const Recording recording = awkwardRecording(0.001);
    ExportOptions tooPrecise;
    // Ten decimals are more than the option accepts, and the export throws rather than writing
    // fewer.
    tooPrecise.decimals = 10;
    EXPECT_THROW(exportDelimitedText(recording, 0, tooPrecise), std::invalid_argument);
    // The recording has one record, so index 1 is out of range. This is the one refusal here with
    // another exception type.
    EXPECT_THROW(exportDelimitedText(recording, 1), std::out_of_range);
    ExportOptions untimed;
    untimed.timeColumn = false;
    struct Case {
        const char* what;
        Recording recording;
        ExportOptions options;
    };
    // Two cases turn on the limits of double. With a period of 1e308 the third time would be
    // 2e308, beyond the largest value of about 1.8e308. Near 1e6 neighbouring doubles are about
    // 1.2e-10 apart, so a step of 1e-12 gives the same time twice. An infinite sample is refused,
    // although NaN is written for a missing one.
    const Case cases[] = {
        {"a line break in a title", oneChannel({"two\nlines", ""}, 0.001, {1}), {}},
        {"no title", oneChannel({"", "mmHg"}, 0.001, {1}), {}},
        {"blanks around a title", oneChannel({" P", "mmHg"}, 0.001, {1}), {}},
        {"blanks around a unit", oneChannel({"P", "mmHg "}, 0.001, {1}), {}},
        {"a unit with brackets of both kinds", oneChannel({"P", "(mm[Hg"}, 0.001, {1}), {}},
        {"a title that is not UTF-8", oneChannel({"P\xFF", ""}, 0.001, {1}), {}},
        {"an infinite sample", oneChannel({"P", ""}, 0.001, {1, INFINITY}), {}},
        {"times beyond the largest double", oneChannel({"P", ""}, 1e308, {1, 2, 3}), {}},
        {"a period too short beside its times to write them apart", lateStart(1e6, 1e-12), {}},
        {"a channel titled Time without the time column", oneChannel({"time", "s"}, 0.001, {1}), untimed},
        {"a header of numbers alone", oneChannel({"5", ""}, 0.001, {1}), untimed},
        {"a quoted title that reads as numbers", oneChannel({"1,1", ""}, 0.001, {1}), untimed},
        {"a title that reads as a metadata label", oneChannel({"Rate:", ""}, 0.001, {1}), untimed},
        {"no samples", oneChannel({"P", ""}, 0.001, {}), {}},
    };
    for (const Case& c : cases)
        EXPECT_THROW(exportDelimitedText(c.recording, 0, c.options), std::invalid_argument) << c.what;
}

TEST(DelimitedExport, WritesAFileThatImportsBack) {
    // The process number in the name keeps test runs going on at the same time from using one
    // file.
    const auto path =
        std::filesystem::temp_directory_path() / ("export_test_" + std::to_string(getpid()) + ".tsv");
    const Recording original = awkwardRecording(0.002);
    ExportOptions options;
    options.delimiter = Delimiter::Tab;
    writeDelimitedFile(path, original, 0, options);
    // No options are passed, so the import has to find the tab and the rate in the file itself.
    const ImportResult result = importDelimitedFile(path);
    // Removed before the assertion, which would otherwise leave the file behind when it fails.
    std::filesystem::remove(path);
    ASSERT_TRUE(result.ok()) << result.error().text();
    EXPECT_EQ(result.recording().record(0), original.record(0));
    // A file that cannot be opened is a runtime_error, unlike the invalid_argument for a recording
    // that cannot be written.
    EXPECT_THROW(writeDelimitedFile("/nonexistent/dir/x.csv", original), std::runtime_error);
}

} // namespace
