#include "platform/gdi/StrokeGathering.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi/Stroke.h"
#include "platform/gdi/saturate.h"

namespace gdi {
namespace {

// Whether every bit of the box from a to b of a bitmap of rows of rowWords words (bit x % 64 of word
// y * rowWords + x / 64) is set.
bool AllSet(const std::uint64_t* bits, std::ptrdiff_t rowWords, Point64 a, Point64 b) {
    const std::int64_t x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
    const std::int64_t y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    const std::int64_t w0 = x0 >> 6, w1 = x1 >> 6;
    const std::uint64_t firstBits = ~std::uint64_t{0} << (x0 & 63);
    const std::uint64_t lastBits = ~std::uint64_t{0} >> (63 - (x1 & 63));
    const std::uint64_t* row = bits + y0 * rowWords;
    if (w0 == w1) {
        const std::uint64_t need = firstBits & lastBits;
        std::uint64_t missing = 0;
        for (std::int64_t y = y0; y <= y1; ++y, row += rowWords)
            missing |= need & ~row[w0];
        return missing == 0;
    }
    for (std::int64_t y = y0; y <= y1; ++y, row += rowWords) {
        if ((row[w0] & firstBits) != firstBits || (row[w1] & lastBits) != lastBits)
            return false;
        for (std::int64_t w = w0 + 1; w < w1; ++w)
            if (row[w] != ~std::uint64_t{0})
                return false;
    }
    return true;
}

// Whether every pixel of the box from a to b (pixels of the surface inside the gathering's box) is lit
// already: its tiles are marked full, or its pixels are lit.
bool Covered(const Raster::Gathering& g, Point64 a, Point64 b) {
    return AllSet(g.tiles, g.rowWords, Point64{a.x >> 3, a.y >> 3}, Point64{b.x >> 3, b.y >> 3}) ||
           AllSet(g.mask, g.rowWords, a, b);
}

// Marks the tiles of the box from a to b full whose pixels are all lit.
void MarkFullTiles(const Raster::Gathering& g, Point64 a, Point64 b) {
    const std::int64_t tx0 = std::min(a.x, b.x) >> 3, tx1 = std::max(a.x, b.x) >> 3;
    const std::int64_t ty0 = std::min(a.y, b.y) >> 3, ty1 = std::min(std::max(a.y, b.y) >> 3, g.rows / 8 - 1);
    for (std::int64_t ty = ty0; ty <= ty1; ++ty) {
        for (std::int64_t tx = tx0; tx <= tx1; ++tx) {
            std::uint64_t& marks = g.tiles[ty * g.rowWords + (tx >> 6)];
            const std::uint64_t mark = std::uint64_t{1} << (tx & 63);
            if (marks & mark)
                continue;
            // The tile's pixels are byte tx % 8 of word tx / 8 of its eight rows.
            const std::uint64_t* word = g.mask + ty * 8 * g.rowWords + (tx >> 3);
            const int shift = static_cast<int>(tx & 7) * 8;
            std::uint64_t all = 0xFF;
            for (int r = 0; r < 8; ++r)
                all &= word[r * g.rowWords] >> shift;
            if ((all & 0xFF) == 0xFF)
                marks |= mark;
        }
    }
}

// The pixels FollowCosmetic lights for a segment from (0, 0) to (dx, dy) shorter than kStampReach on both
// axes, row by row: row top + r holds the columns left + c for the bits c of bits[r]. A line's pixels
// follow from its ends' difference alone, so a stamp lights a short segment anywhere as a few masks
// rather than pixel by pixel.
constexpr std::int64_t kStampReach = 8;
struct Stamp {
    std::int64_t top = 0, left = 0;
    int rows = 0;
    std::uint32_t bits[kStampReach] = {};
};

const Stamp& StampOf(std::int64_t dx, std::int64_t dy) {
    constexpr std::int64_t kSide = 2 * kStampReach - 1;
    static const std::vector<Stamp> stamps = [] {
        std::vector<Stamp> made(static_cast<std::size_t>(kSide * kSide));
        const RECT everywhere{-kStampReach, -kStampReach, kStampReach, kStampReach};
        for (std::int64_t y = -(kStampReach - 1); y < kStampReach; ++y)
            for (std::int64_t x = -(kStampReach - 1); x < kStampReach; ++x) {
                Stamp& stamp =
                    made[static_cast<std::size_t>((y + kStampReach - 1) * kSide + x + kStampReach - 1)];
                stamp.top = std::min<std::int64_t>(0, y);
                stamp.left = std::min<std::int64_t>(0, x);
                FollowCosmetic(Point64{0, 0}, Point64{x, y}, everywhere,
                               [&](std::int64_t px, std::int64_t py, std::int64_t) {
                                   const auto row = static_cast<int>(py - stamp.top);
                                   stamp.bits[row] |= std::uint32_t{1} << (px - stamp.left);
                                   stamp.rows = std::max(stamp.rows, row + 1);
                               });
            }
        return made;
    }();
    return stamps[static_cast<std::size_t>((dy + kStampReach - 1) * kSide + dx + kStampReach - 1)];
}

// Lights the pixels of a segment from a to b within kStampReach of each other on both axes, all inside
// the mask; returns the bits lit anew (none: every pixel was lit already).
std::uint64_t LightStamp(const Raster::Gathering& g, Point64 a, Point64 b) {
    const Stamp& stamp = StampOf(b.x - a.x, b.y - a.y);
    const std::int64_t x0 = a.x + stamp.left;
    const int shift = static_cast<int>(x0 & 63);
    std::uint64_t* word = g.mask + (a.y + stamp.top) * g.rowWords + (x0 >> 6);
    std::uint64_t fresh = 0;
    for (int r = 0; r < stamp.rows; ++r, word += g.rowWords) {
        const std::uint64_t low = std::uint64_t{stamp.bits[r]} << shift;
        fresh |= low & ~word[0];
        word[0] |= low;
        // A row's pixels that pass the word's end go on in the next word of the row.
        if (const std::uint64_t high = shift == 0 ? 0 : std::uint64_t{stamp.bits[r]} >> (64 - shift);
            high != 0) {
            fresh |= high & ~word[1];
            word[1] |= high;
        }
    }
    return fresh;
}

// Lights one polyline of count (at least 2) points in g, as GatherPolylines does.
void GatherPolyline(const Raster::Gathering& g, POINT offset, const POINT* points, std::size_t count,
                    const PointsBox& bounds) {
    // In the surface's pixels from here on.
    const std::int64_t dx = std::int64_t{offset.x} + g.x0, dy = std::int64_t{offset.y} + g.y0;
    const RECT box = Shifted(g.box, g.x0, g.y0);
    const auto light = [&](std::int64_t x, std::int64_t y) {
        g.mask[y * g.rowWords + (x >> 6)] |= std::uint64_t{1} << (x & 63);
    };
    // The segments inside the box, and every pixel between their ends with them, are stroked unless
    // lit already. A short segment is lit at once, as cheaply as its box is looked at; only a segment
    // that lit a pixel anew can have filled a tile.
    constexpr std::int64_t kShort = kStampReach;
    const auto stroke = [&](Point64 a, Point64 b) {
        const bool isShort =
            b.x - a.x < kShort && a.x - b.x < kShort && b.y - a.y < kShort && a.y - b.y < kShort;
        std::uint64_t fresh = 0;
        if (isShort) {
            fresh = LightStamp(g, a, b);
        } else {
            if (Covered(g, a, b))
                return;
            FollowCosmetic(a, b, box, [&](std::int64_t x, std::int64_t y, std::int64_t) {
                std::uint64_t& word = g.mask[y * g.rowWords + (x >> 6)];
                const std::uint64_t bit = std::uint64_t{1} << (x & 63);
                fresh |= bit & ~word;
                word |= bit;
            });
        }
        if (fresh != 0)
            MarkFullTiles(g, a, b);
    };
    const bool allInside = bounds.left + dx >= box.left && bounds.right + dx < box.right &&
                           bounds.top + dy >= box.top && bounds.bottom + dy < box.bottom;
    const auto at = [&](std::size_t i) { return Point64{points[i].x + dx, points[i].y + dy}; };
    if (allInside) {
        // A run of segments whose box is lit already is passed over whole: where many paths lie on one
        // another, most are.
        constexpr std::size_t kRun = 4;
        for (std::size_t i = 1; i < count;) {
            const std::size_t end = std::min(count, i + kRun);
            if (end - i > 1) {
                Point64 low = at(i - 1), high = low;
                for (std::size_t k = i; k < end; ++k) {
                    const Point64 p = at(k);
                    low = Point64{std::min(low.x, p.x), std::min(low.y, p.y)};
                    high = Point64{std::max(high.x, p.x), std::max(high.y, p.y)};
                }
                if (Covered(g, low, high)) {
                    i = end;
                    continue;
                }
            }
            for (; i < end; ++i)
                stroke(at(i - 1), at(i));
        }
        return;
    }
    Point64 a = at(0);
    for (std::size_t i = 1; i < count; ++i) {
        const Point64 b = at(i);
        if (a.x >= box.left && a.x < box.right && a.y >= box.top && a.y < box.bottom && b.x >= box.left &&
            b.x < box.right && b.y >= box.top && b.y < box.bottom) {
            stroke(a, b);
        } else {
            FollowCosmetic(a, b, box, [&](std::int64_t x, std::int64_t y, std::int64_t) {
                if (x >= box.left && x < box.right && y >= box.top && y < box.bottom)
                    light(x, y);
            });
        }
        a = b;
    }
}

// Fewer points than this are lit on the calling thread alone: sharing them out would cost more than it
// saves.
constexpr std::size_t kShareOut = std::size_t{1} << 16;

} // namespace

PointsBox BoxOf(const POINT* points, std::size_t count) {
    PointsBox b{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
    for (std::size_t i = 0; i < count; ++i) {
        b.left = std::min<std::int64_t>(b.left, points[i].x);
        b.right = std::max<std::int64_t>(b.right, points[i].x);
        b.top = std::min<std::int64_t>(b.top, points[i].y);
        b.bottom = std::max<std::int64_t>(b.bottom, points[i].y);
    }
    return b;
}

win32::SharedWorkers& StrokeWorkers() {
    static win32::SharedWorkers workers;
    return workers;
}

void GatherPolylines(const Raster::Gathering& g, POINT offset, const POINT* points, const DWORD* counts,
                     std::size_t polylines, const PointsBox* bounds) {
    if (polylines == 1 && bounds != nullptr) {
        GatherPolyline(g, offset, points, counts[0], *bounds);
        return;
    }
    std::size_t total = 0;
    for (std::size_t i = 0; i < polylines; ++i)
        total += counts[i];
    win32::Workers* workers = total >= kShareOut && polylines > 1 ? StrokeWorkers().Get() : nullptr;
    if (workers == nullptr) {
        for (std::size_t i = 0; i < polylines; points += counts[i], ++i)
            GatherPolyline(g, offset, points, counts[i], BoxOf(points, counts[i]));
        return;
    }
    // Part k lights a run of polylines of about as many points as each other part's in its own copy of
    // the mask's rows of tiles over the box (and of their marks), OR-ed into the mask after; a few parts
    // a thread, so that a thread the system keeps waiting holds up little.
    const std::size_t parts = std::min(workers->Parts(), polylines);
    std::vector<std::size_t> firstLine(parts + 1, polylines), firstPoint(parts + 1, total);
    for (std::size_t k = 0, line = 0, point = 0; k < parts; ++k) {
        firstLine[k] = line;
        firstPoint[k] = point;
        for (const std::size_t goal = total / parts * (k + 1); line < polylines && point < goal; ++line)
            point += counts[line];
    }
    const std::int64_t top = (std::int64_t{g.box.top} + g.y0) & ~std::int64_t{7};
    const std::int64_t bottom =
        std::min<std::int64_t>((std::int64_t{g.box.bottom} + g.y0 + 7) & ~std::int64_t{7}, g.rows);
    const auto words = static_cast<std::size_t>((bottom - top) * g.rowWords);
    const auto tileWords = static_cast<std::size_t>((bottom - top + 7) / 8 * g.rowWords);
    std::uint64_t* mask = g.mask + top * g.rowWords;
    std::uint64_t* tiles = g.tiles + top / 8 * g.rowWords;
    const auto copies = std::make_unique_for_overwrite<std::uint64_t[]>(parts * (words + tileWords));
    workers->Run(parts, [&](std::size_t k) {
        std::uint64_t* own = copies.get() + k * (words + tileWords);
        std::copy(mask, mask + words, own);
        std::copy(tiles, tiles + tileWords, own + words);
        Raster::Gathering part = g;
        part.mask = own;
        part.tiles = own + words;
        part.rows = bottom - top;
        part.y0 = g.y0 - top;
        const POINT* p = points + firstPoint[k];
        for (std::size_t line = firstLine[k]; line < firstLine[k + 1]; p += counts[line], ++line)
            GatherPolyline(part, offset, p, counts[line], BoxOf(p, counts[line]));
    });
    for (std::size_t k = 0; k < parts; ++k) {
        const std::uint64_t* own = copies.get() + k * (words + tileWords);
        for (std::size_t w = 0; w < words; ++w)
            mask[w] |= own[w];
        for (std::size_t w = 0; w < tileWords; ++w)
            tiles[w] |= own[words + w];
    }
}

} // namespace gdi
