#include "fuzz/support/RecordingCheck.h"

#include "fuzz/support/FuzzCheck.h"
#include "host/recording/DelimitedExport.h"
#include "host/recording/DelimitedImport.h"
#include "host/recording/HeaderRows.h"
#include "host/recording/TextCells.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace Fuzz {

using namespace Vantrel;

namespace {

// Whether b is a as the text gives it back: NaN stays NaN, with decimals -1 every other value comes
// back bit for bit (a zero with its sign), and with decimals >= 0 it is rounded to them (and then to
// a float), a zero losing its sign.
bool sameSample(float a, float b, int decimals) {
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    if (decimals < 0)
        return a == b && std::signbit(a) == std::signbit(b);
    const double rounding = 0.5 * std::pow(10.0, -decimals);
    return std::abs(static_cast<double>(a) - b) <= rounding + std::abs(static_cast<double>(a)) * 0x1p-23;
}

// The largest time of a record, in magnitude.
double largestTime(const Record& record) {
    const double last =
        record.startTime() + static_cast<double>(record.tickCount() - 1) * record.tickPeriod();
    return std::max(std::abs(record.startTime()), std::abs(last));
}

// Whether the period came back: to kPeriodTolerance, plus what rounding the times to doubles costs
// a period taken from steps between times as large as scale over the given number of steps, or to
// kSnapTolerance where the import took a whole rate.
bool samePeriod(double original, double back, double scale, double steps) {
    const double drift = std::abs(back / original - 1.0);
    // Times beyond a double are not written (the period then comes from the rate given).
    const double rounding = std::isfinite(scale) ? 4.0 * 0x1p-52 * scale / (steps * original) : 0.0;
    const double rate = 1.0 / back;
    return drift <= kPeriodTolerance + rounding ||
           (std::abs(rate - std::round(rate)) <= 1e-9 * rate && drift <= kSnapTolerance + rounding);
}

// The notes as the export writes them: each of one line that is not blank, a comment or a labelled
// metadata line as it is, another as a comment.
std::vector<std::string> notesWritten(const Recording& recording) {
    std::vector<std::string> notes;
    for (const std::string& note : recording.notes()) {
        const std::size_t first = note.find_first_not_of(' ');
        if (note.find_first_of("\r\n") != std::string::npos || first == std::string::npos)
            continue;
        notes.push_back(note[first] == '#' || isLabelledLine(note) ? note : "# " + note);
    }
    return notes;
}

} // namespace

void checkExportReadsBack(const Recording& recording, const ExportOptions& options) {
    const std::string text = exportDelimitedRecording(recording, options);
    const std::string shown = text.substr(0, 2000);
    bool someSpan = false; // a record of two ticks or more, whose times give its rate
    bool sharedRate = true;
    double scale = 0.0;
    for (std::int32_t r = 0; r < recording.recordCount(); ++r) {
        sharedRate = sharedRate && recording.record(r).tickPeriod() == recording.record(0).tickPeriod();
        someSpan = someSpan || recording.record(r).tickCount() > 1;
        scale = std::max(scale, largestTime(recording.record(r)));
    }
    ImportOptions importOptions;
    if (!options.timeColumn || !someSpan) {
        // The rate must be given, as a double that holds the period: not one beyond the largest
        // double nor one below the normal ones, where digits are lost.
        if (!std::isnormal(recording.record(0).sampleRate()))
            return;
        importOptions.sampleRate = recording.record(0).sampleRate();
    }
    const ImportResult result = importDelimitedText(text, importOptions);
    FUZZ_CHECK(result.ok(), "the export reads back: " + result.error().text() + "\n" + shown);
    const Recording& back = result.recording();
    FUZZ_CHECK(back.channels() == recording.channels(), "the channels come back\n" + shown);
    FUZZ_CHECK(back.notes() == notesWritten(recording), "the notes come back as written\n" + shown);
    FUZZ_CHECK(back.recordCount() == recording.recordCount(), "every record comes back\n" + shown);
    for (std::int32_t r = 0; r < recording.recordCount(); ++r) {
        const Record& original = recording.record(r);
        const Record& record = back.record(r);
        const std::string which = "record " + std::to_string(r + 1) + ": ";
        FUZZ_CHECK(record.tickCount() == original.tickCount(), which + "every tick comes back\n" + shown);
        FUZZ_CHECK(record.startTime() == original.startTime() ||
                       (!options.timeColumn && record.startTime() == 0.0),
                   which + "the start time comes back\n" + shown);
        // A single tick takes the rate given, or a typical step of the other records' times: its
        // own comes back only when they share it.
        const bool ownSteps = original.tickCount() > 1;
        if (ownSteps || importOptions.sampleRate != 0.0 || sharedRate)
            FUZZ_CHECK(samePeriod(original.tickPeriod(), record.tickPeriod(),
                                  ownSteps ? largestTime(original) : scale,
                                  ownSteps ? static_cast<double>(original.tickCount() - 1) : 1.0),
                       which + "the tick period comes back: " + numberText(original.tickPeriod()) + " as " +
                           numberText(record.tickPeriod()) + "\n" + shown);
        for (std::size_t c = 0; c < original.channelCount(); ++c) {
            const auto a = original.samples(c);
            const auto b = record.samples(c);
            for (std::size_t i = 0; i < a.size(); ++i)
                FUZZ_CHECK(sameSample(a[i], b[i], options.decimals),
                           which + "sample " + std::to_string(i) + " of channel " + std::to_string(c + 1) +
                               ": " + numberText(a[i]) + " came back as " + numberText(b[i]));
        }
    }
}

std::string textAsTheFileIsRead(std::string_view text) {
    std::string kept(text.substr(0, text.find_last_of("\r\n") + 1));
    const std::string_view head = text.substr(0, 65536);
    if (head.find('\n') == std::string_view::npos && head.find('\r') != std::string_view::npos)
        std::replace(kept.begin(), kept.end(), '\r', '\n');
    return kept;
}

void checkSameImport(const ImportResult& a, const ImportResult& b, const std::string& paths) {
    FUZZ_CHECK(a.ok() == b.ok(), paths + ": both read or both refuse");
    if (!a.ok()) {
        FUZZ_CHECK(a.error().text() == b.error().text(),
                   paths + ": the same refusal: " + a.error().text() + " | " + b.error().text());
        return;
    }
    const Recording& x = a.recording();
    const Recording& y = b.recording();
    FUZZ_CHECK(x.channelCount() == y.channelCount() && x.recordCount() == y.recordCount(),
               paths + ": the same channels and records");
    for (std::size_t c = 0; c < x.channelCount(); ++c)
        FUZZ_CHECK(x.channels()[c].title == y.channels()[c].title &&
                       x.channels()[c].unit == y.channels()[c].unit,
                   paths + ": the same channel names and units");
    for (std::int32_t r = 0; r < x.recordCount(); ++r) {
        const Record& p = x.record(r);
        const Record& q = y.record(r);
        FUZZ_CHECK(p.tickCount() == q.tickCount() && p.startTime() == q.startTime() &&
                       p.tickPeriod() == q.tickPeriod(),
                   paths + ": the same ticks, start and period of record " + std::to_string(r));
        for (std::size_t c = 0; c < p.channelCount(); ++c) {
            const auto s = p.samples(c), t = q.samples(c);
            FUZZ_CHECK(s.size() == t.size() && std::memcmp(s.data(), t.data(), s.size_bytes()) == 0,
                       paths + ": the same samples of record " + std::to_string(r));
        }
    }
}

} // namespace Fuzz
