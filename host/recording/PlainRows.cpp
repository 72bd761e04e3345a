#include "host/recording/PlainRows.h"

#include <bit>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace Vantrel {

namespace {

// Puts a cell's number in the row: the time as written, where a double holds it exactly; a sample as
// plainDecimalValue reads it. False where the number cannot be taken so.
bool takeNumber(const PlainDecimal& number, std::size_t column, const RowShape& shape, PlainRow& out) {
    if (column != shape.timeColumn)
        return plainDecimalValue(number, out.samples[column]);
    if (number.digits >= kExactIntegers || number.decimals > 22)
        return false;
    out.time = number;
    return true;
}

// A row of short cells, each a number detail::shortNumber reads after an optional '-' (at most 15
// bytes), with 16 bytes readable after each '-'. Returns where the next line starts, or null where the
// row must be read the general way (it may still be a plain row).
const char* readShortRow(const char* row, const RowShape& shape, PlainRow& out) {
    const char* cell = row;
    for (std::size_t c = 0; c < shape.columns; ++c) {
        PlainDecimal number;
        number.negative = *cell == '-';
        const char* cellEnd = detail::shortNumber(cell + (number.negative ? 1 : 0), shape.point, number);
        if (cellEnd == nullptr)
            return nullptr;
        if (!takeNumber(number, c, shape, out))
            return nullptr;
        if (c + 1 < shape.columns) {
            if (*cellEnd != shape.delimiter)
                return nullptr;
        } else {
            for (std::size_t d = 0; d < shape.trailingDelimiters; ++d)
                if (*cellEnd++ != shape.delimiter)
                    return nullptr;
            cellEnd += *cellEnd == '\r' ? 1 : 0;
            if (*cellEnd != '\n')
                return nullptr;
        }
        cell = cellEnd + 1;
    }
    return cell;
}

#if defined(__x86_64__)

// Byte shuffles of a cell's text in a register: toEnd[n] moves a cell of n bytes (1 to 16) from the
// register's start to its end, zeros before it; dropPoint[k] takes out the point at byte k of such a
// cell (k < 16), moving the bytes before it up one, and leaves a cell without one (k = 16) as it is.
struct CellShuffles {
    alignas(16) unsigned char toEnd[17][16];
    alignas(16) unsigned char dropPoint[17][16];
};

constexpr CellShuffles makeCellShuffles() {
    constexpr unsigned char kZero = 0x80;
    CellShuffles shuffles{};
    for (int n = 0; n <= 16; ++n)
        for (int i = 0; i < 16; ++i)
            shuffles.toEnd[n][i] = i >= 16 - n ? static_cast<unsigned char>(i - (16 - n)) : kZero;
    for (int k = 0; k <= 16; ++k)
        for (int i = 0; i < 16; ++i)
            shuffles.dropPoint[k][i] = i > k || k == 16 ? static_cast<unsigned char>(i)
                                       : i == 0         ? kZero
                                                        : static_cast<unsigned char>(i - 1);
    return shuffles;
}

constexpr CellShuffles kCellShuffles = makeCellShuffles();

// The bytes before the row's first LF that the vector reader takes: whatever lies within 64 bytes.
constexpr int kVectorRowBytes = 64;

// A row with its LF within its first 64 bytes, read with SSE4.1: the row's digits, points, delimiters,
// minus signs and LF are found at once as bit masks, which give every cell's bounds without a look at
// the cell before it, and each cell's digits (16 at most) are made a number in a register. Reads 80
// bytes from row. Gives what readShortRow gives; null where the row is to be read otherwise.
__attribute__((target("sse4.1,popcnt"))) const char* readVectorRow(const char* row, const RowShape& shape,
                                                                   PlainRow& out) {
    const __m128i beforeZero = _mm_set1_epi8('0' - 1), afterNine = _mm_set1_epi8('9' + 1);
    const __m128i point = _mm_set1_epi8(shape.point), delimiter = _mm_set1_epi8(shape.delimiter);
    const __m128i minusSign = _mm_set1_epi8('-'), lineFeed = _mm_set1_epi8('\n');
    std::uint64_t digits = 0, points = 0, delimiters = 0, minus = 0, lineEnds = 0;
    // The first 32 bytes, and the next 32 where the LF lies beyond them.
    for (int half = 0; half < kVectorRowBytes / 32 && lineEnds == 0; ++half) {
        for (int at = 32 * half; at < 32 * half + 32; at += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + at));
            const auto bits = [at](__m128i found) {
                return std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(found))} << at;
            };
            digits |=
                bits(_mm_and_si128(_mm_cmpgt_epi8(bytes, beforeZero), _mm_cmplt_epi8(bytes, afterNine)));
            points |= bits(_mm_cmpeq_epi8(bytes, point));
            delimiters |= bits(_mm_cmpeq_epi8(bytes, delimiter));
            minus |= bits(_mm_cmpeq_epi8(bytes, minusSign));
            lineEnds |= bits(_mm_cmpeq_epi8(bytes, lineFeed));
        }
    }
    if (lineEnds == 0)
        return nullptr;
    const int rowEnd = std::countr_zero(lineEnds);
    const std::uint64_t inRow = (std::uint64_t{1} << rowEnd) - 1;
    if (((digits | points | delimiters | minus) & inRow) != inRow)
        return nullptr; // a byte no cell holds: a CR, a space, a letter
    std::uint64_t cellEnds = delimiters & inRow;
    // The trailing delimiters, where the row has them, are the bytes right before its end.
    const std::size_t trailing = shape.trailingDelimiters;
    if (static_cast<std::size_t>(std::popcount(cellEnds)) + 1 != shape.columns + trailing ||
        (trailing != 0 &&
         (trailing > static_cast<std::size_t>(rowEnd) ||
          (cellEnds >> (rowEnd - static_cast<int>(trailing))) != (std::uint64_t{1} << trailing) - 1)))
        return nullptr;
    const __m128i zeroChar = _mm_set1_epi8('0');
    const __m128i tens = _mm_setr_epi8(10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1);
    const __m128i hundreds = _mm_setr_epi16(100, 1, 100, 1, 100, 1, 100, 1);
    const __m128i tenThousands = _mm_setr_epi16(10000, 1, 10000, 1, 10000, 1, 10000, 1);
    int start = 0;
    for (std::size_t c = 0; c < shape.columns; ++c) {
        const int end = c + 1 < shape.columns + trailing ? std::countr_zero(cellEnds) : rowEnd;
        cellEnds &= cellEnds - 1;
        const std::uint64_t cell = (std::uint64_t{1} << end) - (std::uint64_t{1} << start);
        // A minus sign only first, at most one point, and a digit at least.
        const std::uint64_t negative = (minus >> start) & 1;
        const std::uint64_t cellPoints = points & cell;
        const int first = start + static_cast<int>(negative);
        const int length = end - first;
        if ((minus & cell) != negative << start || (cellPoints & (cellPoints - 1)) != 0 ||
            length <= (cellPoints != 0 ? 1 : 0) || length > 16)
            return nullptr;
        const int decimals = cellPoints != 0 ? end - 1 - std::countr_zero(cellPoints) : 0;
        __m128i text = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + first));
        text = _mm_shuffle_epi8(
            text, _mm_load_si128(reinterpret_cast<const __m128i*>(kCellShuffles.toEnd[length])));
        text = _mm_shuffle_epi8(text, _mm_load_si128(reinterpret_cast<const __m128i*>(
                                          kCellShuffles.dropPoint[cellPoints != 0 ? 15 - decimals : 16])));
        // Digit values, then pairs, fours and eights of them: the number's high and low eight digits.
        __m128i value = _mm_subs_epu8(text, zeroChar);
        value = _mm_madd_epi16(_mm_maddubs_epi16(value, tens), hundreds);
        value = _mm_madd_epi16(_mm_packus_epi32(value, value), tenThousands);
        PlainDecimal number;
        number.digits = std::uint64_t{static_cast<std::uint32_t>(_mm_cvtsi128_si32(value))} * 100000000u +
                        static_cast<std::uint32_t>(_mm_extract_epi32(value, 1));
        number.decimals = decimals;
        number.negative = negative != 0;
        if (!takeNumber(number, c, shape, out))
            return nullptr;
        start = end + 1;
    }
    return row + rowEnd + 1;
}

// Whether readVectorRow may read rows of the shape: the processor has SSE4.1, and no delimiter or
// point could be taken for another part of a row.
bool readsVectorRows(const RowShape& shape) {
    static const bool supported = __builtin_cpu_supports("sse4.1") && __builtin_cpu_supports("popcnt");
    const auto numeric = [](char c) { return c == '-' || c == '\n' || c == '\r' || (c >= '0' && c <= '9'); };
    return supported && shape.delimiter != shape.point && !numeric(shape.delimiter) && !numeric(shape.point);
}

#endif

// The bytes readShortRow may read of a row: each cell of at most 17 bytes with its delimiter, and the
// 16 read after the last one's '-'.
constexpr std::ptrdiff_t kShortCellBytes = 17;
constexpr std::ptrdiff_t kShortRowRoom =
    static_cast<std::ptrdiff_t>(RowShape::kMostColumns) * kShortCellBytes + kShortCellBytes;
#if defined(__x86_64__)
static_assert(kShortRowRoom >= kVectorRowBytes + 16, "readVectorRow reads a cell's 16 bytes at its 64th");
#endif

} // namespace

const char* readPlainRow(const char* row, const char* end, const RowShape& shape, PlainRow& out) {
    if (shape.columns > RowShape::kMostColumns)
        return nullptr;
    // The short and vector readers read a trailing delimiter in a column's room.
    if (std::endian::native == std::endian::little && end - row >= kShortRowRoom &&
        shape.columns + shape.trailingDelimiters <= RowShape::kMostColumns) {
#if defined(__x86_64__)
        if (readsVectorRows(shape))
            if (const char* next = readVectorRow(row, shape, out))
                return next;
#endif
        if (const char* next = readShortRow(row, shape, out))
            return next;
    }
    const char* cell = row;
    for (std::size_t c = 0; c < shape.columns; ++c) {
        PlainDecimal number;
        const char* cellEnd = scanPlainDecimal(cell, end, shape.point, number);
        if (!cellEnd || cellEnd == end)
            return nullptr;
        if (c + 1 < shape.columns) {
            if (*cellEnd != shape.delimiter)
                return nullptr;
        } else {
            for (std::size_t d = 0; d < shape.trailingDelimiters; ++d)
                if (*cellEnd++ != shape.delimiter || cellEnd == end)
                    return nullptr;
            if (*cellEnd == '\r' && cellEnd + 1 != end)
                ++cellEnd;
        }
        if (!takeNumber(number, c, shape, out))
            return nullptr;
        cell = cellEnd + 1;
    }
    return cell[-1] == '\n' ? cell : nullptr;
}

} // namespace Vantrel
