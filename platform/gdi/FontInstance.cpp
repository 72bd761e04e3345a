/*
 * Turns a face's font-unit design data into whole-pixel advances and grey glyph images at one em.
 * Both are made on first request and kept in maps by character, so a repeated character costs one
 * lookup. Advance goes through Scale alone, while Glyph has FreeType load, reshape and render the
 * outline.
 */
#include "platform/gdi/FontInstance.h"

#include "platform/gdi/FontFace.h"

#include FT_OUTLINE_H

namespace gdi {

// Rounds the magnitude and puts the sign back, so -n mirrors n. With 2048 units per em and an em
// of 12, 1139 units give (2 * 13668 + 2048) / 4096 = 7.
int FontInstance::Scale(int units) const {
    const std::int64_t n = static_cast<std::int64_t>(units) * mEm;
    const std::int64_t d = mFace.Metrics().unitsPerEm;
    const std::int64_t q = (2 * (n < 0 ? -n : n) + d) / (2 * d);
    return static_cast<int>(n < 0 ? -q : q);
}

int FontInstance::Advance(char32_t c) {
    auto it = mAdvances.find(c);
    if (it != mAdvances.end())
        return it->second;
    const int advance = Scale(mFace.AdvanceUnits(mFace.GlyphIndex(c)));
    mAdvances.emplace(c, advance);
    return advance;
}

const GlyphImage& FontInstance::Glyph(char32_t c) {
    auto it = mGlyphs.find(c);
    if (it != mGlyphs.end())
        return it->second;
    GlyphImage image;
    FT_Face face = mFace.Handle();
    // The size is state of the FT_Face, which other instances may share, so it is set before each
    // load.
    FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(mEm), static_cast<FT_UInt>(mEm));
    const bool loaded = FT_Load_Glyph(face, mFace.GlyphIndex(c), FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0;
    if (loaded && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        // Strokes a sixteenth of the em wider, in 26.6 pixels.
        if (mFace.Thickened())
            FT_Outline_EmboldenXY(&face->glyph->outline, mEm * 64 / 16, 0);
        // x += 0.2 y: the slant of an oblique face, about 11 degrees.
        FT_Matrix shear{0x10000, 0x3333, 0, 0x10000};
        if (mFace.Slanted())
            FT_Outline_Transform(&face->glyph->outline, &shear);
    }
    // A glyph that fails to load or render is cached as an empty image and not tried again.
    if (loaded && FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        image.left = face->glyph->bitmap_left;
        image.top = face->glyph->bitmap_top;
        image.width = static_cast<int>(bitmap.width);
        image.height = static_cast<int>(bitmap.rows);
        image.coverage.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
        for (int row = 0; row < image.height; ++row)
            for (int col = 0; col < image.width; ++col)
                image.coverage[static_cast<std::size_t>(row * image.width + col)] =
                    bitmap.buffer[row * bitmap.pitch + col];
    }
    // Map nodes don't move, so the returned reference outlives later insertions.
    return mGlyphs.emplace(c, std::move(image)).first->second;
}

} // namespace gdi
