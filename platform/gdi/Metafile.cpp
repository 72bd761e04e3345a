// Metafile contexts and the pictures they close into.

#include "platform/gdi/Metafile.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

#include "platform/gdi/MetaPdfLibrary.h"
#include "platform/gdi/MetaPlayer.h"
#include "platform/gdi/bridge.h"
#include "platform/gdi/internal.h"
#include "platform/gdi/metafile.h"
#include "platform/win32/modules.h"

namespace gdi {

namespace {

// Null for an unknown handle and for one of another type, since the table compares the type before
// casting. The returned pointer also keeps the object alive for the caller if the handle is
// removed meanwhile.
std::shared_ptr<MetafileObject> MetafileOf(HENHMETAFILE handle) {
    return ObjectTable::Instance().Get<MetafileObject>(handle, OBJ_ENHMETAFILE);
}

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
LONG Rounded(double v) {
    return static_cast<LONG>(std::lround(v));
}

} // namespace

// The record sits in the recorder's vector, so the returned pointer holds only until the next
// record is added, which may move them all. Callers fill in further fields at once.
MetaRecord* Recorded(DeviceContext& dc, MetaOp op, std::initializer_list<std::int32_t> values) {
    MetaRecorder* recorder = dc.Recorder();
    if (recorder == nullptr)
        return nullptr;
    MetaRecord& record = recorder->Add(op);
    // Values beyond the record's fixed array are dropped rather than written past its end.
    std::copy(values.begin(), values.begin() + std::min(values.size(), record.v.size()), record.v.begin());
    return &record;
}

// Takes v4 to v7 and leaves v0 to v3 to the values given to Recorded. The colour source goes
// beside the fixed colour because a brush that follows the context or a system colour has no fixed
// colour worth replaying.
void PutBrush(MetaRecord& record, const BrushObject& brush) {
    record.v[4] = static_cast<std::int32_t>(brush.Style());
    record.v[5] = static_cast<std::int32_t>(brush.FixedColor());
    record.v[6] = static_cast<std::int32_t>(brush.ColorSource());
    record.v[7] = brush.SysColorIndex();
}

// Hundredths of a millimetre to pixels as the reference measures them (HORZRES pixels are
// HORZSIZE millimetres), to the nearest pixel.
RECT FramePixels(const MetafileContents& contents) {
    // With 1920 pixels over 480 mm, x is 1920 / 48000 = 0.04 pixels per unit, so a right edge at
    // 2540 (25.4 mm) lands on 101.6 and becomes 102. Each edge is rounded by itself, so frames
    // that share an edge also share its pixel.
    const DeviceCaps& caps = contents.reference;
    const double x = static_cast<double>(caps.Query(HORZRES)) / (caps.Query(HORZSIZE) * 100.0);
    const double y = static_cast<double>(caps.Query(VERTRES)) / (caps.Query(VERTSIZE) * 100.0);
    const RECT& f = contents.frame;
    return RECT{Rounded(f.left * x), Rounded(f.top * y), Rounded(f.right * x), Rounded(f.bottom * y)};
}

} // namespace gdi

using namespace gdi;

// Metafiles live in memory only: a file name is refused, and the description in the last parameter
// is ignored.
HDC CreateEnhMetaFileW(HDC reference, LPCWSTR file, const RECT* frame, LPCWSTR) {
    if (file != nullptr)
        return nullptr;
    MetafileContents contents;
    if (reference != nullptr) {
        const DeviceContext* ref = DcOf(reference);
        if (ref == nullptr)
            return nullptr;
        // The capabilities are copied, so the reference context may be deleted while the metafile
        // is still being drawn.
        contents.reference = ref->Caps();
    } else {
        contents.reference = ScreenCaps();
    }
    if (frame != nullptr) {
        contents.frame = *frame;
        contents.givenFrame = *frame;
    } else {
        // Without a frame the whole reference device is taken: 480 by 270 mm gives 48000 by 27000,
        // which FramePixels turns back into the full resolution. givenFrame stays empty, so a
        // reader can tell this frame from one the caller chose.
        contents.frame =
            RECT{0, 0, contents.reference.Query(HORZSIZE) * 100, contents.reference.Query(VERTSIZE) * 100};
    }
    // The bounds and a copy of the capabilities are taken first, because the contents are moved
    // into the recorder below and must not be read after that.
    const RECT bounds = FramePixels(contents);
    const DeviceCaps caps = contents.reference;
    auto dc =
        std::make_shared<DeviceContext>(caps, std::make_unique<MetaRecorder>(std::move(contents)), bounds);
    SelectDefaults(*dc);
    return static_cast<HDC>(ObjectTable::Instance().Add(std::move(dc)));
}

HENHMETAFILE CloseEnhMetaFile(HDC dc) {
    DeviceContext* c = DcOf(dc);
    if (c == nullptr || c->Recorder() == nullptr)
        return nullptr;
    // The records have to be taken out before DeleteDC, which drops the context that owns the
    // recorder. From here on the contents are const and can be shared between copies.
    auto contents = std::make_shared<const MetafileContents>(c->TakeRecorder()->Take());
    DeleteDC(dc);
    return static_cast<HENHMETAFILE>(ObjectTable::Instance().Add(std::make_shared<MetafileObject>(contents)));
}

BOOL DeleteEnhMetaFile(HENHMETAFILE metafile) {
    // Remove would accept a pen or a brush as well, so the type is checked first. Copies hold the
    // contents through their own pointer and outlive this handle.
    if (!MetafileOf(metafile))
        return FALSE;
    return ObjectTable::Instance().Remove(metafile) ? TRUE : FALSE;
}

HENHMETAFILE CopyEnhMetaFileW(HENHMETAFILE metafile, LPCWSTR file) {
    const auto m = MetafileOf(metafile);
    if (!m || file != nullptr)
        return nullptr;
    // Only the pointer to the contents is copied. The new handle has its own lifetime, and either
    // one can be deleted first.
    return static_cast<HENHMETAFILE>(
        ObjectTable::Instance().Add(std::make_shared<MetafileObject>(m->Shared())));
}

UINT GetEnhMetaFileHeader(HENHMETAFILE metafile, UINT size, ENHMETAHEADER* header) {
    const auto m = MetafileOf(metafile);
    if (!m)
        return 0;
    // A null header asks for the size needed; a buffer smaller than that gets nothing and 0 is
    // returned.
    if (header == nullptr)
        return sizeof(ENHMETAHEADER);
    if (size < sizeof(ENHMETAHEADER))
        return 0;
    const MetafileContents& c = m->Contents();
    // Zeroed first, so that fields not set below read as 0, and copied to the caller only once
    // complete.
    ENHMETAHEADER h{};
    h.iType = EMR_HEADER;
    h.nSize = sizeof h;
    const RECT pixels = FramePixels(c);
    // Header rectangles include their right and bottom edges, while RECT excludes them: a frame
    // 102 pixels wide from 0 is written as 0 to 101.
    h.rclBounds = RECT{pixels.left, pixels.top, pixels.right - 1, pixels.bottom - 1};
    h.rclFrame = RECT{c.frame.left, c.frame.top, c.frame.right - 1, c.frame.bottom - 1};
    h.dSignature = ENHMETA_SIGNATURE;
    h.nVersion = 0x10000;
    h.nRecords = static_cast<DWORD>(c.records.size() + 2); // with the header and the end
    // Sized from the records as held in memory, with one header's size each for the header and the
    // end record.
    h.nBytes = static_cast<DWORD>(c.records.size() * sizeof(MetaRecord) + 2 * sizeof h);
    h.szlDevice = SIZE{c.reference.horzRes, c.reference.vertRes};
    h.szlMillimeters = SIZE{c.reference.Query(HORZSIZE), c.reference.Query(VERTSIZE)};
    std::memcpy(header, &h, sizeof h);
    return sizeof h;
}

BOOL PlayEnhMetaFile(HDC dc, HENHMETAFILE metafile, const RECT* rect) {
    const auto m = MetafileOf(metafile);
    if (!m || rect == nullptr || DcOf(dc) == nullptr)
        return FALSE;
    return PlayRecords(dc, m->Contents(), *rect) ? TRUE : FALSE;
}

namespace gdi {

// The frame is rounded to whole pixels before scaling, so a frame of 102 pixels at 1.5 gives 153.
Surface RenderEnhMetaFile(HENHMETAFILE metafile, double scale) {
    const auto m = MetafileOf(metafile);
    if (!m)
        throw std::invalid_argument("not a metafile");
    const RECT frame = FramePixels(m->Contents());
    return RenderEnhMetaFile(metafile, SIZE{Rounded((frame.right - frame.left) * scale),
                                            Rounded((frame.bottom - frame.top) * scale)});
}

Surface RenderEnhMetaFile(HENHMETAFILE metafile, SIZE size) {
    const auto m = MetafileOf(metafile);
    if (!m)
        throw std::invalid_argument("not a metafile");
    // A tiny or empty frame can round to 0, so each side is kept at one pixel or more.
    const int width = std::max<int>(1, size.cx), height = std::max<int>(1, size.cy);
    auto surface = std::make_shared<Surface>(width, height, 32, 0xFFFFFF);
    HDC dc = CreateSurfaceDC(SurfaceTarget{surface});
    const RECT all{0, 0, width, height};
    PlayRecords(dc, m->Contents(), all);
    // The context goes before the pixels are returned; the local pointer keeps the surface alive
    // past it.
    DeleteDC(dc);
    return *surface;
}

std::vector<std::uint8_t> EnhMetaFilesPdf(std::span<const HENHMETAFILE> pages, std::span<const RECT> papers,
                                          const std::string& title) {
    if (pages.empty())
        throw std::invalid_argument("a PDF needs a page");
    if (!papers.empty() && papers.size() != pages.size())
        throw std::invalid_argument("a paper for each page");
    // Each page points into its metafile's contents without owning them, so the handles must stay
    // undeleted until the writer returns.
    std::vector<PdfPage> all;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const MetafileContents& c = MetafileContentsOf(pages[i]);
        // With no papers given, the page is as large as the frame, moved to the origin: a frame
        // from 1000 to 3000 gives 0 to 2000.
        const RECT frame{0, 0, c.frame.right - c.frame.left, c.frame.bottom - c.frame.top};
        all.push_back(PdfPage{&c, papers.empty() ? frame : papers[i]});
    }
    // Looked up on the first call that gets here and kept for the process. A failure is kept too,
    // so later calls throw without trying to load again.
    static const auto writer = [] {
        const HMODULE library = LoadLibraryW(TARVIK_PDF_LIBRARY_PATH);
        return library != nullptr ? reinterpret_cast<decltype(&TarvikMetafilesPdf)>(
                                        GetProcAddress(library, "TarvikMetafilesPdf"))
                                  : nullptr;
    }();
    if (writer == nullptr)
        throw std::runtime_error("the PDF writer's library cannot be loaded");
    std::vector<std::uint8_t> out;
    std::string error;
    // The writer reports failure by returning false with a message in error, which becomes the
    // exception here.
    if (!writer(all.data(), all.size(), &title, &out, &error))
        throw std::runtime_error(error);
    return out;
}

// The reference lasts only while some metafile object still holds the contents, so it must not be
// kept past the deletion of the last handle sharing them.
const MetafileContents& MetafileContentsOf(HENHMETAFILE metafile) {
    const auto m = MetafileOf(metafile);
    if (!m)
        throw std::invalid_argument("not a metafile");
    return m->Contents();
}

} // namespace gdi
