#pragma once
// The module's pictures: bitmap resources drawn here as character art and
// packed as device-independent bitmaps of the depth each one has.
//
//   201 the mark of invalid settings (the error icon), 12 x 12, 24 bits;
//   206 error icon, 12 x 12, 32 bits per pixel; 207 warning icon, 12 x 12,
//   24 bits; 208 information icon, 14 x 15, 8 bits with a colour table.
//
// In each the top-left pixel is the colour treated as transparent: pure green
// in 201, 206 and 207, light grey (192, 192, 192) in 208.
//
// The pictures of resources/images (drawn by its make-images script) are
// registered too: bitmaps 24 bits deep, their top-left pixel light grey (192,
// 192, 192) the transparent colour: 126 the arrow of the selection buttons
// and between sampled and known values (9 x 9), 135 analyse now, 136 the
// analysis manager, 137 start the control software, 138 the detector settings
// (16 x 16 each), 1002 help (15 x 15); PNG 192 and 193, the workflow panel's
// close mark and the same under the pointer (12 x 12); PNG 112 analyse, 114
// settings, 115 haemodynamics table, 116 a view of the analysis, 117 loop view,
// 120 the relation plots, the pictures of the module's menu items (16 x 16).

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/win32/types.h"

namespace Tarvik {

inline constexpr WORD kInvalidMarkBitmap = 201;
inline constexpr WORD kErrorIconBitmap = 206;
inline constexpr WORD kWarningIconBitmap = 207;
inline constexpr WORD kInfoIconBitmap = 208;
// PNG resources ("PNG"), 32 bits with alpha: the snap toolbar's follow-the-
// newest-row symbol (16 x 16) and the accordion's done tick, down chevron and
// error disc (13 x 13 each).
inline constexpr WORD kFollowLatestPng = 1005;
inline constexpr WORD kDonePng = 6020;
inline constexpr WORD kChevronPng = 6021;
inline constexpr WORD kErrorPng = 6022;
inline constexpr WORD kSelectionArrowBitmap = 126;
inline constexpr WORD kHelpGlyphBitmap = 1002;
inline constexpr WORD kCloseMarkPng = 192;
inline constexpr WORD kCloseMarkHotPng = 193;

struct ArtColour {
    char key;
    COLORREF colour;
};

// A packed DIB (BITMAPINFOHEADER, colour table for 8 bits, bottom-up rows)
// of rows of characters, each character a colour of the palette.
std::vector<BYTE> PackArt(const std::vector<std::string_view>& rows, int bitsPerPixel,
                          const std::vector<ArtColour>& palette);

// A PNG (32 bits with alpha) of rows of characters: '.' is transparent, every
// other character the opaque colour the palette gives it.
std::vector<BYTE> PackPngArt(const std::vector<std::string_view>& rows,
                             const std::vector<ArtColour>& palette);

void RegisterModuleImages(HMODULE instance);
// The recording panes' button pictures (PaneImages.h).
void RegisterPaneImages(HMODULE instance);

} // namespace Tarvik
