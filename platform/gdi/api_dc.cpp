// Device-context state: saving, origins, capabilities, colours and modes;
// the surface bridge and the probes behind the handles.

#include <cstdlib>
#include <limits>

#include "platform/gdi/bridge.h"
#include "platform/gdi/internal.h"
#include "platform/gdi/probe.h"

using namespace gdi;

namespace {

// Reads and changes the state held by a device context, makes contexts over surfaces, and gives
// access to the surface or display list behind a handle. Most calls go through WithDc, which turns
// the handle into a context and returns the caller's failure value when there is none. Setters go
// on to SetOrigin or SetField, which store the new value, hand back the old one and pass the
// change to Recorded for a metafile. CreatePrinterPageDC fills in capabilities and leaves the rest
// to CreateSurfaceDC.
template <class T, class F> T WithDc(HDC dc, T failure, F&& fn) {
    DeviceContext* c = DcOf(dc);
    return c ? fn(*c) : failure;
}

// The member pointer picks which origin is changed. The old one is copied out before the write, so
// previous receives the value that was in force.
BOOL SetOrigin(HDC dc, POINT DcState::*field, int x, int y, POINT* previous, MetaOp op) {
    return WithDc(dc, FALSE, [&](DeviceContext& c) {
        if (previous)
            *previous = c.State().*field;
        c.State().*field = POINT{x, y};
        Recorded(c, op, {x, y});
        return TRUE;
    });
}

BOOL GetOrigin(HDC dc, POINT DcState::*field, POINT* out) {
    return WithDc(dc, FALSE, [&](DeviceContext& c) {
        if (!out)
            return FALSE;
        *out = c.State().*field;
        return TRUE;
    });
}

// Both extents are answered as 1 by 1 whatever the context holds; the context is looked up only so
// that a bad handle fails.
BOOL UnitExtent(HDC dc, SIZE* extent) {
    return WithDc(dc, FALSE, [&](DeviceContext&) {
        if (!extent)
            return FALSE;
        *extent = SIZE{1, 1};
        return TRUE;
    });
}

// T is deduced from the member pointer, the value and the failure answer alike, so all three must
// have exactly the same type; hence UINT{0xFFFFFFFF} in SetTextAlign.
template <class T> T SetField(HDC dc, T DcState::*field, T value, T failure, MetaOp op) {
    return WithDc(dc, failure, [&](DeviceContext& c) {
        const T previous = c.State().*field;
        c.State().*field = value;
        Recorded(c, op, {static_cast<std::int32_t>(value)});
        return previous;
    });
}

template <class T> T GetField(HDC dc, T DcState::*field, T failure) {
    return WithDc(dc, failure, [&](DeviceContext& c) { return c.State().*field; });
}

} // namespace

int MulDiv(int a, int b, int c) {
    if (c == 0)
        return -1;
    // The largest product, 2^62, fits 64 bits but not an int.
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    const std::int64_t divisor = c;
    // Rounds on magnitudes, halves away from zero, and puts the sign back afterwards: MulDiv(-7,
    // 1, 2) gives (7 + 1) / 2 = 4, then -4.
    std::int64_t q = (std::llabs(product) + std::llabs(divisor) / 2) / std::llabs(divisor);
    if ((product < 0) != (divisor < 0))
        q = -q;
    // A quotient too large for an int shares the answer -1 with a zero divisor.
    if (q > std::numeric_limits<int>::max() || q < std::numeric_limits<int>::min())
        return -1;
    return static_cast<int>(q);
}

int SaveDC(HDC dc) {
    return WithDc(dc, 0, [](DeviceContext& c) {
        Recorded(c, MetaOp::SaveDc);
        return c.Save();
    });
}

BOOL RestoreDC(HDC dc, int saved) {
    return WithDc(dc, FALSE, [&](DeviceContext& c) {
        if (!c.Restore(saved))
            return FALSE;
        // Recorded only after the restore has succeeded, so a metafile keeps no restore that
        // failed here.
        Recorded(c, MetaOp::RestoreDc, {saved});
        return TRUE;
    });
}

int GetDeviceCaps(HDC dc, int index) {
    return WithDc(dc, 0, [&](DeviceContext& c) { return c.Caps().Query(index); });
}

BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous) {
    return SetOrigin(dc, &DcState::viewportOrg, x, y, previous, MetaOp::SetViewportOrg);
}
BOOL GetViewportOrgEx(HDC dc, POINT* origin) {
    return GetOrigin(dc, &DcState::viewportOrg, origin);
}
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* previous) {
    return SetOrigin(dc, &DcState::windowOrg, x, y, previous, MetaOp::SetWindowOrg);
}
BOOL GetWindowOrgEx(HDC dc, POINT* origin) {
    return GetOrigin(dc, &DcState::windowOrg, origin);
}
BOOL GetViewportExtEx(HDC dc, SIZE* extent) {
    return UnitExtent(dc, extent);
}
BOOL GetWindowExtEx(HDC dc, SIZE* extent) {
    return UnitExtent(dc, extent);
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
    return SetField(dc, &DcState::textColor, color & kRgbMask, CLR_INVALID, MetaOp::SetTextColor);
}
COLORREF GetTextColor(HDC dc) {
    return GetField(dc, &DcState::textColor, CLR_INVALID);
}
COLORREF SetBkColor(HDC dc, COLORREF color) {
    return SetField(dc, &DcState::bkColor, color & kRgbMask, CLR_INVALID, MetaOp::SetBkColor);
}
COLORREF GetBkColor(HDC dc) {
    return GetField(dc, &DcState::bkColor, CLR_INVALID);
}
COLORREF SetDCPenColor(HDC dc, COLORREF color) {
    return SetField(dc, &DcState::dcPenColor, color & kRgbMask, CLR_INVALID, MetaOp::SetDcPenColor);
}
COLORREF SetDCBrushColor(HDC dc, COLORREF color) {
    return SetField(dc, &DcState::dcBrushColor, color & kRgbMask, CLR_INVALID, MetaOp::SetDcBrushColor);
}

int SetBkMode(HDC dc, int mode) {
    // Checked here because SetField stores whatever it is given; 0 is neither mode, so it can
    // stand for failure.
    if (mode != TRANSPARENT && mode != OPAQUE)
        return 0;
    return SetField(dc, &DcState::bkMode, mode, 0, MetaOp::SetBkMode);
}
int GetBkMode(HDC dc) {
    return GetField(dc, &DcState::bkMode, 0);
}

int SetROP2(HDC dc, int rop2) {
    if (rop2 < R2_BLACK || rop2 > R2_WHITE)
        return 0;
    return SetField(dc, &DcState::rop2, rop2, 0, MetaOp::SetRop2);
}
int GetROP2(HDC dc) {
    return GetField(dc, &DcState::rop2, 0);
}

UINT SetTextAlign(HDC dc, UINT align) {
    // Zero is a valid alignment (left and top), so failure is all bits set instead.
    return SetField(dc, &DcState::textAlign, align, UINT{0xFFFFFFFF}, MetaOp::SetTextAlign);
}
UINT GetTextAlign(HDC dc) {
    return GetField(dc, &DcState::textAlign, UINT{0xFFFFFFFF});
}

BOOL GetDCOrgEx(HDC dc, POINT* origin) {
    return WithDc(dc, FALSE, [&](DeviceContext& c) {
        // Answers Origin() alone, without the device offset that DrawOnSurface adds to it.
        if (!origin)
            return FALSE;
        *origin = c.Origin();
        return TRUE;
    });
}

namespace gdi {

HDC CreateSurfaceDC(SurfaceTarget target) {
    auto dc =
        std::make_shared<DeviceContext>(DeviceContext::Kind::Surface, target.caps, std::move(target.surface),
                                        target.origin, std::move(target.clip), std::move(target.displayList));
    // Must come before the handle is given out: drawing calls dereference the selected pen and
    // brush objects directly.
    SelectDefaults(*dc);
    return static_cast<HDC>(ObjectTable::Instance().Add(std::move(dc)));
}

HDC CreatePrinterPageDC(std::shared_ptr<Surface> page, int dpi) {
    if (!page || dpi <= 0)
        return nullptr;
    DeviceCaps caps;
    caps.technology = DT_RASPRINTER;
    caps.logPixelsX = caps.logPixelsY = dpi;
    // The size is read while page is still held; the call below moves it away.
    caps.horzRes = page->Width();
    caps.vertRes = page->Height();
    return CreateSurfaceDC(SurfaceTarget{std::move(page), POINT{0, 0}, std::nullopt, caps, nullptr});
}

bool SetSurfaceDCClip(HDC dc, std::optional<Region> clip) {
    DeviceContext* c = DcOf(dc);
    if (!c || c->ContextKind() != DeviceContext::Kind::Surface)
        return false;
    c->SetSystemClip(std::move(clip));
    return true;
}

bool RecordDrawCall(HDC dc, std::string name, std::vector<std::int64_t> args, std::u16string text) {
    DeviceContext* c = DcOf(dc);
    if (!c)
        return false;
    Record(*c, std::move(name), std::move(args), std::move(text));
    return true;
}

int LiveObjectCount() {
    return ObjectTable::Instance().LiveCount();
}

const DisplayList* DisplayListOf(HDC dc) {
    DeviceContext* c = DcOf(dc);
    // Points at the log itself, not at a copy, so the pointer must not outlive it.
    return c ? &c->Log() : nullptr;
}

std::shared_ptr<Surface> SurfaceOf(HBITMAP bitmap) {
    auto b = ObjectTable::Instance().Get<BitmapObject>(bitmap, OBJ_BITMAP);
    // The caller shares ownership, so the surface stays alive for as long as the returned pointer
    // does.
    return b ? b->SurfacePtr() : nullptr;
}

std::shared_ptr<Surface> SurfaceOf(HDC dc) {
    DeviceContext* c = DcOf(dc);
    return c ? c->TargetPtr() : nullptr;
}

bool DrawOnSurface(HDC dc, std::string name, std::vector<std::int64_t> args,
                   const std::function<void(Surface&, POINT, const Region&)>& draw) {
    DeviceContext* c = DcOf(dc);
    if (!c)
        return false;
    // Comes before the surface test, so a context without a surface still passes the call on,
    // although the answer is false.
    Record(*c, std::move(name), std::move(args));
    if (!c->Target())
        return false;
    const POINT o = c->Origin();
    const POINT d = c->DeviceOffset();
    // The point is where logical (0, 0) falls on the surface: an origin of (10, 20) and an offset
    // of (3, 4) give (13, 24).
    draw(*c->Target(), POINT{o.x + d.x, o.y + d.y}, c->EffectiveClip());
    return true;
}

} // namespace gdi
