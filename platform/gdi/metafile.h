#pragma once
// Enhanced metafiles. A metafile context records the drawing calls made on it
// with GDI's record semantics: coordinates as the caller gives them, the
// objects a call uses by their values at the time (a pen selected, drawn
// with and deleted stays in the picture as it was), the context's state
// changes in order. It answers as its reference device does (capabilities,
// text metrics, clip box) and draws nowhere. Closed, the picture plays back
// into any device context, mapped onto a rectangle: onto the frame's own size
// in pixels it draws exactly what the calls drew on the reference device;
// scaled, every coordinate, pen width and font height is scaled. It also turns
// into SVG and PDF, for figures that leave the program.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/gdi/handles.h"
#include "platform/win32/types.h"

// What GetEnhMetaFileHeader gives: the frame (hundredths of a millimetre), the
// same in pixels of the reference device, and the reference device's size.
struct ENHMETAHEADER {
    DWORD iType;      // EMR_HEADER (1)
    DWORD nSize;      // of this record
    RECT rclBounds;   // the frame in device pixels, right and bottom inclusive
    RECT rclFrame;    // 0.01 mm, right and bottom inclusive
    DWORD dSignature; // ENHMETA_SIGNATURE
    DWORD nVersion;
    DWORD nBytes;
    DWORD nRecords;
    WORD nHandles;
    WORD sReserved;
    DWORD nDescription;
    DWORD offDescription;
    DWORD nPalEntries;
    SIZE szlDevice;      // the reference device's pixels
    SIZE szlMillimeters; // and millimetres
};

inline constexpr DWORD EMR_HEADER = 1;
inline constexpr DWORD ENHMETA_SIGNATURE = 0x464D4520;
inline constexpr UINT CF_ENHMETAFILE = 14;

// frame: the picture's rectangle in 0.01 mm on the reference device (its top
// left is the picture's origin); null takes the whole reference device.
// reference: null for the screen. file must be null: pictures stay in memory.
HDC CreateEnhMetaFileW(HDC reference, LPCWSTR file, const RECT* frame, LPCWSTR description);
// Deletes the context; the picture, or null for a context that is not a metafile's.
HENHMETAFILE CloseEnhMetaFile(HDC dc);
BOOL DeleteEnhMetaFile(HENHMETAFILE metafile);
// A second handle on the same picture (file must be null).
HENHMETAFILE CopyEnhMetaFileW(HENHMETAFILE metafile, LPCWSTR file);
// Without a header to fill, the size one needs; 0 for an unknown handle.
UINT GetEnhMetaFileHeader(HENHMETAFILE metafile, UINT size, ENHMETAHEADER* header);
// Draws the picture with its frame mapped onto rect (logical coordinates of
// dc). The context's state and clip are as they were afterwards; its clip
// also bounds the picture's own.
BOOL PlayEnhMetaFile(HDC dc, HENHMETAFILE metafile, const RECT* rect);

namespace gdi {

class Surface;

// The picture drawn on white at its frame's size in reference pixels times scale.
Surface RenderEnhMetaFile(HENHMETAFILE metafile, double scale = 1.0);
// The picture drawn on white with its frame mapped onto size pixels (at least 1 each way).
Surface RenderEnhMetaFile(HENHMETAFILE metafile, SIZE size);
// The picture as an SVG document (UTF-8): its size the frame's in millimetres,
// its user units the reference device's pixels; text as text, in the family
// the pinned faces carry. Throws std::invalid_argument for an unknown handle.
std::string EnhMetaFileSvg(HENHMETAFILE metafile);
// Pictures as the pages of a PDF document; text as text in the embedded pinned
// faces. Each page is the size of its picture's frame, or, when papers are
// given (one a page), the paper's: a rectangle in hundredths of a millimetre
// around the frame, from the frame's top left (margins before it negative).
// title (UTF-8) becomes the document's. Throws std::invalid_argument for an
// unknown handle, no page or papers that do not match the pages, and
// std::runtime_error when the document cannot be made.
std::vector<std::uint8_t> EnhMetaFilesPdf(std::span<const HENHMETAFILE> pages,
                                          std::span<const RECT> papers = {}, const std::string& title = {});

} // namespace gdi
