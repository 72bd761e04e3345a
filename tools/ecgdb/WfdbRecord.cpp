/*
 * Reads recordings from disk: a text header, the signal files it names, and binary annotation
 * files. readRecord parses the header into the list of signals first and groups them by file
 * afterwards, because interleaved samples can be split only when the number of signals sharing the
 * file is known. readAnnotations is a separate path that adds up time steps into absolute sample
 * numbers, which beatSamples then narrows to the beats. The errors raised here start with the path
 * of the file concerned, and header errors add the line.
 */
#include "tools/ecgdb/WfdbRecord.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <sstream>
#include <stdexcept>

namespace EcgDb {

namespace {

std::vector<unsigned char> fileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error(file.string() + ": cannot be read");
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

[[noreturn]] void badHeader(const std::filesystem::path& file, int line, const std::string& what) {
    throw std::runtime_error(file.string() + ":" + std::to_string(line) + ": " + what);
}

// Accepts a field only if stod consumes the whole of it, so "212x" fails although it starts with a
// number. Infinities and NaN are refused too.
double number(const std::string& text, const std::filesystem::path& file, int line) {
    std::size_t used = 0;
    double value = 0.0;
    try {
        value = std::stod(text, &used);
    } catch (const std::exception&) {
        // Makes the size test below fail for text that stod refused.
        used = 0;
    }
    if (used != text.size() || !std::isfinite(value))
        badHeader(file, line, "'" + text + "' is not a number");
    return value;
}

// "GAIN[(BASELINE)][/UNITS]" into the signal; baseline stays as it is without one.
void readGain(const std::string& field, WfdbSignal& signal, const std::filesystem::path& file, int line) {
    // Takes the field apart from its end: "200(1024)/mV" gives the units mV, then the baseline
    // 1024, and leaves "200" as the gain. Cutting the units off first keeps a parenthesis in them
    // from being taken for a baseline.
    std::string text = field;
    if (const auto slash = text.find('/'); slash != std::string::npos) {
        signal.units = text.substr(slash + 1);
        text.erase(slash);
    }
    if (const auto open = text.find('('); open != std::string::npos) {
        const auto close = text.find(')', open);
        if (close == std::string::npos)
            badHeader(file, line, "'" + field + "' has no ')'");
        signal.baseline = static_cast<int>(number(text.substr(open + 1, close - open - 1), file, line));
        text.erase(open);
    }
    signal.gain = number(text, file, line);
    if (signal.gain == 0.0)
        signal.gain = 200.0; // a gain of 0 stands for the default
}

// The stored samples of the signals of one file, interleaved, as the format packs them.
std::vector<int> unpack(const std::vector<unsigned char>& bytes, int format,
                        const std::filesystem::path& file) {
    std::vector<int> values;
    if (format == 212) {
        values.reserve(bytes.size() / 3 * 2 + 1);
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 3) {
            // The middle byte holds the top four bits of both samples, its low half for the first
            // and its high half for the second. The bytes 34 F1 FE (hex) give 0x134 = 308 and
            // 0xFFE = 4094, which stands for -2.
            int first = bytes[i] | ((bytes[i + 1] & 0x0F) << 8);
            values.push_back(first >= 2048 ? first - 4096 : first);
            // A file that ends after two bytes of a group still yields the group's first sample.
            if (i + 2 < bytes.size()) {
                int second = bytes[i + 2] | ((bytes[i + 1] & 0xF0) << 4);
                values.push_back(second >= 2048 ? second - 4096 : second);
            }
        }
    } else if (format == 16) {
        values.reserve(bytes.size() / 2);
        // The cast to 16 bits restores the sign: the bytes FE FF (hex) make 65534, stored as -2.
        // An odd last byte is ignored.
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
            values.push_back(static_cast<std::int16_t>(bytes[i] | (bytes[i + 1] << 8)));
    } else {
        throw std::runtime_error(file.string() + ": format " + std::to_string(format) +
                                 " is not read here (212 and 16 are)");
    }
    return values;
}

} // namespace

WfdbRecord readRecord(const std::filesystem::path& base) {
    std::filesystem::path header = base;
    // Appends to the name, so a dot within the record's name survives, which replace_extension
    // would cut off.
    header += ".hea";
    std::ifstream in(header);
    if (!in)
        throw std::runtime_error(header.string() + ": cannot be read");
    WfdbRecord record;
    std::size_t signals = 0;
    bool haveRecordLine = false;
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        // Cuts a comment off wherever it starts in the line; a line left without fields is skipped
        // but still counted for the error messages.
        if (const auto hash = text.find('#'); hash != std::string::npos)
            text.erase(hash);
        std::istringstream words(text);
        std::vector<std::string> fields{std::istream_iterator<std::string>(words),
                                        std::istream_iterator<std::string>()};
        if (fields.empty())
            continue;
        if (!haveRecordLine) {
            if (fields.size() < 2)
                badHeader(header, line, "the record line needs a name and the number of signals");
            record.name = fields[0];
            signals = static_cast<std::size_t>(number(fields[1], header, line));
            if (fields.size() > 2)
                record.sampleRate = number(fields[2].substr(0, fields[2].find_first_of("/(")), header, line);
            if (fields.size() > 3)
                record.length = static_cast<std::int64_t>(number(fields[3], header, line));
            haveRecordLine = true;
            continue;
        }
        // Once the announced number of signals is reached, the rest of the header is not looked
        // at.
        if (record.signals.size() == signals)
            break;
        if (fields.size() < 2)
            badHeader(header, line, "a signal line needs a file and a format");
        WfdbSignal signal;
        signal.file = fields[0];
        signal.format =
            static_cast<int>(number(fields[1].substr(0, fields[1].find_first_of("x:+")), header, line));
        // Must come before readGain, whose baseline in parentheses takes precedence: a zero of
        // 1024 here stays with a gain field of "200" but gives way to 0 with "200(0)".
        if (fields.size() > 4)
            signal.baseline = static_cast<int>(number(fields[4], header, line)); // the ADC's zero
        if (fields.size() > 2)
            readGain(fields[2], signal, header, line);
        for (std::size_t f = 8; f < fields.size(); ++f)
            signal.description += (signal.description.empty() ? "" : " ") + fields[f];
        record.signals.push_back(std::move(signal));
    }
    if (!haveRecordLine || record.signals.size() != signals)
        throw std::runtime_error(header.string() + ": " + std::to_string(signals) + " signals announced, " +
                                 std::to_string(record.signals.size()) + " described");
    // The signals of each file, interleaved in the order of the header.
    std::map<std::string, std::vector<std::size_t>> byFile;
    for (std::size_t s = 0; s < record.signals.size(); ++s)
        byFile[record.signals[s].file].push_back(s);
    // Signals sharing a file must share its format, since the file is unpacked once as a whole.
    for (const auto& [name, members] : byFile) {
        const std::filesystem::path file = base.parent_path() / name;
        const int format = record.signals[members.front()].format;
        for (const std::size_t s : members)
            if (record.signals[s].format != format)
                throw std::runtime_error(file.string() + ": holds signals of two formats");
        const std::vector<int> values = unpack(fileBytes(file), format, file);
        // A frame is one sample of each signal in the file. The division drops an incomplete last
        // frame.
        const std::size_t frames = values.size() / members.size();
        // A positive length only caps what the file holds; a length of 0 takes all its whole
        // frames.
        const std::size_t length =
            record.length > 0 ? std::min<std::size_t>(frames, static_cast<std::size_t>(record.length))
                              : frames;
        // unpack has thrown for other formats by now, so anything but 212 is 16 here.
        const int none = format == 212 ? -2048 : -32768;
        for (std::size_t k = 0; k < members.size(); ++k) {
            WfdbSignal& signal = record.signals[members[k]];
            signal.samples.resize(length);
            for (std::size_t i = 0; i < length; ++i) {
                // In a file of two signals, sample 3 of the second is value 3 * 2 + 1 = 7. The
                // marker is compared before scaling, as it is a stored value: with baseline 1024
                // and gain 200, a stored 1224 becomes 1.0.
                const int stored = values[i * members.size() + k];
                signal.samples[i] = stored == none
                                        ? std::numeric_limits<float>::quiet_NaN()
                                        : static_cast<float>((stored - signal.baseline) / signal.gain);
            }
        }
        record.length = static_cast<std::int64_t>(length);
    }
    return record;
}

std::vector<Annotation> readAnnotations(const std::filesystem::path& file) {
    const std::vector<unsigned char> bytes = fileBytes(file);
    std::vector<Annotation> annotations;
    std::int64_t time = 0;
    std::size_t at = 0;
    // Reads the next word, low byte first, and moves on by two bytes. A single byte left over
    // throws.
    const auto word = [&]() -> unsigned {
        if (at + 2 > bytes.size())
            throw std::runtime_error(file.string() + ": ends inside a word at byte " + std::to_string(at));
        const unsigned value = bytes[at] | (bytes[at + 1] << 8);
        at += 2;
        return value;
    };
    while (at < bytes.size()) {
        const unsigned w = word();
        const int code = static_cast<int>(w >> 10);
        const unsigned low = w & 0x3FF;
        if (w == 0)
            break;
        switch (code) {
        // The two halves are each little-endian but come high half first: the words 1 and 0 make
        // 65536 samples. The signed cast lets a step go backwards. The sum counts towards the next
        // annotation.
        case 59: { // a long step: its high word first
            const std::uint32_t high = word();
            const std::uint32_t lowWord = word();
            time += static_cast<std::int32_t>((high << 16) | lowWord);
            break;
        }
        // The low bits of these words are not a time step, so the time must stay as it is.
        case 60:
        case 61:
        case 62:
            break;
        case 63:
            // A text of 5 bytes takes 6, which keeps the next word aligned.
            at += low + (low & 1);
            break;
        default:
            // The word 0x0412 is code 1 with a step of 18, a normal beat 18 samples after the
            // previous time.
            time += low;
            annotations.push_back({time, code});
        }
    }
    return annotations;
}

// Code 0, which readAnnotations can deliver with a non-zero step, is not a beat.
bool isBeat(int code) {
    return (code >= 1 && code <= 13) || code == 25 || code == 30 || code == 34 || code == 35 || code == 38 ||
           code == 41;
}

// Keeps the order of the annotations without sorting, so the result ascends only if they do.
std::vector<std::int64_t> beatSamples(const std::vector<Annotation>& annotations) {
    std::vector<std::int64_t> beats;
    for (const Annotation& a : annotations)
        if (isBeat(a.code))
            beats.push_back(a.sample);
    return beats;
}

} // namespace EcgDb
