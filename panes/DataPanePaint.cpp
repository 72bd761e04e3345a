// The data pane's painting, printing and the services its lanes and drawers ask of it.

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/BinIStream.h"
#include "core/BinOStream.h"
#include "core/XOvo.h"
#include "panes/DataPane.h"
#include "platform/gdi/gdi.h"
#include "platform/user/rect_api.h"
#include "platform/user/timer_api.h"

namespace StrevDraw {

namespace {

constexpr double kScreenPixelsPerMm = 3.7795276158179276; // 96 / 25.4
constexpr DWORD kLaneSettingsVersion = 2;

// Codes 1 and 8 have the exponent 0 in the table below and 0 stands for no code, so none of the
// three changes a value.
bool Prefixed(DWORD code) {
    return code != 0 && code != 1 && code != 8;
}

// 10^-exponent of a unit's prefix code (1 none ... 14): what a value in base units is divided by.
double PrefixDivisor(DWORD code) {
    // Code 7 gives 1000, so 5000 becomes 5; code 9 gives 0.001, so 0.005 becomes 5. Codes outside
    // 1 to 14 give 1 and do not reach the table.
    static const int exponents[] = {0, 0, 18, 15, 12, 9, 6, 3, 0, -3, -6, -9, -12, -15, -18};
    return code >= 1 && code <= 14 ? std::pow(10.0, exponents[code]) : 1.0;
}

} // namespace

// --- Painting ----------------------------------------------------------------------------------------

void DataPane::Paint(HDC dc, const RECT& rect, HRGN update) {
    // Returns before PaintBegin is sent, so the begin and end notices stay paired.
    if (!mDrawingEnabled || rect.left >= rect.right || rect.top >= rect.bottom)
        return;
    const std::uint32_t started = GetTickCount();
    PaneNoticeArgs begin{PaneNotice::PaintBegin};
    begin.dc = dc;
    begin.rect = &rect;
    Notify(begin);
    const bool buffered = DrawsBuffered();
    const DWORD flags = buffered ? kDrawBuffered : 0;
    // A region made here belongs to this method and is deleted after the lanes have been asked.
    // One passed in stays with the caller.
    HRGN region = update ? update : CreateRectRgnIndirect(&rect);
    // The range starts inside out, so the first extent replaces both ends and later ones widen it.
    LONG xFrom = std::numeric_limits<LONG>::max(), xTo = std::numeric_limits<LONG>::min();
    bool dirty = false;
    ForEachLane([&](ChildPaneBase& lane) {
        // Buffered, a lane with nothing to redraw does not widen the range.
        if (!buffered || lane.NeedsDrawing()) {
            dirty = true;
            LONG left = 0, right = 0;
            lane.GetUpdateExtent(region, flags, left, right);
            xFrom = std::min(xFrom, left);
            xTo = std::max(xTo, right);
        }
        lane.DrawFrame(dc, 0);
    });
    if (!update)
        DeleteObject(region);
    // The drawers' overhangs may reach past the data area: what they draw there (a trace's join
    // from the column before the first) is clipped to the lanes.
    xFrom = std::max<LONG>(xFrom, 0);
    xTo = std::min<LONG>(xTo, mClient.cx);
    // Only a paint across the full data area, 780 columns for a width of 800 and margins of 10, is
    // timed as a whole one. A narrow strip would make the pause in WholeRedrawWaits far too short.
    const bool whole = (dirty || !buffered) && xTo - xFrom >= mClient.cx - 2 * HorizontalMargin();
    if (!buffered) {
        PaintColumns(dc, rect, xFrom, xTo);
    } else {
        // Dirty lanes are drawn over the pane's full height, not just the uncovered rectangle,
        // because their images are shown again later without being redrawn.
        if (dirty)
            PaintColumns(dc, {HorizontalMargin(), 0, mClient.cx - HorizontalMargin(), mClient.cy}, xFrom,
                         xTo);
        else
            PaintBackground(dc, rect);
        // The lanes' images are the picture: a window uncovered with nothing to redraw shows them
        // as well.
        ForEachLane([&](ChildPaneBase& lane) { lane.ComposeCached(dc); });
        // Drawn after the images, which would otherwise cover the labels.
        DrawLaneLabels(dc);
    }
    PaneNoticeArgs end{PaneNotice::PaintEnd};
    end.dc = dc;
    end.rect = &rect;
    Notify(end);
    if (whole) {
        mWholeEnded = GetTickCount();
        mWholeTook = mWholeEnded - started;
    }
}

void DataPane::PaintBackground(HDC dc, const RECT& rect) {
    HBRUSH brush = CreateSolidBrush(mBackground);
    ForEachLane([&](ChildPaneBase& lane) {
        RECT part{};
        if (IntersectRect(&part, &lane.Rect(), &rect))
            FillRect(dc, &part, brush);
    });
    // Without channel lanes the loop above leaves the space over the time scale unpainted, so it
    // is filled here.
    if (mLanes.empty()) {
        const RECT above{HorizontalMargin(), VerticalMargin(), mClient.cx - HorizontalMargin(),
                         mClient.cy - VerticalMargin() - mTimeScale->Height()};
        RECT part{};
        if (IntersectRect(&part, &above, &rect))
            FillRect(dc, &part, brush);
    }
    DeleteObject(brush);
}

void DataPane::PrepareAxisLayout(const DisplaySegmentInfo& info) {
    // Started afresh for each segment, since the grid depends on the tick period of the segment's
    // record.
    mLayout = TimeAxisLayout();
    // The recording's clock in seconds, as the host's chart shows it: a record's time since the clock's
    // zero (its start time and the time within it).
    mLayout.displayFlags = TimeValue::kSinceReference | TimeValue::kTotalSeconds;
    // A tick period of 0.001 at 10:1 gives 0.01 per pixel, so 100 pixels cover 1.
    const double secondsPerPixel = info.tickPeriod * mRatio.Value();
    mLayout.ComputeTimeGrid(mTimeScale->ProbeTextWidth(), secondsPerPixel,
                            kScreenPixelsPerMm * DeviceScale());
}

// Walks the buffer's segments from the column at xFrom to the one at xTo and has the lanes draw
// each segment with its own record, time layout and place. Given onlyLane, it touches that lane
// alone, and an unknown one draws nothing.
void DataPane::PaintColumns(HDC dc, const RECT& rect, LONG xFrom, LONG xTo, std::optional<LONG> onlyLane) {
    ChildPaneBase* const only = onlyLane ? LaneOrScale(*onlyLane) : nullptr;
    if (onlyLane && !only)
        return;
    const auto eachLane = [&](const std::function<void(ChildPaneBase&)>& call) {
        if (only)
            call(*only);
        else
            ForEachLane(call);
    };
    // The lanes beyond the data (and all of them without data) show the background.
    PaintBackground(dc, only ? only->Rect() : rect);
    LONGLONG cFrom = ColumnAt(xFrom);
    const LONGLONG cTo = ColumnAt(xTo);
    // Data shorter than the area start to the right of xFrom: a first column of -480 moves xFrom
    // 480 pixels right and the drawing begins at column 0.
    if (cFrom < 0) {
        xFrom += static_cast<LONG>(-cFrom);
        cFrom = 0;
    }
    // Stays -1 when the pane is not sampling, so the segments' records are then drawn as finished
    // ones.
    LONG current = -1;
    if (mSampling && mSource)
        mSource->GetSamplingRecord(&current);
    const bool buffered = DrawsBuffered();
    // Done before the test for data, so that without any the images show the background and not
    // the picture they held.
    if (buffered)
        eachLane([&](ChildPaneBase& lane) { lane.WipeDirtyCaches(mBackground); });
    DisplaySegment segment;
    if (mLanes.empty() || !mBuffer || cFrom >= cTo ||
        mBuffer->FirstSegment(cFrom, &segment, nullptr) != S_OK) {
        // The marks are cleared here too. Otherwise lanes without data would count as dirty at the
        // next Paint again.
        eachLane([](ChildPaneBase& lane) { lane.ClearDirty(); });
        return;
    }
    for (;;) {
        const DWORD flags = (segment.record == current ? kDrawSampledRecord : kDrawFinishedRecord) |
                            (mStyleWord & ~0x10000000u) | kDrawColumns | (buffered ? kDrawBuffered : 0);
        const LONGLONG segmentEnd = std::min(segment.end, cTo);
        // One column is one pixel: with column 100 at x 10, a segment ending at column 250 ends at
        // x 160.
        const LONG xEnd = static_cast<LONG>(segmentEnd - cFrom) + xFrom;
        DisplaySegmentInfo info;
        mBuffer->DescribeSegment(&segment, &info);
        PrepareAxisLayout(info);
        const RecordTime recordTime{info.startTime, 0.0};
        LaneDrawArgs args;
        args.firstPosition = cFrom;
        args.firstColumn = xFrom;
        // Negative when the record began left of the first column drawn: a start at 40 with
        // drawing from 100 gives -60.
        args.recordOffset = info.recordStart - cFrom;
        args.record = segment.record;
        args.update = {xFrom, rect.top, xEnd, rect.bottom};
        args.flags = flags;
        // The layout and the record time are replaced for the next segment, so a lane can use
        // these pointers only during its Draw call.
        args.layout = &mLayout;
        args.recordTime = &recordTime;
        eachLane([&](ChildPaneBase& lane) {
            // A negative offset means that the record's start lies left of this part, so there is
            // no label at its start to widen for.
            if (&lane != mTimeScale.Get() || args.recordOffset < 0) {
                lane.Draw(dc, args);
                return;
            }
            // A label at the record's start is centred on it: the time scale draws it whole.
            LaneDrawArgs widened = args;
            // Widened by the overhang but no further than the lane's own left side.
            widened.update.left = std::max(lane.Rect().left, args.update.left - lane.LeftOverhang());
            lane.Draw(dc, widened);
        });
        xFrom = xEnd;
        cFrom = segmentEnd;
        if (segmentEnd >= cTo || mBuffer->NextSegment(&segment) != S_OK)
            break;
        cFrom = std::max(cFrom, segment.first);
    }
    eachLane([](ChildPaneBase& lane) { lane.ClearDirty(); });
}

// Joins what the pane itself asked for with what the buffer reports as changed, and does nothing
// when both are empty. The return value tells whether there was something to do.
bool DataPane::UpdateDirtyLanes() {
    if (!mBuffer)
        return false;
    DWORD changes = 0;
    mBuffer->GetChangeMask(&changes);
    const DWORD mask = mRedrawMask | changes;
    if (mask == 0)
        return false;
    // Goes through the throttle, so the redraw may come later although the changes are
    // acknowledged below; the mask is kept for it.
    if (mask & kRedrawAllLanes)
        RedrawWholeWhenDue(mask, true);
    for (std::size_t i = 0; i < mLanes.size(); ++i) {
        // The reset lists may be shorter than the list of lanes, hence the test of the index.
        if (i < mResetLeft.size() && mResetLeft[i])
            ResetLaneAxes(static_cast<LONG>(i), 1);
        if (i < mResetRight.size() && mResetRight[i])
            ResetLaneAxes(static_cast<LONG>(i), 2);
    }
    mResetLeft.clear();
    mResetRight.clear();
    mBuffer->AcknowledgeChanges(mask);
    // Takes out just the bits handled here, so other bits set in the meantime wait for the next
    // call.
    mRedrawMask &= ~mask;
    return true;
}

void DataPane::DrawLaneLabels(HDC dc) {
    WORD any = 0;
    // Live labels need a read-out on the left axis of at least one lane.
    const bool live = LiveReadoutsShown() && AnyLaneReadout(1, &any) == S_OK && any != 0;
    ForEachLane([&](ChildPaneBase& lane) { lane.DrawLabel(dc, mDataWidth, live); });
}

void DataPane::DrawLanes(DWORD printMask, bool decorations, DWORD flags, HDC dc, LONG lane) {
    const bool buffered = DrawsBuffered();
    // A print mask of 0 asks for the labels alone, and they are drawn here only when the lanes
    // have images.
    if (printMask == 0) {
        if (!buffered)
            return;
        if (lane == -1)
            DrawLaneLabels(dc);
        else if (ChannelPane* one = Lane(lane))
            one->DrawLabel(dc, mDataWidth, LiveReadoutsShown());
        return;
    }
    // From here on a lane other than -1 is known to exist, so the code below uses Lane(lane)
    // without a test.
    if (lane != -1 && !Lane(lane))
        return;
    const RECT area{HorizontalMargin(), 0, mClient.cx - HorizontalMargin(), mClient.cy};
    // PaintColumns takes its drawing flags from mStyleWord, so the extra flags are put there for
    // this one drawing. The early returns come before the change, and the old word is put back at
    // the end.
    const DWORD saved = mStyleWord;
    mStyleWord |= flags | (decorations ? 0 : kDrawNoDecorations);
    const std::optional<LONG> only = lane == -1 ? std::nullopt : std::optional<LONG>(lane);
    const auto eachLane = [&](const std::function<void(ChildPaneBase&)>& call) {
        if (only)
            call(*Lane(lane));
        else
            ForEachLane(call);
    };
    // Every segment in view is drawn, whatever records it belongs to.
    eachLane([](ChildPaneBase& each) { each.MarkDirty(); });
    if (dc && decorations)
        eachLane([&](ChildPaneBase& each) { each.DrawFrame(dc, 0); });
    PaintColumns(dc, only ? Lane(lane)->Rect() : area, area.left, area.right, only);
    // Buffered, the lanes drew into their images: those are the picture.
    if (dc && buffered)
        eachLane([&](ChildPaneBase& each) { each.ComposeCached(dc); });
    mStyleWord = saved;
}

HRESULT DataPane::AnyLaneReadout(LONG axis, WORD* shown) const {
    if (!mBuffer)
        return E_FAIL;
    LONGLONG length = 0;
    if (mBuffer->GetLength(&length) != S_OK)
        return E_FAIL;
    // Axis 2 asks for a right axis; other values ask for the left one. An empty recording gives no
    // read-out, whatever the lanes hold.
    const bool any =
        length > 0 && std::any_of(mLanes.begin(), mLanes.end(), [axis](const ComPtr<ChannelPane>& each) {
            return each->Readout() != kNoReadout && (axis == 2 ? each->HasRightAxis() : each->HasLeftAxis());
        });
    if (shown)
        *shown = any ? 0xFFFF : 0;
    return S_OK;
}

// The time scale is asked first and answers -1, so it wins where it overlaps a lane. A miss needs
// another value and gives the smallest LONG.
LONG DataPane::HitTestLane(POINT point) const {
    if (mTimeScale && mTimeScale->HitTest(point))
        return -1;
    for (LONG i = 0; i < ChannelPaneCount(); ++i)
        if (mLanes[static_cast<std::size_t>(i)]->HitTest(point))
            return i;
    return static_cast<LONG>(0x80000000u);
}

HRESULT DataPane::GetLaneScale(LONG lane, LONG, LONG axis, double* out) {
    ChannelPane* pane = Lane(lane);
    if (!pane || !out || (axis != 1 && axis != 2))
        return E_INVALIDARG;
    const ComPtr<IScaleStrip> strip = axis == 2 ? pane->GetRightStrip() : pane->GetLeftStrip();
    ScalePair transform;
    // S_FALSE leaves the output as it was, so callers must test for S_OK before they use it.
    if (!strip || strip->GetTransform(&transform) != S_OK)
        return S_FALSE;
    *out = transform.first;
    return S_OK;
}

LONG DataPane::AutoScaleLane(IRecordSource* source, HostTickPosition position, LONG lane) {
    ChannelPane* pane = Lane(lane);
    if (!pane || !source)
        return 0;
    const ChannelPair channel = LaneToChannel(lane);
    double offset = 0.0, gain = 0.0;
    if (source->GetChannelCalibration(channel.mChannel, channel.mSelector | 0x2000u, position, &offset,
                                      &gain) != S_OK)
        return 0;
    // The full range of the raw values is -32000 .. 32000.
    double low = (offset - 32000.0) * gain, high = (offset + 32000.0) * gain;
    // An offset of 0 and a gain of 0.01 give -320 to 320. A gain of 0 makes both ends equal, and
    // such an empty range is not applied.
    if (low != high) {
        // A negative gain turns the two ends round.
        if (low > high)
            std::swap(low, high);
        if (Prefixed(pane->UnitPrefix(1))) {
            low *= pane->UnitFactor(1);
            high *= pane->UnitFactor(1);
        }
        // Bit 0 of the state word asks for the scaling. It is cleared once the range is applied,
        // so later calls leave the scale alone until the bit is set again.
        if (pane->HasLeftAxis() && (pane->StateWord() & 1)) {
            pane->ApplyScaleRange(1, low, high, false, true);
            pane->SetStateWord(pane->StateWord() & ~1u);
        }
    }
    // Also reached when no range was applied; 0 means that the lane, the source or the calibration
    // was missing.
    return 1;
}

bool DataPane::GetLaneUnitRange(LONG axis, double& low, double& high) const {
    ChannelPane* first = Lane(0);
    if (!first || !first->GetScaleRange(axis, low, high))
        return false;
    // Answers in the first lane's prefixed unit: with code 9, whose divisor is 0.001, a range of
    // -0.05 to 0.05 becomes -50 to 50.
    const double divisor = PrefixDivisor(first->UnitPrefix(axis));
    low /= divisor;
    high /= divisor;
    return true;
}

HRESULT DataPane::ResetLaneAxes(LONG lane, LONG axis) {
    if (axis != 1 && axis != 2)
        return E_INVALIDARG;
    // Here -1 means the channel lanes together, not the time scale as in AddLaneDrawer.
    if (lane == -1) {
        // Every lane is reset; the all-lanes form answers success as the one-lane form does.
        for (const ComPtr<ChannelPane>& each : mLanes)
            each->OnAutoScale(0x7F00u | static_cast<DWORD>(axis));
        return S_OK;
    }
    ChannelPane* pane = Lane(lane);
    if (!pane)
        return E_INVALIDARG;
    pane->OnAutoScale(0x7F00u | static_cast<DWORD>(axis));
    return S_OK;
}

HRESULT DataPane::AddLaneDrawer(LONG lane, IStrevRecordDrawer* drawer) {
    if (!drawer)
        return E_POINTER;
    if (lane < -1 || lane >= ChannelPaneCount())
        return E_INVALIDARG;
    // Keeps a reference for the length of the call, so the drawer outlives the steps below even if
    // the lane does not keep it.
    ComPtr<IStrevRecordDrawer> held(drawer);
    ChildPaneBase& target = lane == -1 ? static_cast<ChildPaneBase&>(*mTimeScale.Get()) : *Lane(lane);
    if (mSource)
        drawer->SetSource(-1, mSource.Get());
    const HRESULT hr = target.AddDrawer(0, drawer, 255);
    drawer->Activate(reinterpret_cast<DWORD_PTR>(this), 0xFFFF);
    // Left for UpdateDirtyLanes to pick up, so adding several drawers in a row leads to one
    // redraw.
    if (lane >= 0)
        mRedrawMask |= kRedrawAllLanes;
    // During a rebuild the channel lanes are not marked one by one, since EndDrawerRebuild redraws
    // the pane. The time scale is marked even then.
    if (lane < 0 || !mRebuildingDrawers)
        target.MarkDirty();
    if (lane >= 0)
        Lane(lane)->RescaleDrawers();
    return hr;
}

void DataPane::NotifyLaneEvent(LONG lane, LONG a, LONG b, LONG c) {
    const ChannelPair channel = LaneToChannel(lane);
    // A callback takes the place of the notice: when one is set, the pane's listeners do not hear
    // of the event.
    if (laneEventCallback) {
        laneEventCallback(a, b, c, channel);
        return;
    }
    PaneNoticeArgs notice{PaneNotice::LaneEvent};
    notice.lane = lane;
    notice.channel = channel;
    notice.delta = a;
    notice.side = b;
    Notify(notice);
}

void DataPane::SetStyleWord(DWORD word) {
    mStyleWord = word;
    for (auto& [order, object] : mObjects)
        object->SetStyleWord(word);
    if (mZoom)
        mZoom->Invalidate();
    if (mScrollBar)
        mScrollBar->Invalidate();
    // PaintColumns hands the style word to the lanes' drawing, so images made with the old word no
    // longer fit.
    ResetLaneCaches();
}

void DataPane::SetLaneHeights(const std::vector<LONG>& values, const std::vector<LONG>& flags) {
    mLaneValues = values;
    mLaneFlags = flags;
    // The lanes are laid out before the notices go out, so a receiver that asks for a lane's place
    // gets the new one.
    LayoutLanes();
    for (LONG i = 0; i < ChannelPaneCount(); ++i) {
        PaneNoticeArgs notice{PaneNotice::LaneAdded};
        notice.lane = i;
        Notify(notice);
    }
    mRedrawMask |= kRedrawSized;
    InvalidatePane(false);
}

// Until EndDrawing, GetWindowValue hands out this device context instead of the window. The label
// width is measured on it, as text may be wider or narrower there than on the screen, and a lane
// drag under way is dropped.
void DataPane::BeginDrawing(DWORD_PTR target) {
    mDrawingTarget = target;
    mDraggedLane = mHitBorder = -1;
    mTimeScale->MeasureLabelWidth(reinterpret_cast<HDC>(target));
}

void DataPane::EndDrawing() {
    mDrawingTarget = 0;
    mTimeScale->MeasureLabelWidth(nullptr);
}

// Writes the version and then the lanes one after another without their number, so loading needs
// the same lanes in the same order.
void DataPane::SaveLaneSettings(Ovo::BinOStream& stream) {
    stream.WriteU32(kLaneSettingsVersion);
    Notify({PaneNotice::View});
    for (const ComPtr<ChannelPane>& lane : mLanes)
        lane->SaveLaneState(stream);
}

void DataPane::LoadLaneSettings(Ovo::BinIStream& stream) {
    const DWORD version = stream.ReadU32();
    // Older versions are let through; a newer one is refused before a lane has read anything.
    if (version > kLaneSettingsVersion)
        throw XOvo(E_FAIL);
    Notify({PaneNotice::View});
    for (const ComPtr<ChannelPane>& lane : mLanes)
        lane->LoadLaneState(stream);
}

// --- Interactive objects and window input --------------------------------------------------------------

void DataPane::AddInteractiveObject(long order, std::shared_ptr<InteractiveObject> object) {
    // An object already stored under this order is replaced; a null pointer leaves it in place.
    if (object)
        mObjects[order] = std::move(object);
}

void DataPane::RemoveInteractiveObject(long order) {
    mObjects.erase(order);
}

bool DataPane::DispatchMouse(UINT message, POINT point, UINT keys) {
    // The first object that takes the message ends the walk, and those after it do not see it.
    for (auto& [order, object] : mObjects)
        if (object->OnMouse(message, point, keys))
            return true;
    return false;
}

bool DataPane::NotifyObjects(LONG code) {
    bool any = false;
    // The call stands left of the ||, so every object is notified even after one has answered
    // true.
    for (auto& [order, object] : mObjects)
        any = object->Notify(code) || any;
    return any;
}

void DataPane::OnTimerTick(UINT_PTR id) {
    if (id == kWholeRedrawTimer) {
        // Asks again without adding to the request: the redraw is made if the pause is over, and
        // otherwise the timer is set for the rest of it.
        if (mWholeDue)
            RedrawWholeWhenDue(0, false);
        else
            KillTimer(mWindow, kWholeRedrawTimer);
        return;
    }
    if (id == kHeldStripTimer) {
        ShowHeldStrips();
        return;
    }
    // Other timers belong to the pane's listeners, who find the timer's id in the mask.
    PaneNoticeArgs notice{PaneNotice::Timer};
    notice.mask = static_cast<DWORD>(id);
    Notify(notice);
}

void DataPane::OnMouseLeft() {
    Notify({PaneNotice::MouseLeft});
}

// --- IDrawerDataPane ------------------------------------------------------------------------------------

HRESULT DataPane::GetWindowValue(DWORD_PTR* value) {
    if (value)
        *value = mDrawingTarget ? mDrawingTarget : reinterpret_cast<DWORD_PTR>(mWindow);
    return S_OK;
}

// The plain screen value, without the device's scale, which GetDeviceScale gives separately.
// PrepareAxisLayout multiplies the two.
HRESULT DataPane::GetPixelsPerMmX(double* pixels) {
    if (pixels)
        *pixels = kScreenPixelsPerMm;
    return S_OK;
}

HRESULT DataPane::GetPixelsPerMmY(double* pixels) {
    if (pixels)
        *pixels = kScreenPixelsPerMm;
    return S_OK;
}

HRESULT DataPane::GetDeviceScale(double* x, double* y) {
    const double scale = DeviceScale();
    if (x)
        *x = scale;
    if (y)
        *y = scale;
    return S_OK;
}

HRESULT DataPane::GetOptionFlag(WORD* set) {
    if (set)
        *set = (mOptions & kOptionUnbuffered) ? 0xFFFF : 0;
    return S_OK;
}

HRESULT DataPane::SetDrawerClip(LONG lane, LONG drawerId, const RECT* clip) {
    ChildPaneBase* target = LaneOrScale(lane);
    if (!target)
        return E_INVALIDARG;
    // Drawer ids address the eight layers by their kind / 256; later ids draw in none.
    if (drawerId >= 0 && drawerId < 256 * kLayerCount && !mRebuildingDrawers)
        target->SetLayerClip(drawerId / 256, clip ? *clip : RECT{});
    return S_OK;
}

HRESULT DataPane::SetDrawerValue(LONG lane, LONG drawerId, LONG value) {
    ChildPaneBase* target = LaneOrScale(lane);
    if (!target)
        return E_INVALIDARG;
    // Unlike a clip, a value is taken during a rebuild as well.
    if (drawerId >= 0 && drawerId < 256 * kLayerCount)
        target->SetLayerValue(drawerId / 256, value);
    return S_OK;
}

// A lane number from 0 up gets the whole data area, not the lane's own part. A negative one gets
// the area down to the bottom of the last lane that is taller than 12 pixels, and E_FAIL if there
// is none.
HRESULT DataPane::GetLaneRect(LONG lane, RECT* rect) {
    if (!rect)
        return E_POINTER;
    const RECT data{HorizontalMargin(), 0, mClient.cx - HorizontalMargin(), mClient.cy};
    if (lane >= 0) {
        *rect = data;
        return S_OK;
    }
    for (auto it = mLanes.rbegin(); it != mLanes.rend(); ++it)
        if ((*it)->Rect().bottom - (*it)->Rect().top > 12) {
            *rect = data;
            rect->bottom = (*it)->Rect().bottom;
            return S_OK;
        }
    return E_FAIL;
}

HRESULT DataPane::WindowHook(LONG, LONG) {
    return S_OK;
}

HRESULT DataPane::IsSampling12() {
    return mSampling ? S_OK : S_FALSE;
}

HRESULT DataPane::IsSampling13() {
    return mSampling ? S_OK : S_FALSE;
}

HRESULT DataPane::GetBackgroundColour(COLORREF* colour) {
    if (colour)
        *colour = mBackground;
    return S_OK;
}

HRESULT DataPane::DeriveColour(COLORREF colour, COLORREF* derived) {
    // The weights add up to 100, so the luminance runs from 0 to 255. On a background of RGB(40,
    // 40, 40) it is 40 and black becomes white; colours other than black come back unchanged.
    if (!derived)
        return E_POINTER;
    // Black turns white only on a dark background, where it would not show.
    const int luminance =
        (GetRValue(mBackground) * 30 + GetGValue(mBackground) * 59 + GetBValue(mBackground) * 11) / 100;
    *derived = colour == RGB(0, 0, 0) && luminance < 128 ? RGB(255, 255, 255) : colour;
    return S_OK;
}

HRESULT DataPane::GetLaneChannel(LONG lane, ChannelPair* channel) {
    ChannelPane* pane = Lane(lane);
    if (!pane)
        return E_INVALIDARG;
    if (channel)
        *channel = pane->BindingWords();
    return S_OK;
}

HRESULT DataPane::GetLaneDragScale(LONG lane, LONG axis, IUnknown** strip) {
    ChannelPane* pane = Lane(lane);
    if (!pane)
        return E_INVALIDARG;
    if (!strip)
        return E_POINTER;
    // Axis 1 is the left strip and other values mean the right one. Detach hands the reference to
    // the caller, who must release it; a lane without that strip gives null with S_OK.
    ComPtr<IScaleStrip> held = axis == 1 ? pane->GetLeftStrip() : pane->GetRightStrip();
    *strip = held.Detach();
    return S_OK;
}

HRESULT DataPane::ConvertLaneValue(LONG lane, double* value) {
    ChannelPane* pane = Lane(lane);
    if (!pane)
        return E_INVALIDARG;
    const ComPtr<IScaleStrip> strip = pane->GetLeftStrip();
    ScalePair transform;
    // The second number is added before the first multiplies: with the pair 10 and 2, a value of 3
    // becomes (3 + 2) * 10 = 50. On S_FALSE the value is unchanged.
    if (!value || !strip || strip->GetTransform(&transform) != S_OK)
        return S_FALSE;
    *value = (*value + transform.second) * transform.first;
    return S_OK;
}

HRESULT DataPane::GetLaneOption(LONG lane, DWORD* option) {
    ChannelPane* pane = Lane(lane);
    if (!pane)
        return E_INVALIDARG;
    if (option)
        *option = pane->LaneOption();
    return S_OK;
}

HRESULT DataPane::GetPaneOptions(DWORD* laneOption, DWORD* optionWord) {
    if (laneOption)
        *laneOption = mLaneOption;
    if (optionWord)
        *optionWord = mOptions;
    return S_OK;
}

} // namespace StrevDraw
