/*
 * Turns pictures into resources of the module. Character art goes through PackArt, which writes
 * device-independent bitmaps, or through PackPngArt, which draws on a Surface and encodes a PNG;
 * embedded PNG files are stored as they are or, for the bitmap ones, decoded and repacked by
 * PackSurface. RegisterModuleImages drives all of it: bitmaps first, then makers for the PNG art,
 * then the pane pictures and the embedded files. The rows of a drawing must be equally long, as
 * the first one sets the width.
 */
#include "resources/ModuleImages.h"

#include "platform/gdi/Png.h"
#include "platform/gdi/Surface.h"

#include <algorithm>
#include <string>

#include "platform/win32/resources.h"
#include "resources/EmbeddedImages.h"

namespace Tarvik {
namespace {

// COLORREF keeps red in the lowest byte, so 'R', 0x2828DC, is red 220, green 40, blue 40. 'G' and
// 'L' are the transparent colours of the drawings below, and each drawing must keep its own at the
// top-left pixel.
const std::vector<ArtColour> kColours{{'G', 0x00FF00}, {'L', 0xC0C0C0}, {'R', 0x2828DC}, {'W', 0xFFFFFF},
                                      {'Y', 0x14C8FA}, {'K', 0x000000}, {'B', 0xD26428}, {'D', 0x1E1EA0}};

const std::vector<std::string_view> kError{
    "GGGGRRRRGGGG", "GGRRRRRRRRGG", "GRRRRWWRRRRG", "GRRRRWWRRRRG", "RRRRRWWRRRRR", "RRRRRWWRRRRR",
    "RRRRRWWRRRRR", "RRRRRRRRRRRR", "GRRRRWWRRRRG", "GRRRRWWRRRRG", "GGRRRRRRRRGG", "GGGGRRRRGGGG",
};

const std::vector<std::string_view> kWarning{
    "GGGGGYYGGGGG", "GGGGGYYGGGGG", "GGGGYKKYGGGG", "GGGGYKKYGGGG", "GGGYYKKYYGGG", "GGGYYKKYYGGG",
    "GGYYYKKYYYGG", "GGYYYYYYYYGG", "GYYYYKKYYYYG", "GYYYYKKYYYYG", "YYYYYYYYYYYY", "KKKKKKKKKKKK",
};

const std::vector<std::string_view> kInfo{
    "LLLLBBBBBBLLLL", "LLBBBBBBBBBBLL", "LBBBBBWWBBBBBL", "LBBBBBWWBBBBBL", "BBBBBBBBBBBBBB",
    "BBBBBWWWBBBBBB", "BBBBBBWWBBBBBB", "BBBBBBWWBBBBBB", "BBBBBBWWBBBBBB", "BBBBBBWWBBBBBB",
    "LBBBBWWWWBBBBL", "LBBBBBBBBBBBBL", "LLBBBBBBBBBBLL", "LLLLBBBBBBLLLL", "LLLLLLLLLLLLLL",
};

// A character absent from the palette gives 0, which is black, and raises no error.
COLORREF ColourOf(char c, const std::vector<ArtColour>& palette) {
    for (const ArtColour& a : palette)
        if (a.key == c)
            return a.colour;
    return 0;
}

// Writes the low byte first whatever the machine's own order, as bitmap headers need: 40 becomes
// the hex bytes 28 00 00 00.
void Put32(std::vector<BYTE>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<BYTE>(v >> (8 * i)));
}

void Put16(std::vector<BYTE>& out, std::uint16_t v) {
    out.push_back(static_cast<BYTE>(v));
    out.push_back(static_cast<BYTE>(v >> 8));
}

} // namespace

std::vector<BYTE> PackArt(const std::vector<std::string_view>& rows, int bitsPerPixel,
                          const std::vector<ArtColour>& palette) {
    const int height = static_cast<int>(rows.size());
    const int width = height > 0 ? static_cast<int>(rows[0].size()) : 0;
    std::vector<char> table; // the characters used, in order of first use, for 8 bits
    // Only 8-bit art needs a colour table. In kInfo the characters first appear as L, B, W, so
    // they become indices 0, 1 and 2.
    if (bitsPerPixel == 8)
        for (std::string_view row : rows)
            for (char c : row)
                if (std::find(table.begin(), table.end(), c) == table.end())
                    table.push_back(c);
    std::vector<BYTE> out;
    // 40 is the size of BITMAPINFOHEADER, whose fields follow in their fixed order.
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(width));
    Put32(out, static_cast<std::uint32_t>(height)); // bottom-up
    Put16(out, 1);
    Put16(out, static_cast<std::uint16_t>(bitsPerPixel));
    // Compression 0 is BI_RGB, for which the image size may be 0 as well. The fifth value counts
    // the table's entries: 3 for kInfo, 0 at 24 and 32 bits.
    for (std::uint32_t v : {0u, 0u, 0u, 0u, static_cast<std::uint32_t>(table.size()), 0u})
        Put32(out, v);
    // A table entry is blue, green, red and a reserved zero, the reverse of COLORREF's byte order.
    for (char c : table) {
        const COLORREF rgb = ColourOf(c, palette);
        out.insert(out.end(),
                   {static_cast<BYTE>(rgb >> 16), static_cast<BYTE>(rgb >> 8), static_cast<BYTE>(rgb), 0});
    }
    // Each row fills a whole number of 4-byte units. kInfo, 14 pixels at 8 bits, gives (112 + 31)
    // / 32 * 4 = 16, so two bytes of padding; the 12-pixel art at 24 bits gives 36 and needs none.
    const std::size_t stride = (static_cast<std::size_t>(width) * bitsPerPixel + 31) / 32 * 4;
    // The last row goes out first, which is what the positive height in the header declares.
    for (int y = height - 1; y >= 0; --y) {
        std::vector<BYTE> line;
        for (char c : rows[static_cast<std::size_t>(y)]) {
            const COLORREF rgb = ColourOf(c, palette);
            const BYTE b = static_cast<BYTE>(rgb >> 16), g = static_cast<BYTE>(rgb >> 8),
                       r = static_cast<BYTE>(rgb);
            // The table was gathered from these same rows, so the search always finds the
            // character.
            if (bitsPerPixel == 8)
                line.push_back(static_cast<BYTE>(std::find(table.begin(), table.end(), c) - table.begin()));
            else if (bitsPerPixel == 24)
                line.insert(line.end(), {b, g, r});
            else
                line.insert(line.end(), {b, g, r, 0xFF});
        }
        line.resize(stride, 0);
        out.insert(out.end(), line.begin(), line.end());
    }
    return out;
}

namespace {

// PNG pictures with an alpha channel: '.' is transparent, the other keys
// opaque colours (COLORREF).
const std::vector<ArtColour> kPngColours{
    {'g', 0x2E9E3A}, {'k', 0x505050}, {'r', 0x2828DC}, {'w', 0xFFFFFF}, {'b', 0x96501E}};

// A green tick, 13 x 13.
const std::vector<std::string_view> kDoneTick{
    ".............", "...........g.", "..........gg.", ".........ggg.", "........ggg..",
    ".g.....ggg...", ".gg...ggg....", ".ggg.ggg.....", "..ggggg......", "...ggg.......",
    "....g........", ".............", "............."};
// A down chevron, 13 x 13.
const std::vector<std::string_view> kChevron{
    ".............", ".............", ".............", ".............", ".k.........k.",
    ".kk.......kk.", "..kk.....kk..", "...kk...kk...", "....kk.kk....", ".....kkk.....",
    "......k......", ".............", "............."};
// A red disc with a white exclamation mark, 13 x 13.
const std::vector<std::string_view> kErrorDisc{
    "....rrrrr....", "..rrrrrrrrr..", ".rrrrrwrrrrr.", ".rrrrrwrrrrr.", "rrrrrrwrrrrrr",
    "rrrrrrwrrrrrr", "rrrrrrwrrrrrr", "rrrrrrwrrrrrr", "rrrrrrrrrrrrr", ".rrrrrwrrrrr.",
    ".rrrrrrrrrrr.", "..rrrrrrrrr..", "....rrrrr...."};
// Following the newest row: an arrow down onto a bar, 8 x 12: with the button's borders and margins
// (3 + 1 left, 3 + 2 right) as wide as a vertical scroll bar, the width of its toolbar.
const std::vector<std::string_view> kFollowLatest{"...bb...", "...bb...", "...bb...", "...bb...",
                                                  "bbbbbbbb", ".bbbbbb.", "..bbbb..", "...bb...",
                                                  "........", "bbbbbbbb", "bbbbbbbb", "........"};

} // namespace

std::vector<BYTE> PackPngArt(const std::vector<std::string_view>& rows,
                             const std::vector<ArtColour>& palette) {
    const int height = static_cast<int>(rows.size());
    const int width = height > 0 ? static_cast<int>(rows[0].size()) : 0;
    gdi::Surface picture(width, height, 32, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const char c = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            // A '.' leaves the pixel as the surface was created and needs no palette entry; other
            // characters get full alpha in the top byte.
            if (c != '.')
                picture.Set(x, y, 0xFF000000u | gdi::PixelFromColor(ColourOf(c, palette)));
        }
    const std::vector<std::uint8_t> png = gdi::EncodePngWithAlpha(picture);
    return std::vector<BYTE>(png.begin(), png.end());
}

namespace {

std::vector<BYTE> PackPngArt(const std::vector<std::string_view>& rows) {
    return PackPngArt(rows, kPngColours);
}

// A packed 24-bit DIB (bottom-up) of an opaque picture.
std::vector<BYTE> PackSurface(const gdi::Surface& picture) {
    // The same layout as PackArt gives at 24 bits; with no colour table, the last six header
    // fields are all zero.
    const int width = picture.Width(), height = picture.Height();
    std::vector<BYTE> out;
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(width));
    Put32(out, static_cast<std::uint32_t>(height));
    Put16(out, 1);
    Put16(out, 24);
    for (int i = 0; i < 6; ++i)
        Put32(out, 0);
    // A picture 9 pixels wide has 27 bytes of colour in a row, and (216 + 31) / 32 * 4 = 28 adds
    // one of padding.
    const std::size_t stride = (static_cast<std::size_t>(width) * 24 + 31) / 32 * 4;
    for (int y = height - 1; y >= 0; --y) {
        std::vector<BYTE> line;
        for (int x = 0; x < width; ++x) {
            const COLORREF rgb = gdi::ColorFromPixel(picture.Get(x, y));
            line.insert(line.end(),
                        {static_cast<BYTE>(rgb >> 16), static_cast<BYTE>(rgb >> 8), static_cast<BYTE>(rgb)});
        }
        line.resize(stride, 0);
        out.insert(out.end(), line.begin(), line.end());
    }
    return out;
}

// The pictures of resources/images: "bitmap-<id>" as bitmap resources, "png-<id>" as PNG ones.
void RegisterDrawnImages(HMODULE instance, LANGID language) {
    for (const EmbeddedImage& image : EmbeddedImages()) {
        const std::size_t dash = image.name.find('-');
        // "png-192" gives 192. std::stoi throws when no number follows the hyphen, so the names
        // must keep that form.
        const WORD id = static_cast<WORD>(std::stoi(std::string(image.name.substr(dash + 1))));
        // The bitmaps are made now: the Settings dialog's help button shows one, and a run of the
        // command line opens that dialog once its recording is read, while this runs beside the reading.
        if (image.name.starts_with("bitmap-"))
            RegisterResource(instance, MAKEINTRESOURCEW(2), MAKEINTRESOURCEW(id), language,
                             PackSurface(gdi::DecodePng(
                                 std::vector<std::uint8_t>(image.bytes, image.bytes + image.size))));
        else
            RegisterResource(instance, u"PNG", MAKEINTRESOURCEW(id), language,
                             std::vector<BYTE>(image.bytes, image.bytes + image.size));
    }
}

} // namespace

void RegisterModuleImages(HMODULE instance) {
    const LANGID neutral = MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL);
    // 2 is the number of RT_BITMAP.
    const LPCWSTR bitmap = MAKEINTRESOURCEW(2);
    // The error drawing is stored under two ids, here at 24 bits and next at 32.
    RegisterResource(instance, bitmap, MAKEINTRESOURCEW(kInvalidMarkBitmap), neutral,
                     PackArt(kError, 24, kColours));
    RegisterResource(instance, bitmap, MAKEINTRESOURCEW(kErrorIconBitmap), neutral,
                     PackArt(kError, 32, kColours));
    RegisterResource(instance, bitmap, MAKEINTRESOURCEW(kWarningIconBitmap), neutral,
                     PackArt(kWarning, 24, kColours));
    RegisterResource(instance, bitmap, MAKEINTRESOURCEW(kInfoIconBitmap), neutral,
                     PackArt(kInfo, 8, kColours));
    const LPCWSTR png = u"PNG";
    // The maker copies the pointer, not the rows; the drawings are namespace-scope constants, so
    // it stays valid after the loop's list is gone. The PNG is encoded when the maker runs, not in
    // this loop.
    for (const auto& [id, art] :
         {std::pair{kDonePng, &kDoneTick}, std::pair{kChevronPng, &kChevron},
          std::pair{kErrorPng, &kErrorDisc}, std::pair{kFollowLatestPng, &kFollowLatest}})
        RegisterResourceMaker(instance, png, MAKEINTRESOURCEW(id), neutral,
                              [rows = art] { return PackPngArt(*rows); });
    RegisterPaneImages(instance);
    RegisterDrawnImages(instance, neutral);
}

} // namespace Tarvik
