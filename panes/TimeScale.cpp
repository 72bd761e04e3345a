/*
 * Runs the lane that hosts the time labels: it measures the label font, keeps a label drawer in
 * place and prepares the device contexts the drawer paints into. The probe text's width sets the
 * drawer's overhangs, and the font's height sets the lane's. Draw takes the display flags from the
 * layout, and DrawCaption uses them to decide whether "(ms)" appears. With a cached picture the
 * caption is left to ComposeCached.
 */
#include "panes/TimeScale.h"

#include <cwchar>
#include <string>

#include "core/BinIStream.h"
#include "core/BinOStream.h"
#include "core/XOvo.h"
#include "platform/owl/TFont.h"

namespace StrevDraw {

namespace {

std::u16string U16(const wchar_t* text) {
    std::u16string out;
    for (; *text; ++text)
        out.push_back(static_cast<char16_t>(*text));
    return out;
}

constexpr DWORD kLaneStateVersion = 2;

} // namespace

TimeScale::TimeScale(LaneOwner* owner) : ChildPaneBase(owner, -1) {
    MeasureLabelWidth(nullptr);
    AddLabelDrawer();
}

TimeScale::~TimeScale() = default;

void TimeScale::MeasureLabelWidth(HDC dc) {
    // A context given for drawing takes the GUI face at 10 points; the screen takes the pane font,
    // which is larger on a Chinese or Japanese user interface.
    HDC screen = dc ? dc : CreateCompatibleDC(nullptr);
    if (dc)
        MakeGuiFont(dc, mFont, 10, false);
    else
        MakePaneFont(mFont);
    HGDIOBJ old = SelectObject(screen, mFont.font->GetHandle());
    const std::u16string probe = U16(kTimeProbeText);
    SIZE extent{};
    GetTextExtentPoint32W(screen, probe.c_str(), static_cast<int>(probe.size()), &extent);
    SelectObject(screen, old);
    // Only the context created here is deleted, and only after the old font is back in it; one
    // passed in stays the caller's.
    if (!dc)
        DeleteDC(screen);
    mProbeWidth = extent.cx;
    // The major ticks, the labels' top gap and their text.
    mHeight = static_cast<LONG>(4 * Owner()->DeviceScale()) + mFont.metrics.tmHeight + 2;
    mLabelWidth = static_cast<LONG>(extent.cx + 10 * Owner()->DeviceScale());
    // The label drawer reports half of mProbeWidth as its overhang on each side, so earlier
    // overhangs no longer hold.
    mOverhangsStale = true;
}

TimeLabelDrawer* TimeScale::LabelDrawer() const {
    return DrawerCount() ? static_cast<TimeLabelDrawer*>(DrawerAt(0)) : nullptr;
}

void TimeScale::AddLabelDrawer() {
    auto* drawer = new TimeLabelDrawer(this);
    // This reference holds the drawer through AddDrawer; after the Release it lives on the
    // references others took.
    drawer->AddRef();
    AddDrawer(0, drawer, 255);
    drawer->Release();
}

void TimeScale::SetLayout(DWORD tag, POINT origin, const RECT& rect, int leftWidth, int rightWidth, int gap) {
    ChildPaneBase::SetLayout(tag, origin, rect, leftWidth, rightWidth, gap);
    for (std::uint32_t i = 0; i < DrawerCount(); ++i)
        DrawerAt(i)->SetBounds(mTag, &mRect);
}

void TimeScale::SetDrawerSource(LONG first, IUnknown* source) {
    ChildPaneBase::SetDrawerSource(first, source);
    if (first >= 0) {
        // The drawer has to be added first, because LabelDrawer() returns null for an empty lane.
        AddLabelDrawer();
        if (source)
            LabelDrawer()->SetSource(-1, source);
    }
}

HRESULT TimeScale::RemoveDrawers(DWORD mask, ChannelPair pair) {
    ChildPaneBase::RemoveDrawers(mask, pair);
    // Keeps the lane from being left without a drawer, which would stop the axis from being drawn.
    if (DrawerCount() == 0)
        AddLabelDrawer();
    return S_OK;
}

HRESULT TimeScale::ActivateDrawers(DWORD_PTR pane, bool on) {
    ChildPaneBase::ActivateDrawers(pane, on);
    MarkDirty();
    Owner()->InvalidateLane(mRect);
    return S_OK;
}

void TimeScale::Draw(HDC dc, const LaneDrawArgs& args, std::uint8_t layerSet, int fromLayer, int toLayer) {
    // The labels are drawn into the lane's image when it is cached.
    HDC cache = CacheDc();
    HGDIOBJ oldFont = SelectObject(dc, mFont.font->GetHandle());
    // TimeLabelDrawer::Draw measures with the selected font and passes the centre of each label,
    // so both contexts need this font and alignment.
    const UINT oldAlign = SetTextAlign(dc, TA_CENTER | TA_TOP);
    HGDIOBJ oldCacheFont = cache ? SelectObject(cache, mFont.font->GetHandle()) : nullptr;
    const UINT oldCacheAlign = cache ? SetTextAlign(cache, TA_CENTER | TA_TOP) : 0;
    ChildPaneBase::Draw(dc, args, layerSet, fromLayer, toLayer);
    if (args.layout)
        mDisplayFlags = args.layout->displayFlags;
    if (!cache)
        DrawCaption(dc);
    if (cache) {
        SetTextAlign(cache, oldCacheAlign);
        SelectObject(cache, oldCacheFont);
    }
    SetTextAlign(dc, oldAlign);
    SelectObject(dc, oldFont);
}

void TimeScale::ComposeCached(HDC dc) {
    ChildPaneBase::ComposeCached(dc);
    if (!dc || !CacheDc())
        return;
    HGDIOBJ oldFont = SelectObject(dc, mFont.font->GetHandle());
    DrawCaption(dc);
    SelectObject(dc, oldFont);
}

void TimeScale::DrawCaption(HDC dc) {
    // WriteText ignores kMilliseconds for a time of day, so the caption is left out there too.
    if (!(mDisplayFlags & TimeValue::kMilliseconds) || (mDisplayFlags & 0xFF) == TimeValue::kTimeOfDay)
        return;
    if (mRect.bottom <= mRect.top)
        return;
    const std::u16string caption = u"(ms)";
    const int length = static_cast<int>(caption.size());
    const UINT align = SetTextAlign(dc, TA_LEFT | TA_TOP);
    SIZE extent{};
    GetTextExtentPoint32W(dc, caption.c_str(), length, &extent);
    const int x = mRect.right - extent.cx - 2;
    const RECT box{x - 7, mRect.top + 2, mRect.right, mRect.bottom};
    const COLORREF text = SetTextColor(dc, RGB(255, 255, 255));
    const COLORREF back = SetBkColor(dc, RGB(0, 0, 0));
    // ETO_OPAQUE fills the whole box with the black background colour, including the margin of 7
    // pixels left of the text.
    ExtTextOutW(dc, x, mRect.top + 3, ETO_OPAQUE, &box, caption.c_str(), static_cast<UINT>(length), nullptr);
    SetTextColor(dc, text);
    SetBkColor(dc, back);
    SetTextAlign(dc, align);
}

void TimeScale::LoadLaneState(Ovo::BinIStream& stream) {
    const DWORD version = stream.ReadU32();
    // Older versions are accepted and nothing further is read, matching SaveLaneState, which
    // writes the version alone. A new field has to go into both methods.
    if (version > kLaneStateVersion)
        throw XOvo(E_FAIL);
}

void TimeScale::SaveLaneState(Ovo::BinOStream& stream) {
    stream.WriteU32(kLaneStateVersion);
}

} // namespace StrevDraw
