/*
 * Holds one display-list switch and limit for the whole process, with helpers that drawing calls
 * share. Record returns at once while the switch is off; otherwise it copies the context's current
 * pen, brush, font, colours and clip into a DrawCall and appends it to that context's log. It
 * resolves colours through PenColor and BrushColor, and relies on objects such as those
 * SelectDefaults puts in place, since it dereferences them unchecked.
 */
#include "platform/gdi/internal.h"
#include "platform/gdi/probe.h"
#include "platform/gdi/saturate.h"

#include <atomic>

namespace gdi {

namespace {

std::atomic<bool> gKeepLists{false};
std::atomic<std::size_t> gListLimit{kDisplayListLimit};

} // namespace

// The limit is stored before the flag, so a thread that sees lists newly switched on does not
// still use the older limit.
void KeepDisplayLists(bool on, std::size_t limit) {
    gListLimit = limit;
    gKeepLists = on;
}

bool DisplayListsKept() {
    return gKeepLists;
}

KeptDisplayLists::KeptDisplayLists(std::size_t limit) : mWasOn(gKeepLists), mWasLimit(gListLimit) {
    KeepDisplayLists(true, limit);
}

KeptDisplayLists::~KeptDisplayLists() {
    KeepDisplayLists(mWasOn, mWasLimit);
}

void SelectDefaults(DeviceContext& dc) {
    ObjectTable& t = ObjectTable::Instance();
    DcState& s = dc.State();
    s.pen = {t.Stock(BLACK_PEN), t.Get<PenObject>(t.Stock(BLACK_PEN), OBJ_PEN)};
    s.brush = {t.Stock(WHITE_BRUSH), t.Get<BrushObject>(t.Stock(WHITE_BRUSH), OBJ_BRUSH)};
    s.font = {t.Stock(SYSTEM_FONT), t.Get<FontObject>(t.Stock(SYSTEM_FONT), OBJ_FONT)};
}

COLORREF PenColor(const DeviceContext& dc) {
    const PenObject& pen = *dc.State().pen.object;
    return pen.IsDcPen() ? dc.State().dcPenColor : pen.Color();
}

COLORREF BrushColor(const DeviceContext& dc, const BrushObject& brush) {
    switch (brush.ColorSource()) {
    case BrushObject::Source::DcBrush:
        return dc.State().dcBrushColor;
    case BrushObject::Source::SysColor:
        return GetSysColor(brush.SysColorIndex());
    default:
        return brush.FixedColor();
    }
}

void Record(DeviceContext& dc, std::string name, std::vector<std::int64_t> args, std::u16string text,
            const BrushObject* brush) {
    if (!gKeepLists)
        return;
    const DcState& s = dc.State();
    DrawCall call;
    call.name = std::move(name);
    call.args = std::move(args);
    call.text = std::move(text);
    call.penColor = PenColor(dc);
    call.penStyle = s.pen.object->Style();
    call.penWidth = s.pen.object->Width();
    // A brush passed by the caller replaces the selected one for both the colour and the null
    // flag.
    const BrushObject& b = brush ? *brush : *s.brush.object;
    call.brushColor = BrushColor(dc, b);
    call.brushNull = b.IsNull();
    call.textColor = s.textColor;
    call.bkColor = s.bkColor;
    call.bkMode = s.bkMode;
    call.rop2 = s.rop2;
    call.fontFace = s.font.object->Requested().lfFaceName;
    call.fontHeight = s.font.object->Requested().lfHeight;
    call.fontWeight = s.font.object->Requested().lfWeight;
    call.deviceOffset = dc.DeviceOffset();

    const POINT o = dc.Origin();
    // Moves the clip bounds back by the origin, negated in 64 bits so that the lowest LONG cannot
    // overflow: with origin x 10, a left edge of 15 is stored as 5.
    call.clipBox = Shifted(dc.EffectiveClip().Bounds(), -std::int64_t{o.x}, -std::int64_t{o.y});
    dc.Log().Add(std::move(call), gListLimit);
}

std::u16string_view TextArg(LPCWSTR text, int count) {
    if (!text)
        return {};
    // The view borrows the caller's characters and must not outlive them.
    return count < 0 ? std::u16string_view(text) : std::u16string_view(text, static_cast<std::size_t>(count));
}

} // namespace gdi
