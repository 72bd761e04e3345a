// The data pane's online data, horizontal view, scroll bar and compression.

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/NumericHelpers.h"
#include "panes/DataPane.h"
#include "platform/user/input_api.h"
#include "platform/user/menu_api.h"
#include "platform/user/timer_api.h"

namespace StrevDraw {

namespace {

// Repaint requests while data stream in: at most one in this many milliseconds after the last ended,
// and no sooner than the last took, so that a pane slow to paint (a busy machine) paints at most half
// the time and leaves the rest to the program.
constexpr std::uint32_t kRepaintThrottle = 300;
// Zoom steps stop at these compressions.
constexpr double kCoarsest = 20000.0;
constexpr double kFinest = 0.1;

// Turns a decimal compression into whole numbers, because SetCompression and the buffer take it as
// numerator and denominator.
Ratio RatioOf(double value) {
    const boost::rational<std::int64_t> r = ToRational(value);
    return {r.numerator(), r.denominator()};
}

} // namespace

// --- IOnlineDataSink ---------------------------------------------------------------------------------

HRESULT DataPane::GetSinkInfo(DWORD* kind, WORD* flags) {
    if (kind)
        *kind = 0;
    if (flags)
        *flags = 0xFFFF;
    return S_OK;
}

// mSampling stays set until OnStopSampling, while mLive is dropped again by the first OnNewData.
HRESULT DataPane::OnStartSampling(LONG record) {
    mSampling = true;
    mLive = true;
    RedrawWholeWhenDue(0, true);
    if (mBuffer) {
        mBuffer->StartSampling(record);
        mBuffer->GetLength(&mDataLength);
    }
    Notify({PaneNotice::SamplingStarted});
    UpdateReadouts();
    return S_OK;
}

HRESULT DataPane::OnNewRecord(LONG record, double tickPeriod, const LONG* recordInfo, WORD isNewRecord) {
    mInRecord = true;
    mNewRecord = isNewRecord != 0;
    mCurrentRecord = record;
    if (mBuffer)
        mBuffer->NewRecord(record, tickPeriod, recordInfo, isNewRecord);
    return S_OK;
}

// The buffer takes the samples first and reports the column at which the data now end. The lanes'
// shift, the strip to draw and the new right edge follow from that column.
HRESULT DataPane::OnNewData(LONG sampleCount) {
    DisplayDataEnd end;
    if (mBuffer)
        mBuffer->NewData(0, sampleCount, &end);
    mLive = false;
    if (!mSampling)
        return S_OK; // data outside sampling only reach the buffer
    // Negative when data were added. With the right edge at 500 and the data now ending at 512 it
    // is -12, so the lanes below are told to shift by 12 and to draw from column 512 - 12 - 1 =
    // 499, the last one drawn before.
    const LONGLONG delta = mRightEdge - end.endColumn;
    mRightEdge = end.endColumn;
    mDataLength = end.endColumn;
    const std::uint32_t now = GetTickCount();
    // The unsigned differences survive the tick count's wrap.
    const std::uint32_t wait = std::max(kRepaintThrottle, mRepaintTook);
    // After a repaint that took 450 ms the next is due when more than 450 ms have passed; after
    // one that took 20 ms the throttle of 300 ms holds.
    const bool due = now - mLastRepaint > wait;
    // The newest data stand at the right edge: each lane's picture moves left by the new columns
    // and the strip they uncover is drawn at the next repaint, from the last column drawn before
    // (its samples may have been part of a column). Buffered, the lanes' images move at once but the
    // window is told of it only when a repaint is due: a paint pending is handled before the next
    // data come, and would draw each tick.
    mHoldingStrips = DrawsBuffered() && !due && mWindow;
    ForEachLane([&](ChildPaneBase& lane) {
        LONGLONG latest = 0;
        lane.UpdateNewData(std::max<LONGLONG>(end.endColumn + delta - 1, 0), -delta, latest, -1);
    });
    mHoldingStrips = false;
    // Data that keep coming show the strips when the repaint is due; the timer, a throttle's time
    // later, when they stop.
    if (mHeldStrip && !due)
        SetTimer(mWindow, kHeldStripTimer, 2 * wait - (now - mLastRepaint) + 1, nullptr);
    // A whole redraw put off earlier is made here once its wait is over. Windows delivers timer
    // messages only when the queue holds nothing else, so under a steady stream of data the timer
    // alone could come late.
    if (mWholeDue && !WholeRedrawWaits())
        RedrawWholeNow();
    if (due) {
        ShowHeldStrips();
        Notify({PaneNotice::Repaint});
        // Taken after the notice, so that mRepaintTook covers the work its receivers did within
        // the call and the next wait starts from the end of that work.
        mLastRepaint = GetTickCount();
        mRepaintTook = mLastRepaint - now;
    }
    // A recording that had no samples when sampling started had no read-out position: the lanes take
    // it from the first data.
    if (std::all_of(mReadouts.begin(), mReadouts.end(), [](LONGLONG r) { return r == kNoReadout; }))
        UpdateReadouts();
    UpdateScrollBar();
    return S_OK;
}

HRESULT DataPane::OnRecordEnd(LONG record, LONG) {
    if (mBuffer)
        mBuffer->RecordEnd(record);
    mInRecord = false;
    return S_OK;
}

HRESULT DataPane::OnStopSampling(WORD flag) {
    // Read before mSampling is cleared, so that it tells how the pane stood while data were coming
    // in.
    const bool reset = mLiveReadouts && IsScrollingLive();
    mDataWidth = mClient.cx - 2 * HorizontalMargin();
    mSampling = false;
    if (mBuffer)
        mBuffer->StopSampling(flag ? 0xFFFF : 0);
    // What arrived since the last repaint request is drawn.
    RedrawWholeWhenDue(0, reset);
    Notify({PaneNotice::SamplingStopped});
    // The scroll bar is hidden while the pane scrolls live, so the end of sampling is a moment at
    // which it may have to come back.
    UpdateScrollBar();
    return S_OK;
}

HRESULT DataPane::OnSamplingNotice(LONG a, LONG b) {
    if (mBuffer)
        mBuffer->SamplingNotice(a, b);
    return S_OK;
}

HRESULT DataPane::GetRefreshInterval(LONG* milliseconds) {
    if (milliseconds)
        *milliseconds = 100;
    return S_OK;
}

HRESULT DataPane::QueryPosition(LONG, LONG, LONG, LONG, LONG* position) {
    if (position)
        *position = 100;
    return S_OK;
}

// --- View state --------------------------------------------------------------------------------------

LONGLONG DataPane::DataLength() const {
    // Without a buffer, or when the buffer gives no length, the answer is 0, so callers can treat
    // both like an empty recording.
    LONGLONG length = 0;
    if (mBuffer && mBuffer->GetLength(&length) != S_OK)
        length = 0;
    return length;
}

// Only marks the lanes. The drawing is left to PaintColumns, which wipes the marked images, draws
// them and clears the marks.
void DataPane::ResetLaneCaches() {
    ForEachLane([](ChildPaneBase& lane) { lane.MarkDirty(); });
}

// The pause after a whole redraw is as long as the redraw itself, as timed by Paint: one that took
// 200 ms holds back the next until 200 ms after its end.
bool DataPane::WholeRedrawWaits() const {
    // The unsigned difference survives the tick count's wrap.
    return GetTickCount() - mWholeEnded < mWholeTook;
}

// Requests made during the pause are merged: mask bits add up and one wish for a reset is enough,
// until RedrawWholeNow takes them together. A further request sets the same timer again with the
// time then left.
void DataPane::RedrawWholeWhenDue(DWORD mask, bool reset) {
    mWholeDue = true;
    // A mask without a bit of kRedrawAllLanes is not stored. RedrawWholeNow then takes its lighter
    // way, which does not go through InvalidateLanes.
    if (mask & kRedrawAllLanes)
        mWholeDueMask |= mask;
    mWholeDueReset = mWholeDueReset || reset;
    // Without a window there is no timer to wait for, so the request is carried out at once.
    if (!mWindow || !WholeRedrawWaits()) {
        RedrawWholeNow();
        return;
    }
    // A program held up ends a record and starts another at every tick while it catches up: each
    // would draw the pane afresh, for longer than the tick covers.
    SetTimer(mWindow, kWholeRedrawTimer, mWholeTook - (GetTickCount() - mWholeEnded), nullptr);
}

// The flag is cleared and the pane redrawn as a whole because AddLaneDrawer leaves the channel
// lanes unmarked during a rebuild.
void DataPane::EndDrawerRebuild() {
    mRebuildingDrawers = false;
    RedrawWholeWhenDue(kRedrawAllLanes, true);
}

void DataPane::RedrawWholeNow() {
    if (mWindow)
        KillTimer(mWindow, kWholeRedrawTimer);
    // The timer and OnNewData can both get here for the same request; whichever comes second finds
    // nothing due.
    if (!std::exchange(mWholeDue, false))
        return;
    // Mask and reset are taken out before the work starts, so a request made while the lanes are
    // being invalidated counts as a new one and is not wiped.
    const DWORD mask = std::exchange(mWholeDueMask, 0);
    const bool reset = std::exchange(mWholeDueReset, false);
    // InvalidateLanes marks the lanes itself, so the reset flag needs no look on this way.
    if (mask & kRedrawAllLanes) {
        InvalidateLanes(mask);
        return;
    }
    if (reset)
        ResetLaneCaches();
    ForEachLane([&](ChildPaneBase& lane) { InvalidateLane(lane.Rect()); });
}

void DataPane::ShowHeldStrips() {
    if (mWindow)
        KillTimer(mWindow, kHeldStripTimer);
    // The strip is taken out of mHeldStrip before it is invalidated, so it is shown once, whether
    // the timer or new data come first.
    if (const std::optional<RECT> held = std::exchange(mHeldStrip, std::nullopt); held && mWindow)
        InvalidatePaneRect(*held, false);
}

void DataPane::UpdateReadouts() {
    mReadouts.assign(mLanes.size(), kNoReadout);
    LONGLONG sample = 0;
    // mRightEdge is one past the last visible column: at 500 the read-out comes from column 499.
    // With an edge of 0 column 0 is asked for, and the buffer's answer decides whether there is a
    // position.
    const bool position =
        mBuffer && mBuffer->SampleAtColumn(std::max<LONGLONG>(mRightEdge - 1, 0), &sample) == S_OK;
    for (std::size_t i = 0; i < mLanes.size(); ++i) {
        // Read-outs are hidden only while sampling, by the option or because live read-outs are
        // off. Once sampling has stopped, they show whenever there is a position.
        const bool hidden = mSampling && ((mOptions & kOptionHideReadouts) || !mLiveReadouts);
        mReadouts[i] = position && !hidden ? sample : kNoReadout;
        mLanes[i]->SetReadout(mReadouts[i]);
    }
}

// Lane numbers outside the list, such as -1 for the time scale, give kNoReadout instead of
// reaching past the vector.
LONGLONG DataPane::ReadoutOf(LONG lane) const {
    return lane >= 0 && static_cast<std::size_t>(lane) < mReadouts.size()
               ? mReadouts[static_cast<std::size_t>(lane)]
               : kNoReadout;
}

void DataPane::SetLiveFollow(bool follow, bool extra) {
    if (follow != mLiveFollow)
        SetLiveFollowFlag(follow, extra);
    // The zoom control is told even when nothing changed, unlike the observer, which hears of
    // changes alone.
    if (mZoom)
        mZoom->SetLiveFollow(mLiveFollow);
}

void DataPane::SetLiveFollowFlag(bool follow, bool extra) {
    // Compared before the field is overwritten. The observer is called after that, so it finds the
    // new state if it asks the pane.
    const bool changed = follow != mLiveFollow;
    mLiveFollow = follow;
    if (extra && changed && liveFollowObserver)
        liveFollowObserver(follow);
}

// Keeps the right edge within the data and the data area filled where there are enough data. With
// an area 780 wide: an edge of 900 over 300 columns becomes 300, an edge of 100 over 2000 columns
// becomes 780, and an edge of 100 over 500 columns becomes 500.
void DataPane::ClampRightEdge() {
    mDataWidth = mClient.cx - 2 * HorizontalMargin();
    ResetLaneCaches();
    const LONGLONG end = DataLength();
    if (end < mRightEdge)
        mRightEdge = end;
    else if (mRightEdge < mDataWidth)
        mRightEdge = std::min<LONGLONG>(end, mDataWidth);
}

void DataPane::UpdateScrollBar() {
    if (!mScrollBar)
        return;
    const LONGLONG length = DataLength();
    if (length > mDataWidth && !IsScrollingLive() && mTimeScale && mTimeScale->DrawerCount() > 0) {
        mScrollBar->Show(true);
        // Scroll bar positions are 32-bit, so long recordings are counted in units of several
        // columns. Up to 2^31 - 2 columns the unit is 1; for 5,000,000,000 columns it is 2 + 1 = 3
        // and the range ends at 1,666,666,667.
        mScrollUnit = static_cast<LONG>((length + 1) / (LONGLONG{1} << 31) + 1);
        // A page is five eighths of the data area and a line a sixteenth of a page: an area of 800
        // columns at unit 1 gives 500 and 31. Both are at least 1, so that a step moves the
        // position even at a large unit.
        const int page = std::max(static_cast<int>((mDataWidth * 5LL / mScrollUnit) / 8), 1);
        const int line = std::max(page / 16, 1);
        mScrollBar->SetPageSize(page);
        mScrollBar->SetStepValue(line);
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
        info.nMax = static_cast<int>((length + 1) / mScrollUnit);
        info.nPage = static_cast<UINT>(mDataWidth / mScrollUnit);
        // The bar's position stands for the left edge of the view, while the pane keeps the right
        // one. OnScrollBarEvent adds mDataWidth again on the way back.
        info.nPos = static_cast<int>((mRightEdge - mDataWidth) / mScrollUnit);
        mScrollBar->SetInfo(info, true);
    } else {
        mScrollBar->Show(false);
    }
    Notify({PaneNotice::View});
}

void DataPane::OnScrollBarEvent(UINT code) {
    if (!mScrollBar)
        return;
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    mScrollBar->GetInfo(info);
    mScrolling = true;
    // The last position at which a full page still fits. For 2000 columns and an area of 780 the
    // range ends at 2001, so this is 1221.
    const int max = info.nMax - static_cast<int>(info.nPage);
    const int line = mScrollBar->GetStepValue(), page = mScrollBar->GetPageSize();
    int position = info.nPos;
    switch (code) {
    case SB_LINELEFT:
        position -= line;
        break;
    case SB_LINERIGHT:
        position += line;
        break;
    case SB_PAGELEFT:
        position -= page;
        break;
    case SB_PAGERIGHT:
        position += page;
        break;
    case SB_THUMBTRACK:
        // nTrackPos has the full 32 bits of the dragged position, where the scroll message itself
        // carries only 16.
        position = info.nTrackPos;
        break;
    case SB_LEFT:
        position = info.nMin;
        break;
    case SB_RIGHT:
        position = max;
        break;
    case SB_ENDSCROLL:
        OnScrollEnd(true);
        return;
    default:
        break; // SB_THUMBPOSITION: only clamps
    }
    // The lower bound is applied last, so it wins if max lies below it.
    position = std::max(std::min(position, max), info.nMin);
    mScrollBar->SetPosition(position, code != SB_THUMBTRACK);
    const LONGLONG old = mRightEdge;
    // Limited to the data because the bar's range is one column longer: position 1221 with an area
    // of 780 would give 2001 for 2000 columns.
    mRightEdge = std::min<LONGLONG>(static_cast<LONGLONG>(position) * mScrollUnit + mDataWidth, DataLength());
    // The difference is the way the picture moves, negative to the left: an edge going from 1000
    // to 1031 gives -31. ScrollBy expects mRightEdge to hold the new value already.
    ScrollBy(old - mRightEdge);
    if (code != SB_THUMBTRACK)
        mScrolling = false;
}

void DataPane::OnScrollEnd(bool) {
    mScrolling = false;
}

// Sends the Scroll notice twice: without a mask before the lanes' images are moved, and afterwards
// with the mask that tells how the view changed.
void DataPane::ScrollBy(LONGLONG delta) {
    PaneNoticeArgs first{PaneNotice::Scroll};
    first.delta = delta;
    Notify(first);
    DWORD mask = 0;
    // Up to one width of the data area the picture is shifted; this bound also lets the shift fit
    // an int. A longer way leaves nothing to reuse, so the lanes are drawn afresh.
    if (std::llabs(delta) <= mDataWidth) {
        mask = DrawsBuffered() ? 0x40000000u : 0x20000000u;
        if (DrawsBuffered())
            ForEachLane([&](ChildPaneBase& lane) { lane.ScrollCaches(static_cast<int>(delta)); });
    } else {
        ResetLaneCaches();
        mask = 0x80000000u;
    }
    if (mViewKind != 1)
        UpdateReadouts();
    PaneNoticeArgs scrolled{PaneNotice::Scroll};
    scrolled.delta = delta;
    scrolled.mask = mask;
    Notify(scrolled);
}

void DataPane::InvalidateLanes(DWORD mask) {
    ForEachLane([&](ChildPaneBase& lane) { lane.InvalidateDrawers(mask); });
    ClampRightEdge();
    UpdateScrollBar();
    // True when the top bit, 0x80000000, is set. The read-outs come from mRightEdge, so they are
    // refreshed after ClampRightEdge has settled it.
    if (static_cast<LONG>(mask) < 0)
        UpdateReadouts();
    ForEachLane([&](ChildPaneBase& lane) { InvalidateLane(lane.Rect()); });
    for (auto& [order, object] : mObjects)
        object->Refresh();
    if (mZoom)
        mZoom->Invalidate();
    if (mScrollBar)
        mScrollBar->Invalidate();
    ResetLaneCaches();
}

HRESULT DataPane::ScrollToPosition(LONG record, LONG tick) {
    if (!mBuffer)
        return E_POINTER;
    double column = 0.0;
    if (mBuffer->ColumnOfPosition(0, record, static_cast<double>(tick), &column) != S_OK)
        return E_INVALIDARG;
    const LONGLONG old = mRightEdge;
    // Puts the position's column at the left of the data area. ClampRightEdge then pulls the edge
    // back near the end of the data, and the shift is worked out from the clamped value.
    mRightEdge = mDataWidth + static_cast<LONGLONG>(column);
    ClampRightEdge();
    UpdateScrollBar();
    ScrollBy(old - mRightEdge);
    return S_OK;
}

// The column may be negative, as when EnsureVisible centres a position near the start: -200 with
// an area of 780 gives an edge of 580, which the clamp raises to 780 or to the length of shorter
// data.
void DataPane::ScrollToColumn(LONGLONG column) {
    const LONGLONG old = mRightEdge;
    mRightEdge = column + mDataWidth;
    ClampRightEdge();
    UpdateScrollBar();
    ScrollBy(old - mRightEdge);
}

HRESULT DataPane::EnsureVisible(HostTickPosition position) {
    HostTickPosition start{}, end{};
    const HRESULT visible = GetVisibleRange(&start, &end);
    // Without a buffer GetVisibleRange fails, so past this point mBuffer can be used without a
    // test.
    if (FAILED(visible))
        return visible;
    const auto before = [](HostTickPosition a, HostTickPosition b) {
        return a.record < b.record || (a.record == b.record && a.tick < b.tick);
    };
    // The start counts as visible and the end does not. S_FALSE means there is no proper range,
    // and the pane then scrolls in any case.
    if (visible == S_OK && !before(position, start) && before(position, end))
        return S_OK;
    double column = 0.0;
    if (mBuffer->ColumnOfPosition(0, position.record, position.tick, &column) != S_OK)
        return E_INVALIDARG;
    ScrollToColumn(static_cast<LONGLONG>(column) - mDataWidth / 2);
    return S_OK;
}

HRESULT DataPane::GetVisibleRange(HostTickPosition* start, HostTickPosition* end) {
    if (!mBuffer)
        return E_POINTER;
    LONGLONG length = 0;
    // Here S_FALSE leaves both outputs untouched; at the end of the method it comes with both
    // written.
    if (mRightEdge == 0 || mBuffer->GetLength(&length) != S_OK)
        return S_FALSE;
    HostTickPosition first{}, last{};
    // When the data are shorter than the area, the left margin lies before column 0, hence the
    // lower bound.
    mBuffer->PositionAtColumn(0, std::max<LONGLONG>(ColumnAt(HorizontalMargin()), 0), &first);
    mBuffer->PositionAtColumn(0, mRightEdge, &last);
    if (start)
        *start = first;
    if (end)
        *end = last;
    const bool ordered =
        first.record < last.record || (first.record == last.record && first.tick < last.tick);
    return ordered ? S_OK : S_FALSE;
}

// --- Compression -------------------------------------------------------------------------------------

Ratio DataPane::GetCompression() const {
    DisplayRatio ratio{10, 1};
    if (mBuffer)
        mBuffer->GetCompression(&ratio);
    return {ratio.numerator, ratio.denominator};
}

// Keeps the pane, the buffer and the zoom control at the same ratio. Columns mean something else
// afterwards, so the caller has to set mRightEdge anew and invalidate the lanes.
void DataPane::ApplyCompression(const Ratio& ratio) {
    mRatio = ratio;
    if (mBuffer)
        mBuffer->SetCompression(ratio.numerator, ratio.denominator);
    if (mZoom)
        mZoom->SetRatio(ratio.numerator, ratio.denominator);
}

void DataPane::SetCompression(std::int64_t numerator, std::int64_t denominator, const LONG* anchorX) {
    if (numerator <= 0 || denominator <= 0)
        return;
    const Ratio ratio{numerator, denominator};
    // Compared by value: 20/2 over 10/1 is no change and costs no redraw.
    if (ratio.Value() == mRatio.Value())
        return;
    if (IsScrollingLive()) {
        ApplyCompression(ratio);
        // Read after ApplyCompression, because the length is counted in columns of the new ratio.
        mRightEdge = DataLength();
        InvalidateLanes(kRedrawAllLanes);
        return;
    }
    LONG x = mClient.cx / 2;
    if (anchorX) {
        x = *anchorX;
    } else if (GetAsyncKeyState(VK_CONTROL) & 0x8000) {
        // With Ctrl held the start of the selection is the anchor. Its column is turned into a
        // window x: with a width of 800, a margin of 10 and an edge of 2000, column 1900 lies at
        // 1900 - 2000 + 800 - 10 = 690.
        HostTickPosition selected{};
        double column = 0.0;
        if (selectionStart && selectionStart(selected) && mBuffer &&
            mBuffer->ColumnOfPosition(0, selected.record, selected.tick, &column) == S_OK)
            x = static_cast<LONG>(static_cast<LONGLONG>(column) - mRightEdge + mClient.cx -
                                  HorizontalMargin());
    }
    // The anchor is carried over as a sample, since columns change with the ratio: the sample is
    // looked up before ApplyCompression and its column after it. In one unbroken record, column
    // 1000 at 10:1 becomes column 500 at 20:1.
    const LONGLONG anchor = ColumnAt(x);
    LONGLONG sample = 0;
    DisplaySegment segment;
    const bool found = anchor >= 0 && mBuffer && mBuffer->FirstSegment(anchor, &segment, &sample) == S_OK;
    ApplyCompression(ratio);
    LONGLONG column = 0;
    if (found && mBuffer->ColumnOfSample(sample, &column) == S_OK)
        mRightEdge = column + mDataWidth / 2; // the anchored sample in the middle of the data area
    else
        mRightEdge = DataLength();
    InvalidateLanes(kRedrawAllLanes);
}

void DataPane::ZoomStep(bool expand) {
    // Expanding lowers the ratio and the other direction raises it. The limit is tested on the
    // ratio before the step.
    double r = mRatio.Value();
    if (!expand && r < kCoarsest)
        RoundUpToNiceStep(r);
    else if (expand && r > kFinest)
        RoundToNiceStep(r);
    else
        return;
    const Ratio next = RatioOf(r);
    SetCompression(next.numerator, next.denominator);
}

void DataPane::FillZoomMenu(HMENU menu, int firstId, int lastId) {
    // Deleted from the end, because removing an item renumbers those behind it.
    for (int i = GetMenuItemCount(menu); i-- > 0;)
        DeleteMenu(menu, static_cast<UINT>(i), MF_BYPOSITION);
    if (!mZoom)
        return;
    // lastId itself is not included. If the current compression matches none of the commands, no
    // item is checked.
    for (int id = firstId; id < lastId; ++id) {
        const Ratio ratio = mZoom->RatioOfCommand(id);
        const std::u16string text = mZoom->RatioText(ratio.numerator, ratio.denominator);
        const bool current = ratio.Value() == mRatio.Value();
        AppendMenuW(menu, MF_STRING | (current ? MF_CHECKED : MF_UNCHECKED), static_cast<UINT_PTR>(id),
                    text.c_str());
    }
}

void DataPane::OnZoomRatioCommand(int command) {
    if (!mZoom)
        return;
    const Ratio ratio = mZoom->RatioOfCommand(command);
    // No anchor is passed, so the middle of the pane is kept, or the selection's start while Ctrl
    // is held.
    SetCompression(ratio.numerator, ratio.denominator);
}

bool DataPane::ZoomRatioChecked(int command) const {
    return mZoom && mZoom->RatioOfCommand(command).Value() == mRatio.Value();
}

} // namespace StrevDraw
