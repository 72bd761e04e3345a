#include "host/recording/TextCells.h"

#include "host/files/ReadScale.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

namespace Vantrel {

char delimiterChar(Delimiter delimiter) {
    switch (delimiter) {
    case Delimiter::Tab:
        return '\t';
    case Delimiter::Semicolon:
        return ';';
    case Delimiter::Detect:
    case Delimiter::Comma:
        break;
    }
    return ',';
}

namespace {

// A chunk holds the whole of a small text; a large one is read this much at a time. These sizes are
// divided by the read scale.
constexpr std::size_t kSmallestChunk = std::size_t{64} << 10;
constexpr std::size_t kLargestChunk = std::size_t{1} << 20;
// A stream longer than this has its chunks after the first read ahead, this long, behind room for
// the unsplit rest of the chunk before (a line longer than the room ends the reading ahead).
constexpr std::size_t kReadAheadFrom = 4 * kLargestChunk;
constexpr std::size_t kAheadChunk = 4 * kLargestChunk;
constexpr std::size_t kAheadRoom = std::size_t{64} << 10;

std::size_t aheadChunk() {
    return scaledReadSize(kAheadChunk);
}

std::size_t aheadRoom() {
    return scaledReadSize(kAheadRoom);
}

} // namespace

LineReader::LineReader(std::istream& in, std::size_t size)
    : mIn(&in), mChunk(std::clamp(size + 1, scaledReadSize(kSmallestChunk), scaledReadSize(kLargestChunk))),
      mSize(size) {}

LineReader::~LineReader() {
    if (mReading.valid())
        mReading.wait();
}

LineReader::Read LineReader::read(char* to, std::size_t bytes) {
    mIn->read(to, static_cast<std::streamsize>(bytes));
    Read done{static_cast<std::size_t>(mIn->gcount()), false, false};
    if (!*mIn) {
        done.ended = true;
        done.failed = mIn->bad();
    }
    return done;
}

// Reads the next chunk on another thread, into mAhead behind its room.
void LineReader::readAhead() {
    mReading = std::async(std::launch::async, [this] {
        mAhead.resize(aheadRoom() + aheadChunk());
        return read(mAhead.data() + aheadRoom(), aheadChunk());
    });
}

// Puts the chunk read ahead behind the unsplit rest, in the room before it when the rest fits there.
bool LineReader::takeReadAhead(std::size_t rest) {
    const Read done = mReading.get();
    const char* const restStart = mText.data() + mPos;
    if (rest <= aheadRoom()) {
        std::memcpy(mAhead.data() + aheadRoom() - rest, restStart, rest);
        std::swap(mChunk, mAhead);
        mText = std::string_view(mChunk.data() + aheadRoom() - rest, rest + done.got);
    } else {
        std::vector<char> joined(rest + done.got);
        std::memcpy(joined.data(), restStart, rest);
        std::memcpy(joined.data() + rest, mAhead.data() + aheadRoom(), done.got);
        mChunk = std::move(joined);
        mText = std::string_view(mChunk.data(), mChunk.size());
    }
    mPos = 0;
    mEnded = done.ended;
    mFailed = done.failed;
    if (!mEnded && rest <= aheadRoom())
        readAhead();
    return done.got > 0;
}

std::size_t LineReader::remainingBytes() const {
    if (!mIn)
        return mText.size() - mPos;
    return mSize > mConsumed ? mSize - mConsumed : 0;
}

// Keeps the unsplit rest, grows the chunk when the rest fills it, and reads behind the rest.
bool LineReader::readChunk() {
    if (mEnded)
        return false;
    const std::size_t rest = mText.size() - mPos;
    if (mReading.valid())
        return takeReadAhead(rest);
    if (rest > 0 && mPos > 0)
        std::memmove(mChunk.data(), mText.data() + mPos, rest);
    if (rest == mChunk.size())
        mChunk.resize(2 * mChunk.size());
    const Read done = read(mChunk.data() + rest, mChunk.size() - rest);
    mEnded = done.ended;
    mFailed = done.failed;
    mText = std::string_view(mChunk.data(), rest + done.got);
    mPos = 0;
    if (!mEnded && mSize >= scaledReadSize(kReadAheadFrom) && mConsumed == 0 && rest == 0)
        readAhead();
    return done.got > 0;
}

std::optional<std::string_view> LineReader::next() {
    const void* lf = nullptr;
    // The longest line, its CR and its LF: no further is looked for the LF, nor read.
    const std::size_t reach = mLongest + 2;
    for (;;) {
        const std::size_t rest = mText.size() - std::min(mPos, mText.size());
        if (rest > 0)
            lf = std::memchr(mText.data() + mPos, '\n', std::min(rest, reach));
        if (lf)
            break;
        if (rest >= reach)
            throw LineTooLong{mLine + 1, mLongest};
        if (!mIn || !readChunk())
            break;
    }
    if (mPos >= mText.size())
        return std::nullopt;
    const char* start = mText.data() + mPos;
    const std::size_t length =
        lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - start) : mText.size() - mPos;
    mPos += length + (lf ? 1 : 0);
    mConsumed += length + (lf ? 1 : 0);
    ++mLine;
    std::string_view line(start, length);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

namespace {

// Reads a quoted cell starting at the opening quote; returns the position after the closing quote,
// or npos when it is not closed.
std::size_t readQuoted(std::string_view line, std::size_t pos, std::string& cell) {
    for (++pos; pos < line.size(); ++pos) {
        if (line[pos] != '"') {
            cell += line[pos];
        } else if (pos + 1 < line.size() && line[pos + 1] == '"') {
            cell += '"';
            ++pos;
        } else {
            return pos + 1;
        }
    }
    return std::string_view::npos;
}

} // namespace

std::optional<std::vector<std::string>> splitHeaderCells(std::string_view line, char delimiter,
                                                         std::int32_t& badColumn) {
    std::vector<std::string> cells;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t start = std::min(line.find_first_not_of(' ', pos), line.size());
        std::string cell;
        if (start < line.size() && line[start] == '"') {
            pos = readQuoted(line, start, cell);
            if (pos != std::string_view::npos)
                pos = std::min(line.find_first_not_of(' ', pos), line.size());
            if (pos == std::string_view::npos || (pos < line.size() && line[pos] != delimiter)) {
                badColumn = static_cast<std::int32_t>(cells.size() + 1);
                return std::nullopt;
            }
        } else {
            const std::size_t end = std::min(line.find(delimiter, pos), line.size());
            cell = std::string(line.substr(pos, end - pos));
            pos = end;
        }
        cells.push_back(std::move(cell));
        if (pos >= line.size())
            return cells;
        ++pos;
    }
}

std::string quoteCell(std::string_view cell, char delimiter) {
    if (cell.find(delimiter) == std::string_view::npos && cell.find('"') == std::string_view::npos)
        return std::string(cell);
    return quotedCell(cell);
}

std::string quotedCell(std::string_view cell) {
    std::string quoted = "\"";
    for (const char c : cell) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + '"';
}

bool beyondFloat(std::string_view cell) {
    float narrow = 0.0F;
    double wide = 0.0;
    return !parseNumberCell(cell, narrow) && parseNumberCell(cell, wide);
}

std::string numberText(double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

namespace {

// 10^0 .. 10^9, exact.
constexpr double kTensUpTo9[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};

// "00" .. "99".
constexpr auto kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
        pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// The decimal digits of n, exactly count of them (leading zeros included), ending at last.
void writeDigits(std::uint64_t n, char* last, int count) {
    for (; count >= 2; count -= 2) {
        last -= 2;
        std::memcpy(last, &kDigitPairs[static_cast<std::size_t>(2 * (n % 100))], 2);
        n /= 100;
    }
    if (count > 0)
        *--last = static_cast<char>('0' + n % 10);
}

// The integer nearest to y >= 0, when y is a product rounded once and no half lies within two of
// its last place's units: then the exact product rounds to the same integer. False otherwise. y is
// below 2^52, so that its whole part and fraction are exact.
bool clearlyRounded(double y, std::uint64_t& n) {
    const auto whole = static_cast<std::uint64_t>(y);
    const double fraction = y - static_cast<double>(whole);
    if (std::abs(fraction - 0.5) <= 4.0 * y * std::numeric_limits<double>::epsilon())
        return false;
    n = whole + (fraction > 0.5 ? 1 : 0);
    return true;
}

// Removes the zeros a fraction ends with, and the point when nothing follows it.
char* withoutTrailingZeros(char* first, char* last) {
    const char* point = std::find(first, last, '.');
    if (point == last)
        return last;
    while (last[-1] == '0')
        --last;
    return last[-1] == '.' ? last - 1 : last;
}

// The powers of ten from 1e-3 up to 1e5 as the doubles nearest to them: those below 1 lie above the
// powers themselves, as a decimal reader gives them.
constexpr double kDecadeStarts[] = {1e-3, 1e-2, 1e-1, 1e0, 1e1, 1e2, 1e3, 1e4, 1e5};

// std::to_chars(value, general, 6) where it is quickly known: a magnitude from 1e-4 up to 1e6 whose
// rounding to six digits is clear. The text is then fixed with as many decimals as %g gives, its six
// digits from the scaled value rounded to an integer, the zeros it would end with dropped. Null where
// to_chars must decide.
char* quickSixDigits(double value, char* first) {
    const double magnitude = std::abs(value);
    if (!(magnitude >= 1e-4 && magnitude < 1e6))
        return nullptr;
    // The decimal exponent, counted without branches: the magnitudes vary from cell to cell.
    int exponent = -4;
    for (const double start : kDecadeStarts)
        exponent += magnitude >= start ? 1 : 0;
    std::uint64_t digits = 0;
    if (!clearlyRounded(magnitude * kTensUpTo9[5 - exponent], digits) || digits >= 1000000)
        return nullptr;
    // The six digits as the bytes of one word, first digit lowest, copied out eight bytes at a time.
    static_assert(std::endian::native == std::endian::little);
    const auto pair = [](std::uint64_t n) {
        std::uint16_t bytes = 0;
        std::memcpy(&bytes, &kDigitPairs[static_cast<std::size_t>(2 * n)], 2);
        return static_cast<std::uint64_t>(bytes);
    };
    const std::uint64_t six =
        pair(digits / 10000) | pair(digits / 100 % 100) << 16 | pair(digits % 100) << 32;
    // Whole digits stay; the fraction's ending zeros go.
    const int whole = exponent >= 0 ? exponent + 1 : 0;
    int kept = 6;
    for (std::uint64_t rest = digits; kept > whole && rest % 10 == 0; rest /= 10)
        --kept;
    char* out = first;
    if (value < 0.0)
        *out++ = '-';
    if (whole > 0) {
        std::memcpy(out, &six, 8);
        out += whole;
        if (kept > whole) {
            *out++ = '.';
            const std::uint64_t fraction = six >> (8 * whole);
            std::memcpy(out, &fraction, 8);
            out += kept - whole;
        }
        return out;
    }
    std::memcpy(out, "0.000", 5);
    out += 1 - exponent; // "0." and the zeros before the first digit
    std::memcpy(out, &six, 8);
    return out + kept;
}

// std::to_chars(value, fixed, decimals) where it is quickly known: a scaled magnitude below 2^52
// whose rounding is clear. Null where to_chars must decide.
char* quickFixed(double value, int decimals, char* first) {
    if (decimals < 0 || decimals > 9)
        return nullptr;
    const double scaled = std::abs(value) * kTensUpTo9[decimals];
    std::uint64_t digits = 0;
    if (!(scaled < 0x1p52) || !clearlyRounded(scaled, digits))
        return nullptr;
    char* out = first;
    if (std::signbit(value))
        *out++ = '-';
    const auto unit = static_cast<std::uint64_t>(kTensUpTo9[decimals]);
    const std::uint64_t whole = digits / unit;
    const auto wholeEnd = std::to_chars(out, first + kNumberCharsRoom, whole).ptr;
    out = wholeEnd;
    if (decimals > 0) {
        *out++ = '.';
        writeDigits(digits % unit, out + decimals, decimals);
        out += decimals;
    }
    return out;
}

} // namespace

char* fixedNumberChars(double value, int decimals, char* first) {
    char* last = quickFixed(value, decimals, first);
    if (last == nullptr) {
        const auto result =
            std::to_chars(first, first + kNumberCharsRoom, value, std::chars_format::fixed, decimals);
        if (result.ec != std::errc())
            return roundedNumberChars(value, first);
        last = result.ptr;
    }
    last = withoutTrailingZeros(first, last);
    if (last - first == 2 && first[0] == '-' && first[1] == '0') {
        first[0] = '0';
        return first + 1;
    }
    return last;
}

char* roundedNumberChars(double value, char* first) {
    if (char* last = quickSixDigits(value, first))
        return last;
    return std::to_chars(first, first + kNumberCharsRoom, value, std::chars_format::general, 6).ptr;
}

std::string fixedNumberText(double value, int decimals) {
    char text[kNumberCharsRoom];
    return std::string(text, fixedNumberChars(value, decimals, text));
}

std::string roundedNumberText(double value) {
    char text[kNumberCharsRoom];
    return std::string(text, roundedNumberChars(value, text));
}

namespace {

// Length of the UTF-8 sequence that starts with this byte and the smallest code point it may
// encode; 0 for a byte that cannot start one.
std::pair<int, char32_t> utf8Lead(unsigned char byte) {
    if (byte < 0x80)
        return {1, 0};
    if (byte >= 0xC2 && byte <= 0xDF)
        return {2, 0x80};
    if (byte >= 0xE0 && byte <= 0xEF)
        return {3, 0x800};
    if (byte >= 0xF0 && byte <= 0xF4)
        return {4, 0x10000};
    return {0, 0};
}

} // namespace

bool isValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto [length, least] = utf8Lead(static_cast<unsigned char>(text[i]));
        if (length == 0 || i + static_cast<std::size_t>(length) > text.size())
            return false;
        char32_t code = static_cast<unsigned char>(text[i]) & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += static_cast<std::size_t>(length);
    }
    return true;
}

std::string asciiLowerCase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return lower;
}

std::string countedText(std::size_t count, std::string_view noun) {
    return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

std::string printableText(std::string_view text) {
    std::string shown(text);
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    return shown;
}

std::string quotedForMessage(std::string_view cell) {
    constexpr std::size_t kLongest = 32;
    if (cell.size() <= kLongest)
        return '"' + printableText(cell) + '"';
    std::size_t cut = kLongest;
    while (cut > 0 && (static_cast<unsigned char>(cell[cut]) & 0xC0) == 0x80)
        --cut; // not inside a UTF-8 sequence
    return '"' + printableText(cell.substr(0, cut)) + "...\"";
}

} // namespace Vantrel
