/*
 * Translates between X11 selection data and clipboard bytes, in both directions. For reading,
 * ClipboardTargets names what to ask for, SelectionRead gathers the answer, whole or in parts, and
 * ClipboardDataFor accepts or converts it. For offering, OfferedTargets lists the names and
 * OfferedData produces the bytes for one of them. Text is held as UTF-8 and converted to or from
 * Latin-1 only for STRING.
 */
#include "platform/display/ClipboardData.h"

#include <cstring>

namespace display {

namespace {

constexpr const char* kUtf8String = "UTF8_STRING";
constexpr const char* kString = "STRING";
constexpr const char* kText = "TEXT";
constexpr const char* kIncr = "INCR";

bool IsText(const std::string& type) {
    return type == user::kClipboardText;
}

// The length of the well-formed UTF-8 sequence at text[i] and its code point; 0 when none starts
// there.
std::size_t Utf8Sequence(const ClipboardBytes& text, std::size_t i, std::uint32_t& c) {
    const std::uint8_t b = text[i];
    if (b < 0x80) {
        c = b;
        return 1;
    }
    // The number of continuation bytes. 0xC0, 0xC1 and 0xF5 upward are refused as lead bytes: they
    // could only begin overlong forms or values past 0x10FFFF.
    const std::size_t extra = b >= 0xC2 && b < 0xE0   ? 1
                              : b >= 0xE0 && b < 0xF0 ? 2
                              : b >= 0xF0 && b < 0xF5 ? 3
                                                      : 0;
    // Also refuses a sequence cut off by the end of the text, so the loop below stays in bounds.
    if (extra == 0 || text.size() - i <= extra)
        return 0;
    // Keeps the lead byte's payload: the mask is 0x1F, 0x0F or 0x07 for 1, 2 or 3 extra bytes. C3
    // A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
    c = b & (0x3Fu >> extra);
    for (std::size_t k = 1; k <= extra; ++k) {
        if ((text[i + k] & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (text[i + k] & 0x3Fu);
    }
    // The least value that needs each length. E0 80 80 decodes to 0, below 0x800, and is refused
    // as overlong; ED A0 80 gives the surrogate 0xD800 and is refused too.
    constexpr std::uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (c < kLeast[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return extra + 1;
}

} // namespace

ClipboardBytes PropertyItemBytes(int format, const unsigned char* items, unsigned long count) {
    ClipboardBytes out;
    if (items == nullptr)
        return out;
    // Xlib hands over 32-bit items as C longs, which may be 8 bytes wide, so the step is
    // sizeof(long) but only the low 4 bytes are kept, lowest first: 0x11223344 becomes 44 33 22
    // 11.
    if (format == 32) {
        for (unsigned long i = 0; i < count; ++i) {
            unsigned long item = 0;
            std::memcpy(&item, items + i * sizeof(long), sizeof item);
            for (int b = 0; b < 4; ++b)
                out.push_back(static_cast<std::uint8_t>(item >> (8 * b)));
        }
    } else if (format == 16) {
        for (unsigned long i = 0; i < count; ++i) {
            unsigned short item = 0;
            std::memcpy(&item, items + i * sizeof(short), sizeof item);
            out.push_back(static_cast<std::uint8_t>(item));
            out.push_back(static_cast<std::uint8_t>(item >> 8));
        }
    } else {
        out.assign(items, items + count);
    }
    return out;
}

// Converts an item count to whole 4-byte units, rounding down: 6 items of format 16 are 12 bytes,
// so 3; 10 items of format 8 give 2.
long PropertyWords(int format, unsigned long count) {
    return static_cast<long>(count * static_cast<unsigned long>(format == 32 ? 4 : format == 16 ? 2 : 1) / 4);
}

// Returns true in every case, so callers can return it as their own "finished" answer.
bool SelectionRead::Finish(std::optional<ClipboardBytes> data, std::string type, int format) {
    mDone = true;
    mParts = false;
    mData = std::move(data);
    mType = std::move(type);
    mFormat = format;
    return true;
}

bool SelectionRead::Answered(const std::optional<PropertyValue>& value) {
    // Once parts are under way or the read is over, a further answer changes nothing.
    if (mDone || mParts)
        return mDone;
    if (!value)
        return Finish(std::nullopt, "", 8);
    if (value->type == kIncr) {
        mParts = true; // the owner puts the parts as each one is deleted
        mIncoming.clear();
        return false;
    }
    return Finish(value->bytes, value->type, value->format);
}

bool SelectionRead::Part(const std::optional<PropertyValue>& value) {
    if (mDone || !mParts)
        return mDone;
    // One missing part fails the whole read; the bytes gathered so far are not handed out.
    if (!value)
        return Finish(std::nullopt, "", 8);
    // An empty part marks the end. If it is the first, the result is empty data, which differs
    // from no data.
    if (value->bytes.empty())
        return Finish(std::move(mIncoming), value->type, value->format);
    mIncoming.insert(mIncoming.end(), value->bytes.begin(), value->bytes.end());
    return false;
}

std::vector<std::string> ClipboardTargets(const std::string& type) {
    if (IsText(type))
        return {kUtf8String, user::kClipboardText, kString};
    return {type};
}

std::optional<ClipboardBytes> ClipboardDataFor(const std::string& type, const std::string& answeredType,
                                               int format, const ClipboardBytes& data) {
    // Types other than text pass through unconverted, whatever the format; only an empty answered
    // type counts as no answer.
    if (!IsText(type))
        return answeredType.empty() ? std::nullopt : std::optional<ClipboardBytes>(data);
    // Text must come as single bytes; 16-bit and 32-bit items are refused.
    if (format != 8)
        return std::nullopt;
    if (answeredType == kUtf8String || answeredType == user::kClipboardText)
        return data;
    if (answeredType == kString)
        return Utf8FromLatin1(data);
    return std::nullopt;
}

ClipboardBytes Latin1FromUtf8(const ClipboardBytes& utf8) {
    ClipboardBytes out;
    for (std::size_t i = 0; i < utf8.size();) {
        std::uint32_t c = 0;
        const std::size_t n = Utf8Sequence(utf8, i, c);
        out.push_back(n > 0 && c < 0x100 ? static_cast<std::uint8_t>(c) : '?');
        i += n > 0 ? n : 1;
    }
    return out;
}

ClipboardBytes Utf8FromLatin1(const ClipboardBytes& latin1) {
    ClipboardBytes out;
    for (const std::uint8_t b : latin1) {
        if (b < 0x80) {
            out.push_back(b);
        } else {
            // Two bytes are enough for 0x80 to 0xFF: 0xE9 becomes C3 A9.
            out.push_back(static_cast<std::uint8_t>(0xC0 | (b >> 6)));
            out.push_back(static_cast<std::uint8_t>(0x80 | (b & 0x3F)));
        }
    }
    return out;
}

std::vector<std::string> OfferedTargets(const std::vector<user::ClipboardFormat>& formats) {
    // These two head the list even when no format is offered; OfferedData answers them only if a
    // format bears that name.
    std::vector<std::string> targets{"TARGETS", "TIMESTAMP"};
    for (const user::ClipboardFormat& f : formats) {
        targets.push_back(f.type);
        if (IsText(f.type))
            targets.insert(targets.end(), {kUtf8String, kString, kText});
    }
    return targets;
}

std::optional<ClipboardBytes> OfferedData(const std::vector<user::ClipboardFormat>& formats,
                                          const std::string& target, std::string& type) {
    const bool textTarget = target == kUtf8String || target == kString || target == kText;
    for (const user::ClipboardFormat& f : formats) {
        if (IsText(f.type) && textTarget) {
            // TEXT leaves the encoding to the owner, so the reply names the one used, UTF8_STRING.
            // type is written only on a match, and the first matching format wins.
            type = target == kText ? kUtf8String : target;
            return target == kString ? Latin1FromUtf8(f.bytes) : f.bytes;
        }
        if (f.type == target) {
            type = target;
            return f.bytes;
        }
    }
    return std::nullopt;
}

} // namespace display
