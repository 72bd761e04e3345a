#pragma once
// One pinned font file opened with FreeType, with the design metrics that
// text metrics are derived from (font units).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace gdi {

struct FaceMetrics {
    int unitsPerEm = 0;
    int winAscent = 0;  // OS/2 usWinAscent
    int winDescent = 0; // OS/2 usWinDescent
    int hheaAscender = 0;
    int hheaDescender = 0; // negative below the baseline
    int hheaLineGap = 0;
    int avgCharWidth = 0; // OS/2 xAvgCharWidth
    int maxAdvance = 0;
    int underlinePosition = 0; // negative below the baseline
    int underlineThickness = 0;
    int strikeoutPosition = 0; // above the baseline
    int strikeoutSize = 0;
};

class FontFace {
public:
    // Checks the file's size and hash (FNV-1a over its 8-byte words) before opening it; throws
    // std::runtime_error naming the file when either differs. A slanted face draws
    // the file's upright glyphs sheared to the right (for a family without italics);
    // a thickened face draws its strokes wider, keeping the file's advances (for bold
    // outlines drawn as thin as the regular ones).
    FontFace(FT_Library library, const std::string& path, std::uintmax_t size, std::uint64_t hash,
             bool slanted = false, bool thickened = false);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    // A file's bytes.
    struct Bytes {
        std::unique_ptr<char[]> data;
        std::size_t size = 0;
    };
    FontFace& operator=(const FontFace&) = delete;

    FT_Face Handle() const { return mFace; }
    const FaceMetrics& Metrics() const { return mMetrics; }
    unsigned GlyphIndex(char32_t c) const;
    int AdvanceUnits(unsigned glyph) const;
    bool Slanted() const { return mSlanted; }
    bool Thickened() const { return mThickened; }

private:
    Bytes mBytes; // the file, which the face reads from
    FT_Face mFace = nullptr;
    FaceMetrics mMetrics;
    bool mSlanted = false;
    bool mThickened = false;
};

} // namespace gdi
