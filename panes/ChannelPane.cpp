/*
 * Runs one lane of a data pane: it creates the lane's scale strips, observes them, and hands the
 * left strip's transform to the drawers. AttachScales makes the strips, SetLayout places them, and
 * DetachScales must take the observer off before the lane goes away. New ranges reach a strip
 * through SetScaleRange or ApplyScaleRange; the drawers follow in RescaleDrawers, which scaling
 * changes, layout and invalidation all call. UpdateChannelInfo fetches name, unit and limits from
 * the record source and gives the left axis its first range. Either strip may be null at any time.
 */
#include "panes/ChannelPane.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/BinIStream.h"
#include "core/BinOStream.h"
#include "core/XOvo.h"
#include "panes/DataPane.h"
#include "panes/DrawerBase.h"
#include "platform/vantrel/IRecordData.h"
#include "platform/vantrel/IRecordSource.h"
#include "plot/HostGraphService.h"

namespace StrevDraw {

namespace {

constexpr HRESULT kLaneStateTooNew = static_cast<HRESULT>(0xA0048205u);
// Strip ids: a base, four a lane, the side in the low two bits.
constexpr DWORD kStripIdBase = 0x7F00;

bool Prefixed(DWORD code) {
    return code != 0 && code != 1 && code != 8;
}

// Gives an empty pointer when there is no source, no data object or no IRecordData on it, so
// callers need a single test.
ComPtr<IRecordData> DataOf(IRecordSource* source) {
    ComPtr<IUnknown> object;
    if (!source || source->GetDataObject(object.Put()) != S_OK)
        return {};
    return object.Query<IRecordData>(IID_IRecordData);
}

// Takes ownership of text: it is copied by its stored length, which keeps embedded nulls, and then
// freed. Null gives an empty string.
std::u16string TakeText(BSTR text) {
    std::u16string out = text ? std::u16string(text, SysStringLen(text)) : std::u16string();
    SysFreeString(text);
    return out;
}

} // namespace

ChannelPane::ChannelPane(DataPane& owner, LONG lane, DWORD stripFlags, DWORD styleFlags)
    : ChildPaneBase(&owner, lane), mPane(owner), mStripFlags(stripFlags), mStyleFlags(styleFlags) {}

ChannelPane::~ChannelPane() {
    DetachScales();
}

HRESULT ChannelPane::OnBeginDrag(DWORD, DWORD) {
    mPane.SetSecondDisplayFlag(true);
    return S_OK;
}

HRESULT ChannelPane::OnEndDrag(DWORD value, DWORD) {
    mPane.SetSecondDisplayFlag(false);
    PaneNoticeArgs notice{PaneNotice::ScaleChanged};
    notice.lane = mLane;
    notice.side = SideOf(value);
    // Strip answers the left strip for every side but 2, so side 0 or 3 also yields the left one.
    notice.object = Strip(notice.side);
    mPane.Notify(notice);
    return S_OK;
}

HRESULT ChannelPane::OnScalingChanged(DWORD value, DWORD, DWORD) {
    // Drawers draw at the left axis' scaling; a change of the right one only repaints.
    if (SideOf(value) == 1)
        RescaleDrawers();
    else
        mPane.InvalidateLane(mRect);
    return S_OK;
}

// Reads the left strip's transform once and offers it to each drawer. Only S_OK from a drawer
// counts as a change, so nothing is repainted when none took it. Without a left strip or a
// transform the drawers keep the scaling they have.
void ChannelPane::RescaleDrawers() {
    if (!mLeftStrip)
        return;
    ScalePair transform;
    if (mLeftStrip->GetTransform(&transform) != S_OK)
        return;
    const double scale[2] = {transform.first, transform.second};
    bool changed = false;
    // The count is read again each time: a lane may lose its drawers meanwhile.
    for (std::uint32_t i = 0; i < DrawerCount(); ++i) {
        if (DrawerAt(i)->SetViewRect(reinterpret_cast<DWORD_PTR>(&mPane), 1, scale, mLeftStrip.Get()) == S_OK)
            changed = true;
    }
    // Each drawer that took the scaling asked for its layer to be redrawn.
    if (!changed)
        return;
    if (mPane.TakeNewRecordFlag())
        mPane.MarkAllLanesDirty();
    mPane.InvalidateLane(mRect);
}

// Either the callback or the notice announces the request, not both. This happens before the side
// is checked, so an id with side 0 or 3 is still announced and then answers E_FAIL.
HRESULT ChannelPane::OnAutoScale(DWORD value) {
    const LONG side = SideOf(value);
    const ChannelPair channel = mPane.LaneToChannel(mLane);
    if (mPane.autoScaleCallback) {
        mPane.autoScaleCallback(side, channel);
    } else {
        PaneNoticeArgs notice{PaneNotice::AutoScale};
        notice.lane = mLane;
        notice.channel = channel;
        notice.side = side;
        mPane.Notify(notice);
    }
    if (side != 1 && side != 2)
        return E_FAIL;
    double low = 0.0, high = 0.0;
    if (GetDataRange(side, low, high, nullptr) != S_OK)
        return S_FALSE;
    // A flat trace still gets a span to show it in.
    const double margin = high > low ? (high - low) * 0.05 : std::max(std::fabs(low) * 0.05, 1.0);
    // Data from 2 to 12 get a margin of 0.5 and show as 1.5 to 12.5. A flat trace at 40 gets 2, so
    // 38 to 42; one at 0 gets the minimum of 1, so -1 to 1.
    return SetScaleRange(side, low - margin, high + margin);
}

// The first trace drawer that can name its channel wins; later ones are not looked at.
ChannelPair ChannelPane::ShownChannel() const {
    for (std::uint32_t i = 0; i < DrawerCount(); ++i) {
        DWORD kind = 0;
        ChannelPair channel;
        if (DrawerAt(i)->GetKind(&kind) == S_OK && kind == kTraceKind &&
            DrawerAt(i)->GetChannel(&channel) == S_OK)
            return channel;
    }
    return mPane.LaneToChannel(mLane);
}

// The side is not used: both sides get the range of the same shown channel. unscaled is written
// before anything can fail, so it is valid whatever the result.
HRESULT ChannelPane::GetDataRange(LONG, double& low, double& high, bool* unscaled) {
    if (unscaled)
        *unscaled = mSourceWord == 0;
    HostTickPosition start{}, end{};
    const HRESULT visible = mPane.GetVisibleRange(&start, &end);
    if (FAILED(visible))
        return visible;
    const ComPtr<IRecordData> data = DataOf(mPane.RecordSource());
    const ChannelPair channel = ShownChannel();
    if (!data || channel.mChannel < 0)
        return S_FALSE;
    // The columns are clipped to the data: a view from column -20 to 500 over 300 columns of data
    // asks for 0 to 300.
    const LONGLONG from = std::max<LONGLONG>(mPane.ColumnAt(mPane.HorizontalMargin()), 0);
    const LONGLONG to = std::min(mPane.RightEdgeColumn(), mPane.DataLength());
    return data->GetRange(channel.mSelector, channel.mChannel, from, to, &low, &high) == S_OK ? S_OK
                                                                                              : S_FALSE;
}

void ChannelPane::SetLayout(DWORD tag, POINT origin, const RECT& rect, int leftWidth, int rightWidth,
                            int gap) {
    // The base call comes first because the drawers' bounds and PlaceStrips depend on the new tag,
    // origin and rectangle. Rescaling comes last, so that the drawers get the transform the strip
    // has at its new size.
    ChildPaneBase::SetLayout(tag, origin, rect, leftWidth, rightWidth, gap);
    mLeftWidth = leftWidth;
    mRightWidth = rightWidth;
    mGap = gap;
    for (std::uint32_t i = 0; i < DrawerCount(); ++i)
        DrawerAt(i)->SetBounds(mTag, &mRect);
    PlaceStrips();
    RescaleDrawers();
}

// The strips are placed in the parent window's coordinates, so mOrigin is added to the lane's
// rectangle. With origin (60, 10), a lane 400 wide from row 100 to 200, widths of 58 and a gap of
// 3, the left strip spans x 2 to 60, the right one 466 to 524, both y 110 to 210, or 108 to 212
// with the overhang. A fixed left strip is not moved.
void ChannelPane::PlaceStrips() {
    const LONG extra = (mStyleFlags & kStripsOverhang) ? 2 : 0;
    const LONG top = mOrigin.y + mRect.top - extra, bottom = mOrigin.y + mRect.bottom + extra;
    if (mLeftStrip && !(mStripFlags & kLeftStripFixed)) {
        const RECT left{mOrigin.x - mLeftWidth, top, mOrigin.x, bottom};
        mLeftStrip->SetRect(&left);
    }
    if (mRightStrip) {
        const LONG x = mOrigin.x + (mRect.right - mRect.left) + 2 * mGap;
        const RECT right{x, top, x + mRightWidth, bottom};
        mRightStrip->SetRect(&right);
    }
}

HRESULT ChannelPane::InvalidateDrawers(DWORD what) {
    // Each strip's range goes to the drawers again before they are invalidated.
    RescaleDrawers();
    return ChildPaneBase::InvalidateDrawers(what);
}

void ChannelPane::LoadLaneState(Ovo::BinIStream& stream) {
    const DWORD version = stream.ReadU32();
    if (version > kChannelLaneStateVersion)
        throw XOvo(kLaneStateTooNew);
    if (version != 2)
        return;
    // The ranges are read only to move the stream past them; skipping this would leave the next
    // reader in the middle of the record. Each side has a 2-byte flag and, if that is set, two
    // 8-byte values, so a version 2 record takes 8 to 40 bytes with its version word.
    for (int side = 0; side < 2; ++side) {
        WORD present = 0;
        stream.Read2(&present);
        double low = 0.0, high = 0.0;
        if (present) {
            stream.Read8(&low);
            stream.Read8(&high);
        }
    }
}

void ChannelPane::SaveLaneState(Ovo::BinOStream& stream) {
    stream.WriteU32(kChannelLaneStateVersion);
}

// The copy adds a reference and Detach leaves it to the caller, who must release it. A lane
// without this strip answers S_OK with null.
HRESULT ChannelPane::GetLeftStrip(LONG, IScaleStrip** strip) {
    if (!strip)
        return E_POINTER;
    *strip = ComPtr<IScaleStrip>(mLeftStrip).Detach();
    return S_OK;
}

HRESULT ChannelPane::GetRightStrip(LONG, IScaleStrip** strip) {
    if (!strip)
        return E_POINTER;
    *strip = ComPtr<IScaleStrip>(mRightStrip).Detach();
    return S_OK;
}

// The owner and value are remembered even when there is no service or window; no strips are made
// then, and calling again later can still make them.
void ChannelPane::AttachScales(HWND owner, DWORD value) {
    mScaleOwner = owner;
    mScaleValue = value;
    IGraphService* service = ZOzuve1::GetHostGraphService();
    if (!service || !owner)
        return;
    const auto make = [&](LONG side, ComPtr<IScaleStrip>& strip) {
        // Lane 3, side 2 gives 0x7F00 + 12 + 2 = 0x7F0E. The base is a multiple of four, so SideOf
        // gets the side back from the low two bits when the strip reports with this id.
        const DWORD id = kStripIdBase + static_cast<DWORD>(mLane) * 4 + static_cast<DWORD>(side);
        if (service->CreateScaleStrip(owner, kStripKindY, id, value, 0, strip.Put()) == S_OK && strip)
            strip->AddObserver(this);
    };
    if (mStripFlags & kLeftStrip) {
        make(1, mLeftStrip);
        mAxisLabels = mLeftStrip.Query<IScaleStripTicks>(IID_IScaleStripTicks);
    }
    if (mStripFlags & kRightStrip)
        make(2, mRightStrip);
    ShowTitle();
    PlaceStrips();
}

void ChannelPane::DetachScales() {
    // The strips hold this lane as their observer: it lets them go before they let it go.
    if (mLeftStrip)
        mLeftStrip->RemoveObserver(this);
    if (mRightStrip)
        mRightStrip->RemoveObserver(this);
    mAxisLabels.Reset();
    mLeftStrip.Reset();
    mRightStrip.Reset();
}

std::u16string ChannelPane::GetChannelText() const {
    const ComPtr<IRecordData> data = DataOf(mPane.RecordSource());
    const ChannelPair channel = ShownChannel();
    BSTR text = nullptr;
    if (!data || data->GetChannelText(channel.mChannel, channel.mSelector, 0, &text) != S_OK)
        return {};
    return TakeText(text);
}

std::u16string ChannelPane::ReadoutText() const {
    const ComPtr<IRecordData> data = DataOf(mPane.RecordSource());
    const ChannelPair channel = ShownChannel();
    // The read-out is the sample at the right edge's column; the data answer by column.
    const LONGLONG column = std::max<LONGLONG>(mPane.RightEdgeColumn() - 1, 0);
    double value = 0.0;
    // mReadout only decides whether there is a read-out at all; the column asked for comes from
    // the right edge.
    if (mReadout == kNoReadout || !data || channel.mChannel < 0 ||
        data->QueryValue(channel.mSelector, column, channel.mChannel, &value) != S_OK ||
        !std::isfinite(value))
        return {};
    char digits[32];
    // Four significant digits are kept: 123456 becomes 1.235e+05.
    std::snprintf(digits, sizeof digits, "%.4g", value);
    std::u16string text(digits, digits + std::strlen(digits));
    if (!mUnit.empty())
        text += u" " + mUnit;
    return text;
}

void ChannelPane::DrawLabel(HDC dc, LONG, bool live) {
    if (!dc || mRect.bottom <= mRect.top)
        return;
    if (mPane.DrawsForOutput()) {
        // The strips lie in the parent's coordinates, the lanes in the pane window's.
        POINT old{};
        SetViewportOrgEx(dc, 0, 0, &old);
        // Shifting the origin back by mOrigin turns parent coordinates into the pane's: with
        // mOrigin.x at 60, a strip at x 2 lands 58 pixels left of the old origin. The old origin
        // is restored afterwards, because the read-out below is placed in pane coordinates.
        SetViewportOrgEx(dc, old.x - mOrigin.x, old.y - mOrigin.y, nullptr);
        for (IScaleStrip* strip : {mLeftStrip.Get(), mRightStrip.Get()})
            if (strip)
                strip->Draw(dc, nullptr, VARIANT_FALSE);
        SetViewportOrgEx(dc, old.x, old.y, nullptr);
    }
    const std::u16string text = live ? ReadoutText() : std::u16string();
    if (text.empty())
        return;
    const HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    const UINT oldAlign = SetTextAlign(dc, TA_RIGHT | TA_TOP);
    const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
    const COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255));
    const int oldMode = SetBkMode(dc, OPAQUE);
    // With TA_RIGHT the x given is the text's right end, so it stops 3 pixels inside the lane
    // whatever its length.
    TextOutW(dc, mRect.right - 3, mRect.top + 2, text.c_str(), static_cast<int>(text.size()));
    SetBkMode(dc, oldMode);
    SetBkColor(dc, oldBack);
    SetTextColor(dc, oldText);
    SetTextAlign(dc, oldAlign);
    SelectObject(dc, oldFont);
}

// Searches the records in order and stops at the first that knows the channel. If none does, the
// name and unit are cleared, but the strip keeps its former unit because an empty one is not
// passed on.
void ChannelPane::UpdateChannelInfo(LONG firstRecord, LONG lastRecord) {
    mFoundLeft = mFoundRight = false;
    double low = 0.0, high = 1.0;
    std::u16string name, unit;
    const ComPtr<IRecordData> data = DataOf(mPane.RecordSource());
    const ChannelPair channel = ShownChannel();
    for (LONG record = firstRecord; data && channel.mChannel >= 0 && record <= lastRecord; ++record) {
        BSTR n = nullptr, u = nullptr;
        if (data->GetChannelInfo(channel.mChannel, record, &n, &u, &low, &high) == S_OK) {
            name = TakeText(n);
            unit = TakeText(u);
            mFoundLeft = true;
            break;
        }
        // A failed call may have set one of the strings already; SysFreeString accepts null for
        // the other.
        SysFreeString(n);
        SysFreeString(u);
    }
    mChannelText = name;
    mUnit = unit;
    if (mLeftStrip) {
        if (!unit.empty())
            mLeftStrip->SetUnit(unit.c_str());
        // A ScalePair used as a range carries the high end first and the low end second, here and
        // in the other range methods.
        const ScalePair limits{high, low};
        mLeftStrip->SetLimits(&limits);
        // The state bit is cleared only once a real range was found, so the first scaling waits
        // through calls that find nothing. After that the range is left alone and the user's
        // dragging survives later updates. Limits of 0 to 100 start as -5 to 105.
        if ((mState & 1) && mFoundLeft && high > low) {
            const double margin = (high - low) * 0.05;
            ApplyScaleRange(1, low - margin, high + margin, false, true);
            mState &= ~1u;
        }
    }
    if (mRightStrip)
        mRightStrip->Show(mFoundRight ? VARIANT_TRUE : VARIANT_FALSE);
    ShowTitle();
    // Two notices go out for each update, with 1 and 2 in the low bits of the mask; once the
    // channel was found these are 0x101 and 0x102.
    for (const DWORD which : {1u, 2u}) {
        PaneNoticeArgs notice{PaneNotice::ChannelInfo};
        notice.lane = mLane;
        notice.mask = which | (mFoundLeft ? 0x100u : 0u) | (mFoundRight ? 0x200u : 0u);
        notice.text = mTitle.empty() ? mChannelText : mTitle;
        mPane.Notify(notice);
    }
}

void ChannelPane::SetTitle(const std::u16string& title) {
    mTitle = title;
    ShowTitle();
}

void ChannelPane::ShowTitle() {
    if (!mLeftStrip)
        return;
    const std::u16string& shown = mTitle.empty() ? mChannelText : mTitle;
    mLeftStrip->SetOriginAndTitle(nullptr, shown.c_str());
}

// Checks first and converts in place afterwards, so a refused range comes back unchanged. Equal or
// non-finite ends are refused, while low above high passes. With a factor of 1000 and a prefix
// code such as 3, 0.002 to 0.005 becomes 2 to 5.
bool ChannelPane::ForStrip(LONG side, double& low, double& high) const {
    if (low == high || !std::isfinite(low) || !std::isfinite(high))
        return false;
    const UnitRecord& unit = mUnits[side == 2 ? 1 : 0];
    if (Prefixed(unit.prefix)) {
        low *= unit.factor;
        high *= unit.factor;
    }
    return true;
}

HRESULT ChannelPane::SetScaleRange(LONG side, double low, double high) {
    if (!ForStrip(side, low, high))
        return E_FAIL;
    IScaleStrip* strip = Strip(side);
    if (!strip)
        return E_FAIL;
    const ScalePair interval{high, low};
    // A range set here replaces one still pending for the side, so a later ApplyScaleRange without
    // force will not override it. The bit is cleared even if the strip then refuses the interval.
    mPending &= ~(side == 2 ? 2u : 1u);
    return strip->SetInterval(&interval) == S_OK ? S_OK : E_FAIL;
}

// The answer true means that the range was valid, not that it is shown: it also comes back without
// a strip, or when the side is neither forced nor pending. With askWindow the strip's limits are
// set in either case.
bool ChannelPane::ApplyScaleRange(LONG side, double low, double high, bool askWindow, bool force) {
    if (!ForStrip(side, low, high))
        return false;
    IScaleStrip* strip = Strip(side);
    const ScalePair interval{high, low};
    if (askWindow && strip)
        strip->SetLimits(&interval);
    const DWORD bit = side == 2 ? 2u : 1u;
    if (strip && (force || (mPending & bit))) {
        strip->SetInterval(&interval);
        mPending &= ~bit;
    }
    return true;
}

// The values come back as the strip holds them, with the unit's factor still applied.
bool ChannelPane::GetScaleRange(LONG side, double& low, double& high) const {
    IScaleStrip* strip = Strip(side);
    ScalePair interval;
    if (!strip || strip->GetInterval(&interval) != S_OK)
        return false;
    low = interval.second;
    high = interval.first;
    return true;
}

// Takes effect with the next range set on this side; the interval the strip shows now is not
// converted.
void ChannelPane::SetUnitRecord(LONG side, double factor, DWORD prefixCode) {
    mUnits[side == 2 ? 1 : 0] = {factor, prefixCode};
}

} // namespace StrevDraw
