#pragma once

// Cell-level helpers of the delimited-text import and export.

#include "host/recording/ImportOptions.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <future>
#include <istream>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {

/// The byte order mark a UTF-8 text may begin with.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

/// The text without the spaces that lead and trail it.
inline std::string_view trimSpaces(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

/// The character of a delimiter; Detect gives a comma.
char delimiterChar(Delimiter delimiter);

/// A line longer than LineReader was told to take: the number it would have, and the limit.
struct LineTooLong {
    std::int64_t line = 0;
    std::size_t longest = 0;
};

/// Splits a text into lines at LF, dropping a CR before it. Numbers lines from 1. The text is one
/// in memory, or a stream read a chunk at a time: then only the chunk and the longest line are held.
/// A large stream's next chunk is read on another thread while the lines of one are split: the
/// stream is not to be used otherwise until the reader is gone.
class LineReader {
public:
    explicit LineReader(std::string_view text) : mText(text) {}
    /// size: the bytes the stream holds, as far as known (for remainingBytes).
    LineReader(std::istream& in, std::size_t size);
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    /// The next line, or nothing at the end of the text. A final LF does not start another line.
    /// A line read from a stream stays valid until the next call. Throws LineTooLong as soon as a
    /// line passes the limit given, before the rest of it is read.
    std::optional<std::string_view> next();
    /// Lines of more than this many bytes (line ends not counted) are refused.
    void refuseLinesLongerThan(std::size_t bytes) { mLongest = bytes; }
    std::int64_t lineNumber() const { return mLine; }
    std::size_t remainingBytes() const;
    /// The text read and not yet split into lines: the rest of the text in memory, or of the chunk
    /// read from a stream. Valid until the next call that moves on.
    std::string_view buffered() const { return mText.substr(mPos); }
    /// Moves on over the first bytes of buffered(), which are the given number of whole lines,
    /// each ending in LF.
    void skipLines(std::size_t bytes, std::int64_t lines) {
        mPos += bytes;
        mConsumed += bytes;
        mLine += lines;
    }
    /// Whether reading the stream failed (not merely ended).
    bool failed() const { return mFailed; }

private:
    // What a read of the stream gave: the bytes, and whether the stream ended (or failed) there.
    struct Read {
        std::size_t got = 0;
        bool ended = false;
        bool failed = false;
    };

    bool readChunk();
    Read read(char* to, std::size_t bytes);
    bool takeReadAhead(std::size_t rest);
    void readAhead();

    std::string_view mText; // in memory: the text; from a stream: the bytes read and not yet split
    std::size_t mPos = 0;
    std::int64_t mLine = 0;
    std::istream* mIn = nullptr;
    std::vector<char> mChunk;
    std::size_t mSize = 0;     // of the stream
    std::size_t mConsumed = 0; // bytes of the stream split into lines
    std::size_t mLongest = std::numeric_limits<std::size_t>::max() - 2;
    bool mEnded = false;
    bool mFailed = false;
    std::vector<char> mAhead;   // the next chunk, read behind room for the rest of this one
    std::future<Read> mReading; // the read into mAhead; waited for before the reader is gone
};

/// A number written as plain decimal digits: an optional '-', then digits with at most one decimal
/// separator among them; its value is digits / 10^decimals.
struct PlainDecimal {
    std::uint64_t digits = 0;
    int decimals = 0;
    bool negative = false;
};

/// 10^0 .. 10^7.
inline constexpr std::uint32_t kPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};

namespace detail {

/// Bit 7 set in the lowest byte of w that is no ASCII digit (and maybe in bytes above it: a byte's
/// borrow or carry reaches only the bytes above it).
inline std::uint64_t nonDigitBytes(std::uint64_t w) {
    return ((w - 0x3030303030303030u) | (w + 0x4646464646464646u)) & 0x8080808080808080u;
}

/// The number that the lowest n (0 to 7) bytes of w write in ASCII digits, the first byte the most
/// significant digit (D. Lemire, "Fast parsing of 8 digits", 2022).
inline std::uint64_t digitsValue(std::uint64_t w, int n) {
    if (n == 0)
        return 0;
    w = (w - 0x3030303030303030u) << (8 * (8 - n));
    w = (w * 2561) >> 8;
    w = ((w & 0x00FF00FF00FF00FFu) * 6553601) >> 16;
    return ((w & 0x0000FFFF0000FFFFu) * 42949672960001u) >> 32;
}

/// Bit 7 set in exactly the bytes of w that are no ASCII digit.
inline std::uint64_t otherBytes(std::uint64_t w) {
    const std::uint64_t t = w ^ 0x3030303030303030u; // a digit's byte is its value
    return (((t & 0x7F7F7F7F7F7F7F7Fu) + 0x7676767676767676u) | t) & 0x8080808080808080u;
}

/// A number of at most 14 digits written from p on (digits, at most one point among them), with at
/// most 7 digits before the point, when 16 bytes can be read there: its end, or null where it is
/// longer or has no digit. The point is taken out of the word that holds it and the digits of a word
/// read at once.
inline const char* shortNumber(const char* p, char point, PlainDecimal& number) {
    std::uint64_t w = 0;
    std::memcpy(&w, p, sizeof w);
    const std::uint64_t others = otherBytes(w);
    if (others == 0)
        return nullptr;
    const int at = std::countr_zero(others) / 8; // the first byte that is no digit
    if (static_cast<char>(w >> (8 * at)) != point) {
        if (at == 0)
            return nullptr;
        number.digits = digitsValue(w, at);
        return p + at;
    }
    const std::uint64_t below = (std::uint64_t{1} << (8 * at)) - 1;
    const std::uint64_t digitsWord = (w & below) | ((w >> 8) & ~below);
    if (const std::uint64_t after = others & (others - 1); after != 0) {
        const int stop = std::countr_zero(after) / 8; // the byte after the fraction
        if (stop < 2)
            return nullptr;
        number.digits = digitsValue(digitsWord, stop - 1);
        number.decimals = stop - at - 1;
        return p + stop;
    }
    // The fraction goes on into the next word.
    std::uint64_t next = 0;
    std::memcpy(&next, p + 8, sizeof next);
    const std::uint64_t nextOthers = otherBytes(next);
    if (nextOthers == 0)
        return nullptr;
    const int stop = std::countr_zero(nextOthers) / 8;
    number.digits = digitsValue(digitsWord, 7) * kPowersOfTen[stop] + digitsValue(next, stop);
    number.decimals = 7 - at + stop;
    return p + 8 + stop;
}

/// The digits from p on, up to 7 of them, eight bytes at a time; false when eight or more follow.
inline bool shortDigitRun(const char* p, std::uint64_t& value, int& count) {
    std::uint64_t w = 0;
    std::memcpy(&w, p, sizeof w);
    const std::uint64_t others = nonDigitBytes(w);
    if (others == 0)
        return false;
    count = std::countr_zero(others) / 8;
    value = digitsValue(w, count);
    return true;
}

} // namespace detail

/// Reads a plain decimal of at most 19 digits from first on, up to the first character that cannot
/// continue it; returns where that stands, or null when no such number starts at first.
inline const char* scanPlainDecimal(const char* first, const char* last, char point, PlainDecimal& number) {
    number = {};
    const char* p = first;
    if (p != last && *p == '-') {
        number.negative = true;
        ++p;
    }
    // A number of at most 7 digits either side of the point, where 16 bytes can be read: in words.
    if (std::endian::native == std::endian::little && last - p >= 16) {
        if (const char* end = detail::shortNumber(p, point, number))
            return end;
        std::uint64_t whole = 0, fraction = 0;
        int wholeDigits = 0, fractionDigits = 0;
        if (detail::shortDigitRun(p, whole, wholeDigits)) {
            const char* after = p + wholeDigits;
            if (*after != point) {
                number.digits = whole;
                return wholeDigits > 0 ? after : nullptr;
            }
            if (detail::shortDigitRun(after + 1, fraction, fractionDigits)) {
                if (wholeDigits + fractionDigits == 0)
                    return nullptr;
                number.digits = whole * static_cast<std::uint64_t>(kPowersOfTen[fractionDigits]) + fraction;
                number.decimals = fractionDigits;
                return after + 1 + fractionDigits;
            }
        }
    }
    int digits = 0;
    bool separator = false;
    for (; p != last; ++p) {
        const auto digit = static_cast<unsigned>(*p - '0');
        if (digit < 10) {
            if (++digits > 19)
                return nullptr;
            number.digits = number.digits * 10 + digit;
            number.decimals += separator ? 1 : 0;
        } else if (*p == point && !separator) {
            separator = true;
        } else {
            break;
        }
    }
    return digits > 0 ? p : nullptr;
}

/// 10^0 .. 10^22: the powers of ten a double holds exactly.
inline constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                               1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
/// Every integer below it is a double.
inline constexpr std::uint64_t kExactIntegers = std::uint64_t{1} << 53;

/// The double nearest to a plain decimal: what parseNumberCell reads from its text. Both the digits
/// and the power of ten are exact doubles, so their quotient is the decimal correctly rounded, as
/// from_chars rounds it. False when the decimal has too many digits for that.
inline bool plainDecimalValue(const PlainDecimal& number, double& value) {
    if (number.digits >= kExactIntegers || number.decimals > 22)
        return false;
    const double magnitude = static_cast<double>(number.digits) / kExactPowersOfTen[number.decimals];
    value = number.negative ? -magnitude : magnitude;
    return true;
}

/// 10^0 .. 10^-22, each the double nearest to it.
inline constexpr double kNegativePowersOfTen[] = {1e0,   1e-1,  1e-2,  1e-3,  1e-4,  1e-5,  1e-6,  1e-7,
                                                  1e-8,  1e-9,  1e-10, 1e-11, 1e-12, 1e-13, 1e-14, 1e-15,
                                                  1e-16, 1e-17, 1e-18, 1e-19, 1e-20, 1e-21, 1e-22};

namespace detail {

/// The bits of a double that a float drops, and those bits at a float's rounding boundary (halfway
/// between two floats).
inline constexpr std::uint64_t kBelowFloat = (std::uint64_t{1} << 29) - 1;
inline constexpr std::uint64_t kFloatHalfway = std::uint64_t{1} << 28;

/// The float nearest to a plain decimal. The double rounded to float is the decimal rounded to float,
/// unless the double fell exactly halfway between two floats (the decimal itself may lie on either
/// side) or outside the normal floats: false then (the text must be parsed).
inline bool dividedFloatValue(const PlainDecimal& number, float& value) {
    double exact = 0.0;
    if (!plainDecimalValue(number, exact))
        return false;
    const double magnitude = std::fabs(exact);
    if (magnitude != 0.0 &&
        (magnitude < std::numeric_limits<float>::min() || magnitude > std::numeric_limits<float>::max() ||
         (std::bit_cast<std::uint64_t>(exact) & kBelowFloat) == kFloatHalfway))
        return false;
    value = static_cast<float>(exact);
    return true;
}

} // namespace detail

/// 10^0 .. 10^10: the powers of ten a float holds exactly.
inline constexpr float kExactFloatPowersOfTen[] = {1e0F, 1e1F, 1e2F, 1e3F, 1e4F, 1e5F,
                                                   1e6F, 1e7F, 1e8F, 1e9F, 1e10F};

/// The float nearest to a plain decimal, as parseNumberCell reads its text; false when the text must
/// be parsed (see detail::dividedFloatValue). Digits below 2^24 and a power of ten up to 10^10 are
/// exact floats, and a float division rounds their quotient, the decimal, correctly (Clinger's fast
/// path, W. D. Clinger, "How to read floating point numbers accurately", 1990). Otherwise the digits
/// times the power's reciprocal lie within 2.5 units of the last place of the quotient rounded to
/// double: unless a float's rounding boundary lies that close, both round to the same float.
inline bool plainDecimalValue(const PlainDecimal& number, float& value) {
    if (number.digits < (std::uint64_t{1} << 24) && number.decimals <= 10) {
        const float magnitude = static_cast<float>(static_cast<std::int32_t>(number.digits)) /
                                kExactFloatPowersOfTen[number.decimals];
        value = std::bit_cast<float>(std::bit_cast<std::uint32_t>(magnitude) |
                                     static_cast<std::uint32_t>(number.negative) << 31);
        return true;
    }
    if (number.digits < kExactIntegers && number.decimals <= 22) {
        const double product = static_cast<double>(number.digits) * kNegativePowersOfTen[number.decimals];
        const std::uint64_t dropped = std::bit_cast<std::uint64_t>(product) & detail::kBelowFloat;
        // The tests are combined without branches: a row's cells pass them or not in no order that a
        // branch predictor could learn.
        const bool inRange = (number.digits == 0) | ((product > 1e-30) & (product < 1e30));
        const bool clearOfHalfway = dropped - (detail::kFloatHalfway - 4) > 8;
        if (inRange & clearOfHalfway) {
            const auto magnitude = std::bit_cast<std::uint32_t>(static_cast<float>(product));
            value = std::bit_cast<float>(magnitude | static_cast<std::uint32_t>(number.negative) << 31);
            return true;
        }
    }
    return detail::dividedFloatValue(number, value);
}

/// The cells of a header row, each unquoted when it was enclosed in double quotes ("" inside
/// stands for one quote). On a malformed quote, returns nothing and sets badColumn (from 1).
std::optional<std::vector<std::string>> splitHeaderCells(std::string_view line, char delimiter,
                                                         std::int32_t& badColumn);

/// A cell as the header writes it: quoted when it holds the delimiter or a double quote.
std::string quoteCell(std::string_view cell, char delimiter);
/// The cell in double quotes, each double quote inside doubled.
std::string quotedCell(std::string_view cell);

/// Reads a cell holding one finite decimal number, with optional spaces around it and an optional
/// leading '+'. The whole cell must be the number. A number too small for T reads as the nearest T,
/// a zero ("1e-50" as a float); one too large for it is refused.
template <class T> bool parseNumberCell(std::string_view cell, T& value) {
    const char* first = cell.data();
    const char* last = first + cell.size();
    while (first != last && *first == ' ')
        ++first;
    while (last != first && last[-1] == ' ')
        --last;
    if (last - first > 1 && *first == '+' && first[1] != '-')
        ++first;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error == std::errc::result_out_of_range && end == last) {
        // from_chars refuses a number that rounds to zero as well as one that overflows.
        long double wide = 0.0L;
        const auto [wideEnd, wideError] = std::from_chars(first, last, wide);
        if (wideError == std::errc() && wideEnd == last && std::abs(wide) < 1.0L) {
            value = static_cast<T>(wide);
            return true;
        }
    }
    return error == std::errc() && end == last && std::isfinite(value);
}

/// Whether a cell holds a finite number that a float cannot hold (beyond 3.4e38 in magnitude).
bool beyondFloat(std::string_view cell);

/// Shortest text of a number that reads back as the same double.
std::string numberText(double value);

/// A number with at most the given decimals (0 to 9), trailing zeros and a bare point dropped, and
/// no sign on a zero: 0.5480 with 4 decimals is "0.548".
std::string fixedNumberText(double value, int decimals);

/// A number for a message: 6 significant digits, without trailing zeros (0.0030000000000000027
/// is "0.003").
std::string roundedNumberText(double value);

/// Room for the text of roundedNumberChars and fixedNumberChars.
inline constexpr std::size_t kNumberCharsRoom = 64;
/// The text of roundedNumberText at first, which has kNumberCharsRoom bytes; returns its end.
char* roundedNumberChars(double value, char* first);
/// The text of fixedNumberText at first, which has kNumberCharsRoom bytes; returns its end.
char* fixedNumberChars(double value, int decimals, char* first);

/// Whether the text is well-formed UTF-8.
bool isValidUtf8(std::string_view text);

/// ASCII-case-insensitive equality.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

/// The text with its ASCII capitals in lower case.
std::string asciiLowerCase(std::string_view text);

/// A count and its noun, plural but for one: "1 loop", "82 loops".
std::string countedText(std::size_t count, std::string_view noun);

/// The text with each control character (a line break, a tab) as '?', so that a message showing it
/// stays one line.
std::string printableText(std::string_view text);

/// A cell's text for a message: printable, quoted, and cut short when long.
std::string quotedForMessage(std::string_view cell);

} // namespace Vantrel
