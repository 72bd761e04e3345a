// What another program offers on the X clipboard, as this one reads it, without a server: an owner
// answers each target asked for (text: UTF8_STRING, its MIME type, then STRING) by refusing, with a
// property of any type, format and bytes, read a piece at a time as XGetWindowProperty hands it over,
// or with an INCR transfer of parts (one of them perhaps lost). The data handed on is the first
// answer a text can come in, as it came (STRING converted from Latin-1 to UTF-8), or for any other
// type the first answer with a type, and nothing else. What this program offers: every target it
// lists gives data, STRING its text as Latin-1 (a character beyond it as '?', one a character), and
// Latin-1 text comes back from its UTF-8 unchanged.

#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/FuzzInput.h"
#include "platform/display/ClipboardData.h"
#include "platform/win32/utf.h"

#include <cstring>
#include <optional>
#include <string>

namespace {

using namespace display;

const char* const kTypes[] = {"UTF8_STRING", "STRING", "TEXT", "COMPOUND_TEXT", "text/plain;charset=utf-8",
                              "image/png",   "ATOM",   ""};
const int kFormats[] = {8, 16, 32};

// A property's bytes as the server holds them, read as a client reads them: at most `words` 32-bit
// words a call, each call's items in Xlib's form (format 32 as longs), the offset moved on by the
// words they fill.
std::optional<PropertyValue> readInPieces(const PropertyValue& held, long words) {
    const std::size_t unit = static_cast<std::size_t>(held.format / 8);
    PropertyValue read{held.type, held.format, {}};
    long offset = 0;
    for (int calls = 0;; ++calls) {
        FUZZ_CHECK(calls < 100000, "a property is read in a bounded number of calls");
        const std::size_t from = static_cast<std::size_t>(offset) * 4;
        FUZZ_CHECK(from <= held.bytes.size(), "the offset stays within the property");
        const std::size_t bytes = std::min(held.bytes.size() - from, static_cast<std::size_t>(words) * 4);
        const unsigned long items = bytes / unit;
        // Xlib's form: a long for each item of format 32, a short for 16.
        const std::size_t size = held.format == 32 ? sizeof(long) : held.format == 16 ? sizeof(short) : 1;
        std::vector<unsigned char> xlib(items * size + 1, 0);
        for (unsigned long i = 0; i < items; ++i) {
            unsigned long item = 0;
            for (std::size_t b = 0; b < unit; ++b)
                item |= static_cast<unsigned long>(held.bytes[from + i * unit + b]) << (8 * b);
            if (held.format == 32) {
                const long wide = static_cast<std::int32_t>(item); // Xlib widens a CARD32 so
                std::memcpy(xlib.data() + i * size, &wide, size);
            } else if (held.format == 16) {
                const auto narrow = static_cast<unsigned short>(item);
                std::memcpy(xlib.data() + i * size, &narrow, size);
            } else {
                xlib[i] = static_cast<unsigned char>(item);
            }
        }
        const ClipboardBytes got = PropertyItemBytes(held.format, xlib.data(), items);
        read.bytes.insert(read.bytes.end(), got.begin(), got.end());
        offset += PropertyWords(held.format, items);
        if (from + items * unit >= held.bytes.size())
            break;
    }
    return read;
}

// The owner's answer to one target.
struct Answer {
    enum Kind { Refuse, Value, Increments } kind = Refuse;
    PropertyValue value;                              // or the parts' type and format
    std::vector<std::optional<ClipboardBytes>> parts; // none: a part lost
};

Answer answerOf(Fuzz::Input& in) {
    Answer answer;
    answer.kind = static_cast<Answer::Kind>(in.below(3));
    answer.value.type = in.pick(kTypes);
    answer.value.format = in.pick(kFormats);
    const std::size_t unit = static_cast<std::size_t>(answer.value.format / 8);
    const auto bytes = [&](std::size_t most) {
        std::string text = in.bytes(most);
        text.resize(text.size() / unit * unit);
        return ClipboardBytes(text.begin(), text.end());
    };
    if (answer.kind == Answer::Value)
        answer.value.bytes = bytes(300);
    for (std::size_t p = answer.kind == Answer::Increments ? in.below(5) : 0; p > 0; --p) {
        if (in.below(16) == 0)
            answer.parts.emplace_back(std::nullopt);
        else if (ClipboardBytes part = bytes(64); !part.empty())
            answer.parts.emplace_back(std::move(part));
    }
    return answer;
}

// What the read of one target gives: the data, its type and format, as the reader assembles them.
std::optional<ClipboardBytes> readTarget(const Answer& answer, long words, std::string& type, int& format) {
    SelectionRead read;
    if (answer.kind == Answer::Refuse) {
        FUZZ_CHECK(read.Answered(std::nullopt), "a refusal ends the read");
    } else if (answer.kind == Answer::Value) {
        FUZZ_CHECK(read.Answered(readInPieces(answer.value, words)), "an answer ends the read");
    } else {
        PropertyValue incr{"INCR", 32, {0, 1, 0, 0}};
        FUZZ_CHECK(!read.Answered(readInPieces(incr, words)) && read.ReceivingParts(),
                   "INCR: the parts follow");
        for (const std::optional<ClipboardBytes>& part : answer.parts) {
            const bool done = read.Part(
                part ? readInPieces({answer.value.type, answer.value.format, *part}, words) : std::nullopt);
            FUZZ_CHECK(done == !part.has_value(), "a part lost ends the read, another does not");
            if (done)
                break;
        }
        if (!read.Done())
            FUZZ_CHECK(read.Part(PropertyValue{answer.value.type, answer.value.format, {}}),
                       "an empty part ends the read");
    }
    type = read.Type();
    format = read.Format();
    return read.Data();
}

// What the owner meant to give, by a plain reading of the answer.
std::optional<ClipboardBytes> meant(const Answer& answer, std::string& type, int& format) {
    type = answer.value.type;
    format = answer.value.format;
    if (answer.kind == Answer::Refuse)
        return std::nullopt;
    if (answer.kind == Answer::Value)
        return answer.value.bytes;
    ClipboardBytes all;
    for (const std::optional<ClipboardBytes>& part : answer.parts) {
        if (!part)
            return std::nullopt;
        all.insert(all.end(), part->begin(), part->end());
    }
    return all;
}

ClipboardBytes asLatin1Text(const ClipboardBytes& latin1) {
    const std::u16string units(latin1.begin(), latin1.end());
    const std::string utf8 = win32::Utf16ToUtf8(units);
    return ClipboardBytes(utf8.begin(), utf8.end());
}

} // namespace

// The first bytes: the type read (text or not), the words a read call takes, each target's answer;
// the rest is this program's text to offer.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::Input in(data, size);
    const bool text = in.flag();
    const std::string type = text ? user::kClipboardText : "image/png";
    const long words = 1 + static_cast<long>(in.below(80));
    std::optional<ClipboardBytes> handed, expected;
    for (const std::string& target : ClipboardTargets(type)) {
        (void)target;
        const Answer answer = answerOf(in);
        std::string gotType, meantType;
        int gotFormat = 8, meantFormat = 8;
        const std::optional<ClipboardBytes> got = readTarget(answer, words, gotType, gotFormat);
        const std::optional<ClipboardBytes> owner = meant(answer, meantType, meantFormat);
        FUZZ_CHECK(got == owner, "the read gives what the owner put, part after part");
        if (got)
            FUZZ_CHECK(gotType == meantType && gotFormat == meantFormat, "with its type and format");
        if (!handed && got)
            handed = ClipboardDataFor(type, gotType, gotFormat, *got);
        if (!expected && owner) {
            if (!text && !meantType.empty())
                expected = owner;
            else if (text && meantFormat == 8 &&
                     (meantType == "UTF8_STRING" || meantType == user::kClipboardText))
                expected = owner;
            else if (text && meantFormat == 8 && meantType == "STRING")
                expected = asLatin1Text(*owner);
        }
    }
    FUZZ_CHECK(handed == expected, "the first answer the type can come in is handed on, and nothing else");

    // What this program offers: its text (as the clipboard holds it, UTF-8) and a picture.
    const std::string offered(in.rest());
    const std::u16string units = win32::Utf8ToUtf16(offered);
    const std::string utf8 = win32::Utf16ToUtf8(units);
    const std::vector<user::ClipboardFormat> formats{{user::kClipboardText, {utf8.begin(), utf8.end()}},
                                                     {"image/png", {1, 2, 3}}};
    for (const std::string& target : OfferedTargets(formats)) {
        std::string answered;
        if (target == "TARGETS" || target == "TIMESTAMP")
            continue; // answered by the worker itself
        const std::optional<ClipboardBytes> given = OfferedData(formats, target, answered);
        FUZZ_CHECK(given.has_value(), "every target offered gives data: " + target);
        FUZZ_CHECK(answered == (target == "TEXT" ? "UTF8_STRING" : target), "typed as asked: " + target);
    }
    std::string answered;
    FUZZ_CHECK(!OfferedData(formats, "COMPOUND_TEXT", answered), "a target not offered gives nothing");
    const ClipboardBytes latin1 = *OfferedData(formats, "STRING", answered);
    std::size_t characters = 0;
    for (std::size_t i = 0; i < units.size(); ++i)
        if (units[i] < 0xDC00 || units[i] > 0xDFFF || i == 0 || units[i - 1] < 0xD800 ||
            units[i - 1] > 0xDBFF)
            ++characters; // a pair is one character
    FUZZ_CHECK(latin1.size() == characters, "STRING: one byte a character");
    std::size_t c = 0;
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (i > 0 && units[i] >= 0xDC00 && units[i] <= 0xDFFF && units[i - 1] >= 0xD800 &&
            units[i - 1] <= 0xDBFF)
            continue;
        FUZZ_CHECK(latin1[c++] == (units[i] < 0x100 ? units[i] : '?'), "STRING: Latin-1, '?' beyond it");
    }
    const ClipboardBytes raw(offered.begin(), offered.end());
    FUZZ_CHECK(Latin1FromUtf8(Utf8FromLatin1(raw)) == raw, "Latin-1 comes back from its UTF-8");
    FUZZ_CHECK(Latin1FromUtf8(raw).size() <= raw.size(), "Latin-1 is never longer than the UTF-8");
    return 0;
}
