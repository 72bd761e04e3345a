// Object creation, selection, deletion and description.

#include <cstring>
#include <memory>

#include "platform/gdi/RegionObject.h"
#include "platform/gdi/bridge.h"
#include "platform/gdi/internal.h"

namespace {

using namespace gdi;

// Creates GDI objects, selects them into device contexts, and describes or deletes them by handle.
// The creating calls check their arguments, build a shared object and add it to one process-wide
// table, which returns the handle; later calls look the handle up there again. SelectObject swaps
// the object into the context's state and hands back the previous handle, after noting the choice
// when the context has a recorder. Bitmaps keep a nominal depth apart from the depth their pixels
// are stored in. Packed DIBs are decoded to a surface first and then wrapped as a bitmap object.
ObjectTable& Table() {
    return ObjectTable::Instance();
}

bool ValidDepth(UINT bpp) {
    return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
}

// Pixels are stored at 1 bit only for a true monochrome bitmap and at 32 bits otherwise, while the
// object remembers the requested planes and depth. A 4-bit bitmap thus has a 32-bit surface but
// still reports 4 to GetObjectW.
HBITMAP AddBitmap(int width, int height, int planes, int bpp) {
    auto surface = std::make_shared<Surface>(width, height, planes * bpp == 1 ? 1 : 32);
    return static_cast<HBITMAP>(Table().Add(std::make_shared<BitmapObject>(std::move(surface), planes, bpp)));
}

// Handles only 32-bit and monochrome input, so callers must rule out other depths first. The
// buffer has no length, so it must hold every row of the surface.
void CopyInitialBits(Surface& s, int bpp, const void* bits) {
    const auto* bytes = static_cast<const std::uint8_t*>(bits);
    if (bpp == 32) {
        std::memcpy(s.Pixels().data(), bytes, s.Pixels().size() * sizeof(Pixel));
        return;
    }
    // A width of 17 gives (17 + 15) / 16 * 2 = 4 bytes a row.
    const int stride =
        (s.Width() + 15) / 16 * 2; // monochrome rows are word-aligned, most significant bit first
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x) {
            // For x = 10 this reads byte 1 and shifts by 7 - 2 = 5, the third bit from the left.
            const bool white = (bytes[y * stride + x / 8] >> (7 - x % 8)) & 1;
            s.Set(x, y, white ? kRgbMask : 0);
        }
}

// Follows the GetObject convention: a null buffer asks for the size needed, a buffer that is too
// small gets nothing and returns 0, and a larger one has only sizeof(T) bytes written.
template <class T> int CopyOut(const T& value, int size, LPVOID out) {
    if (!out)
        return static_cast<int>(sizeof(T));
    if (size < static_cast<int>(sizeof(T)))
        return 0;
    std::memcpy(out, &value, sizeof(T));
    return static_cast<int>(sizeof(T));
}

// The old handle must be read before the slot is overwritten, since it is the result that lets the
// caller restore the earlier selection.
template <class T> HGDIOBJ Swap(Selected<T>& slot, HGDIOBJ handle, std::shared_ptr<T> object) {
    HGDIOBJ previous = slot.handle;
    slot = Selected<T>{handle, std::move(object)};
    return previous;
}

HGDIOBJ SelectBitmapInto(DeviceContext& dc, HGDIOBJ handle, std::shared_ptr<BitmapObject> bitmap) {
    if (dc.ContextKind() != DeviceContext::Kind::Memory)
        return nullptr;
    const bool isDefault = handle == Table().DefaultBitmap();
    // A bitmap may be in one context at a time, though selecting it again into the same one is
    // allowed. The default bitmap is exempt because every new memory context starts with it.
    if (!isDefault && bitmap->SelectedInto() && bitmap->SelectedInto() != &dc)
        return nullptr;
    HGDIOBJ previous = dc.State().bitmap.handle;
    dc.SelectBitmap(Selected<BitmapObject>{handle, std::move(bitmap)});
    // The default bitmap is shared between contexts, so it must not stay marked as owned by this
    // one.
    if (isDefault)
        dc.State().bitmap.object->SetSelectedInto(nullptr);
    return previous;
}

// A metafile context keeps the object by value: a stock object by its index.
void RecordSelection(DeviceContext& dc, HGDIOBJ handle, const GdiObject& object) {
    const int stock = Table().StockIndex(handle);
    // Stock handles are tested first, so a stock pen or brush is recorded by index and never by
    // its attributes.
    if (stock >= 0) {
        Recorded(dc, MetaOp::SelectStock, {stock});
        return;
    }
    switch (object.Type()) {
    case OBJ_PEN: {
        const auto& pen = static_cast<const PenObject&>(object);
        Recorded(dc, MetaOp::SelectPen,
                 {pen.RawStyle(), pen.Width(), static_cast<std::int32_t>(pen.Color())});
        return;
    }
    case OBJ_BRUSH: {
        const auto& brush = static_cast<const BrushObject&>(object);
        // A system colour brush is recorded by its colour index instead of a colour value, so the
        // record keeps the link to the system colour.
        if (brush.ColorSource() == BrushObject::Source::SysColor)
            Recorded(dc, MetaOp::SelectSysBrush, {brush.SysColorIndex()});
        else
            Recorded(
                dc, MetaOp::SelectBrush,
                {static_cast<std::int32_t>(brush.Style()), static_cast<std::int32_t>(brush.FixedColor())});
        return;
    }
    case OBJ_FONT:
        // Recorded can return null, and the font is attached only when there is a record to hold
        // it. The LOGFONTW is copied, so the record does not depend on the font object living on.
        if (MetaRecord* r = Recorded(dc, MetaOp::SelectFont))
            r->font = std::make_shared<LOGFONTW>(static_cast<const FontObject&>(object).Requested());
        return;
    default:
        return;
    }
}

} // namespace

HGDIOBJ GetStockObject(int index) {
    return Table().Stock(index);
}

HBRUSH GetSysColorBrush(int index) {
    if (index < 0 || index > COLOR_MENUBAR)
        return nullptr;
    return static_cast<HBRUSH>(Table().SysColorBrush(index));
}

HPEN CreatePen(int style, int width, COLORREF color) {
    // PS_USERSTYLE and PS_ALTERNATE lie above PS_INSIDEFRAME and are refused here; ExtCreatePen is
    // the way to get an alternate pen.
    if ((style & PS_STYLE_MASK) > PS_INSIDEFRAME)
        return nullptr;
    return static_cast<HPEN>(Table().Add(std::make_shared<PenObject>(style, width, color & kRgbMask)));
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD, const DWORD*) {
    const int kind = static_cast<int>(style & PS_STYLE_MASK);
    const bool geometric = (style & PS_TYPE_MASK) == PS_GEOMETRIC;
    // Only solid brushes are accepted. Cosmetic pens must be exactly one wide, and PS_ALTERNATE is
    // for cosmetic pens only. User styles are refused, which is why the two dash-array parameters
    // can go unnamed.
    if (brush == nullptr || brush->lbStyle != BS_SOLID || kind > PS_ALTERNATE || kind == PS_USERSTYLE ||
        (style & PS_TYPE_MASK) > PS_GEOMETRIC || (!geometric && width != 1) ||
        (geometric && kind == PS_ALTERNATE))
        return nullptr;
    // Only the line style and the pen type are passed on; the end cap and join bits are left out.
    const int penStyle = kind | static_cast<int>(style & PS_TYPE_MASK);
    return static_cast<HPEN>(Table().Add(
        std::make_shared<PenObject>(penStyle, static_cast<int>(width), brush->lbColor & kRgbMask)));
}

HBRUSH CreateSolidBrush(COLORREF color) {
    return static_cast<HBRUSH>(Table().Add(std::make_shared<BrushObject>(BS_SOLID, color & kRgbMask)));
}

HFONT CreateFontIndirectW(const LOGFONTW* font) {
    if (!font)
        return nullptr;
    return static_cast<HFONT>(Table().Add(std::make_shared<FontObject>(*font)));
}

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCWSTR face) {
    LOGFONTW lf{height,
                width,
                escapement,
                orientation,
                weight,
                static_cast<BYTE>(italic),
                static_cast<BYTE>(underline),
                static_cast<BYTE>(strikeOut),
                static_cast<BYTE>(charSet),
                static_cast<BYTE>(outPrecision),
                static_cast<BYTE>(clipPrecision),
                static_cast<BYTE>(quality),
                static_cast<BYTE>(pitchAndFamily),
                {}};
    // Stops at LF_FACESIZE - 1 characters, so the zero-filled array always keeps its terminator. A
    // null face leaves the name empty.
    for (int i = 0; face && face[i] && i < LF_FACESIZE - 1; ++i)
        lf.lfFaceName[i] = face[i];
    return CreateFontIndirectW(&lf);
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    if (width < 0 || height < 0 || width > Surface::kMaxSide || height > Surface::kMaxSide)
        return nullptr;
    if (planes != 1 || !ValidDepth(bitsPerPixel))
        return nullptr;
    // An empty size yields a 1 by 1 monochrome bitmap, and bits is not read. Planes and depth were
    // checked before this, so a bad depth still fails.
    if (width == 0 || height == 0)
        return AddBitmap(1, 1, 1, 1);
    // Initial bits are limited to the two layouts CopyInitialBits can read; the other depths can
    // be created only without them.
    if (bits && bitsPerPixel != 1 && bitsPerPixel != 32)
        return nullptr;
    HBITMAP h = AddBitmap(width, height, 1, static_cast<int>(bitsPerPixel));
    if (bits)
        CopyInitialBits(*Table().Get<BitmapObject>(h, OBJ_BITMAP)->SurfacePtr(),
                        static_cast<int>(bitsPerPixel), bits);
    return h;
}

// A bitmap like the one selected into a memory device context (so a memory
// context still holding its default bitmap gives a monochrome one), or like
// the device of any other context.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
    DeviceContext* c = DcOf(dc);
    if (!c || width < 0 || height < 0 || width > Surface::kMaxSide || height > Surface::kMaxSide)
        return nullptr;
    // The placeholder is monochrome whatever the context's own format is.
    if (width == 0 || height == 0)
        return AddBitmap(1, 1, 1, 1);
    if (c->ContextKind() == DeviceContext::Kind::Memory) {
        const BitmapObject& current = *c->State().bitmap.object;
        return AddBitmap(width, height, current.Planes(), current.BitsPerPixel());
    }
    return AddBitmap(width, height, c->Caps().planes, c->Caps().bitsPixel);
}

// Returns the previous handle for pens, brushes, fonts and bitmaps. For a region the result is the
// clip type cast to a handle, so it must not be selected back or deleted.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    DeviceContext* c = DcOf(dc);
    std::shared_ptr<GdiObject> o = Table().Find(object);
    if (!c || !o)
        return nullptr;
    DcState& s = c->State();
    // Recording comes before the swap. Regions are left out because they go through SelectClipRgn
    // below.
    if (c->Recorder() != nullptr && o->Type() != OBJ_REGION)
        RecordSelection(*c, object, *o);
    switch (o->Type()) {
    case OBJ_PEN:
        return Swap(s.pen, object, std::static_pointer_cast<PenObject>(o));
    case OBJ_BRUSH:
        return Swap(s.brush, object, std::static_pointer_cast<BrushObject>(o));
    case OBJ_FONT:
        return Swap(s.font, object, std::static_pointer_cast<FontObject>(o));
    case OBJ_BITMAP:
        return SelectBitmapInto(*c, object, std::static_pointer_cast<BitmapObject>(o));
    case OBJ_REGION: {
        const int type = SelectClipRgn(dc, static_cast<HRGN>(object));
        return reinterpret_cast<HGDIOBJ>(static_cast<std::uintptr_t>(type));
    }
    default:
        return nullptr;
    }
}

// Stock objects stay: deleting one succeeds and does nothing.
BOOL DeleteObject(HGDIOBJ object) {
    if (Table().IsStock(object))
        return TRUE;
    return Table().Remove(object) ? TRUE : FALSE;
}

int GetObjectW(HGDIOBJ object, int size, LPVOID out) {
    std::shared_ptr<GdiObject> o = Table().Find(object);
    if (!o)
        return 0;
    switch (o->Type()) {
    case OBJ_PEN:
        return CopyOut(static_cast<const PenObject&>(*o).Describe(), size, out);
    case OBJ_BRUSH: {
        const auto& b = static_cast<const BrushObject&>(*o);
        return CopyOut(LOGBRUSH{b.Style(), b.FixedColor(), 0}, size, out);
    }
    case OBJ_FONT:
        return CopyOut(static_cast<FontObject&>(*o).Requested(), size, out);
    case OBJ_BITMAP: {
        const auto& b = static_cast<const BitmapObject&>(*o);
        const Surface& s = *b.SurfacePtr();
        // Computed from the nominal depth, not from the stored surface, with rows padded to 16
        // bits: 10 pixels at 24 bits give (240 + 15) / 16 * 2 = 30 bytes.
        const LONG widthBytes = (s.Width() * b.BitsPerPixel() + 15) / 16 * 2;
        BITMAP bm{0,
                  s.Width(),
                  s.Height(),
                  widthBytes,
                  static_cast<WORD>(b.Planes()),
                  static_cast<WORD>(b.BitsPerPixel()),
                  nullptr};
        return CopyOut(bm, size, out);
    }
    default:
        return 0;
    }
}

DWORD GetObjectType(HGDIOBJ object) {
    std::shared_ptr<GdiObject> o = Table().Find(object);
    return o ? o->Type() : 0;
}

// A null reference means the screen, but a non-null handle that is not a device context fails
// instead of falling back to it.
HDC CreateCompatibleDC(HDC reference) {
    const DeviceContext* ref = nullptr;
    if (reference) {
        ref = DcOf(reference);
        if (!ref)
            return nullptr;
    }
    auto dc = std::make_shared<DeviceContext>(DeviceContext::Kind::Memory, ref ? ref->Caps() : ScreenCaps(),
                                              nullptr, POINT{0, 0}, std::nullopt, nullptr);
    SelectDefaults(*dc);
    dc->SelectBitmap(
        {Table().DefaultBitmap(), Table().Get<BitmapObject>(Table().DefaultBitmap(), OBJ_BITMAP)});
    // Clears the owner for the same reason as in SelectBitmapInto: otherwise the shared default
    // bitmap would look taken by this context.
    dc->State().bitmap.object->SetSelectedInto(nullptr);
    return static_cast<HDC>(Table().Add(std::move(dc)));
}

BOOL DeleteDC(HDC dc) {
    return Table().RemoveDc(dc) ? TRUE : FALSE;
}

namespace gdi {

// Wraps the surface without copying its pixels, so anyone else holding the shared pointer sees
// what is drawn into the bitmap. The depth given is only the one reported.
HBITMAP CreateBitmapOver(std::shared_ptr<Surface> surface, int bitsPerPixel) {
    if (!surface)
        return nullptr;
    return static_cast<HBITMAP>(
        Table().Add(std::make_shared<BitmapObject>(std::move(surface), 1, bitsPerPixel)));
}

namespace {

// Colour-table entry i as a pixel; black past the table.
Pixel PaletteEntry(const BYTE* table, std::size_t entries, std::size_t i) {
    if (i >= entries)
        return 0;
    const BYTE* q = table + 4 * i;
    // Table entries are stored blue, green, red, then an unused byte: 10 20 30 00 in hex becomes
    // 0x302010.
    return (Pixel{q[2]} << 16) | (Pixel{q[1]} << 8) | q[0];
}

} // namespace

HBITMAP CreateBitmapFromPackedDib(const BYTE* bytes, std::size_t size) {
    int bpp = 0;
    std::optional<Surface> s = DecodePackedDib(bytes, size, &bpp);
    if (!s)
        return nullptr;
    // The decoder sets alpha to 0xFF for 4, 8 and 24 bits, which is cleared here; 32-bit pixels
    // keep the alpha from the data.
    if (bpp != 32) // GDI's own pixels carry alpha 0
        for (Pixel& p : s->Pixels())
            p &= kRgbMask;
    return CreateBitmapOver(std::make_shared<Surface>(std::move(*s)), bpp);
}

// Expects header, colour table and rows in one block, and checks all sizes against the block
// before reading past the header. The depth is written only on success.
std::optional<Surface> DecodePackedDib(const BYTE* bytes, std::size_t size, int* bitsPerPixel) {
    if (!bytes || size < sizeof(BITMAPINFOHEADER))
        return std::nullopt;
    BITMAPINFOHEADER h;
    // Copied out because the bytes need not be aligned for the structure.
    std::memcpy(&h, bytes, sizeof h);
    const int bpp = h.biBitCount;
    // Widened before negating, since the lowest 32-bit value has no positive counterpart in 32
    // bits.
    const std::int64_t height = h.biHeight < 0 ? -std::int64_t{h.biHeight} : h.biHeight;
    if (h.biSize < sizeof h || h.biSize > size || h.biCompression != BI_RGB || h.biPlanes != 1 ||
        h.biWidth <= 0 || height == 0 || h.biWidth > Surface::kMaxSide || height > Surface::kMaxSide ||
        (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32))
        return std::nullopt;
    // A zero biClrUsed means a full table, such as 256 entries at 8 bits.
    const std::size_t entries = bpp <= 8 ? (h.biClrUsed ? h.biClrUsed : std::size_t{1} << bpp) : 0;
    // Rows are padded to 32 bits: 5 pixels at 24 bits give (120 + 31) / 32 * 4 = 16 bytes.
    const std::size_t stride = (static_cast<std::size_t>(h.biWidth) * bpp + 31) / 32 * 4;
    const std::size_t bitsAt = h.biSize + 4 * entries;
    // Dividing the remaining bytes by the stride avoids a product that could overflow; the stride
    // is never zero because the width is positive.
    if (entries > 256 || bitsAt > size || (size - bitsAt) / stride < static_cast<std::size_t>(height))
        return std::nullopt;
    const BYTE* table = bytes + h.biSize;
    Surface surface(h.biWidth, static_cast<int>(height), bpp == 1 ? 1 : 32);
    for (std::int64_t row = 0; row < height; ++row) {
        const BYTE* line = bytes + bitsAt + static_cast<std::size_t>(row) * stride;
        // A positive height means the rows run bottom-up: with height 3, row 0 lands on y = 2.
        const int y = static_cast<int>(h.biHeight < 0 ? row : height - 1 - row);
        for (int x = 0; x < h.biWidth; ++x) {
            Pixel p = 0;
            if (bpp == 32)
                p = (Pixel{line[4 * x + 3]} << 24) | (Pixel{line[4 * x + 2]} << 16) |
                    (Pixel{line[4 * x + 1]} << 8) | line[4 * x];
            else if (bpp == 24)
                p = (Pixel{line[3 * x + 2]} << 16) | (Pixel{line[3 * x + 1]} << 8) | line[3 * x];
            else {
                const std::size_t bit = static_cast<std::size_t>(x) * bpp;
                // At 4 bits, x = 3 starts at bit 12, so byte 1 is shifted by 8 - 4 - 4 = 0 and
                // masked with 15, giving the low half.
                const unsigned index = (line[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
                p = PaletteEntry(table, entries, index);
            }
            // The depths without alpha of their own are made opaque, except monochrome, whose
            // surface stores a single bit.
            surface.Set(x, y, bpp == 1 || bpp == 32 ? p : p | 0xFF000000u);
        }
    }
    if (bitsPerPixel)
        *bitsPerPixel = bpp;
    return surface;
}

} // namespace gdi
