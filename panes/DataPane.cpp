/*
 * Builds a stack of channel lanes above one time scale, lays it out and keeps it tied to a record
 * source. SetRecordSource gets a display buffer from the source and passes the source to the
 * lanes' drawers; lanes made later pick it up on creation. BindView binds the lanes to the window,
 * so lanes made earlier wait unbound until then. SetPaneRect derives the origin from the label
 * widths and moves the window; SetClientSize needs that origin to place the controls, then divides
 * the height among the lanes. Observers hear of structural changes through Notify, and repaints
 * are requested through the host's invalidation operations.
 */
#include "panes/DataPane.h"

#include <algorithm>
#include <cmath>

#include "platform/gdi/gdi.h"
#include "platform/user/metrics_api.h"
#include "platform/user/rect_api.h"
#include "platform/vantrel/IDocumentColours.h"
#include "platform/win32/com_ptr.h"

namespace StrevDraw {

namespace {

constexpr double kScreenPixelsPerMm = 3.7795276158179276; // 96 / 25.4

} // namespace

// No lanes exist yet; BindView or SetChannelPaneCount makes them. The virtual SetRecordSource
// called here resolves to this class's version, since derived parts are not constructed yet.
DataPane::DataPane(IRecordSource* source, DWORD ownerValue) : mOwnerValue(ownerValue) {
    mTimeScale = ComPtr<TimeScale>(new TimeScale(this));
    if (source)
        SetRecordSource(0, source);
}

// AddRef does not count, so the source's registration cannot keep the pane alive: the sink has to
// be removed while mSource is still held.
DataPane::~DataPane() {
    DataPane::DetachLanes();
    if (mSource)
        mSource->RemoveSink(0, this);
    // Cleared before the scales are detached, so nothing that teardown sets off can reach the host
    // through it.
    laneEventCallback = nullptr;
    for (ComPtr<ChannelPane>& lane : mLanes)
        lane->DetachScales();
    mLanes.clear();
    mTimeScale.Reset();
    mScrollBar.reset();
    mZoom.reset();
    mBuffer.Reset();
    mSource.Reset();
    autoScaleCallback = nullptr;
    liveFollowObserver = nullptr;
    mObjects.clear();
    mObservers.clear();
}

// No AddRef on success, as the pane is not counted. IUnknown is answered with the sink base each
// time, so callers comparing identities get one stable pointer.
HRESULT DataPane::QueryInterface(REFIID iid, void** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (iid == IID_IUnknown || iid == IID_IOnlineDataSink)
        *out = static_cast<IOnlineDataSink*>(this);
    else if (iid == IID_IDrawerDataPane)
        *out = static_cast<IDrawerDataPane*>(this);
    return *out ? S_OK : E_NOINTERFACE;
}

// Null for an index outside the stack, including -1, which LaneOrScale reserves for the time
// scale.
ChannelPane* DataPane::Lane(LONG lane) const {
    return lane >= 0 && lane < ChannelPaneCount() ? mLanes[static_cast<std::size_t>(lane)].Get() : nullptr;
}

void DataPane::ForEachLane(const std::function<void(ChildPaneBase&)>& call) const {
    if (mTimeScale)
        call(*mTimeScale.Get());
    for (const ComPtr<ChannelPane>& lane : mLanes)
        call(*lane.Get());
}

ChildPaneBase* DataPane::LaneOrScale(LONG lane) const {
    return lane == -1 ? static_cast<ChildPaneBase*>(mTimeScale.Get()) : Lane(lane);
}

// Null and duplicate observers are ignored. The list does not own them, so each must unsubscribe
// before it is destroyed.
void DataPane::Subscribe(DataPaneObserver* observer) {
    if (observer && std::find(mObservers.begin(), mObservers.end(), observer) == mObservers.end())
        mObservers.push_back(observer);
}

void DataPane::Unsubscribe(DataPaneObserver* observer) {
    mObservers.erase(std::remove(mObservers.begin(), mObservers.end(), observer), mObservers.end());
}

// Walks a copy of the list, so an observer may subscribe or unsubscribe from inside its notice
// without invalidating the loop.
void DataPane::Notify(PaneNoticeArgs notice) {
    for (DataPaneObserver* observer : std::vector<DataPaneObserver*>(mObservers))
        observer->OnPaneNotice(notice);
}

HRESULT DataPane::SetRecordSource(DWORD flags, IRecordSource* source, const LONGLONG* start) {
    mInRecord = false;
    mScrolling = false;
    if (mSource)
        mSource->RemoveSink(0, this);
    mSource = ComPtr<IRecordSource>(source);
    const bool keepView = (flags & 0x40000000u) != 0;
    if (source) {
        // Keeping the view needs an existing buffer to rebind; without one the flag falls through
        // to the branch that creates a buffer.
        if (keepView && mBuffer) {
            mBuffer->Rebind(0x8000, source);
        } else {
            mBuffer.Reset();
            source->CreateDisplayBuffer(mBuffer.Put());
            // A new buffer takes over the pane's present ratio, so the compression chosen by the
            // user survives a change of source.
            if (mBuffer)
                mBuffer->SetCompression(mRatio.numerator, mRatio.denominator);
            mRightEdge = start ? *start : 0;
            source->AddSink(0x80000000u, this);
        }
        ForEachLane([&](ChildPaneBase& lane) { lane.SetDrawerSource(-1, source); });
    } else {
        mBuffer.Reset();
        mRightEdge = 0;
    }
    if (!keepView)
        InvalidateLanes(0xFF000003u);
    return S_OK;
}

// Options and zoom flags have to be set beforehand, because they decide here which controls are
// created. mParent and mWindow are stored before the lanes are bound, since attaching scales needs
// the parent and invalidation needs the window.
void DataPane::BindView(HWND parent, HWND window) {
    if (mLanes.empty())
        mLanes.push_back(CreateChannelPane(0));
    mParent = parent;
    mWindow = window;
    // Window handles have 32 significant bits even on 64-bit Windows, so the cut to DWORD loses
    // nothing.
    mViewA = static_cast<DWORD>(reinterpret_cast<DWORD_PTR>(parent));
    mViewB = static_cast<DWORD>(reinterpret_cast<DWORD_PTR>(window));
    if (!(mOptions & (kOptionUnbuffered | kOptionNoControls)))
        mScrollBar = CreateScrollBarControl();
    if (!(mOptions & kOptionNoControls))
        mZoom = CreateZoomControl(mZoomFlags);
    SetLiveFollow(mLiveFollow, true);
    mTimeScale->SetCollapsed((mOptions & kOptionNoControls) != 0);
    // Includes lanes that SetChannelPaneCount made while there was no window, which it leaves
    // unbound and unannounced.
    for (LONG i = 0; i < ChannelPaneCount(); ++i) {
        mLanes[static_cast<std::size_t>(i)]->Bind({static_cast<LONG>(mViewA), mViewB});
        OnChannelPaneAdded(i);
    }
    if (mZoom)
        mZoom->SetRatio(mRatio.numerator, mRatio.denominator);
    Notify({PaneNotice::DisplayBuffer});
    Notify({PaneNotice::View});
}

void DataPane::DetachLanes() {
    for (const ComPtr<ChannelPane>& lane : mLanes)
        lane->DeactivateDrawers(0, 0);
}

ComPtr<ChannelPane> DataPane::CreateChannelPane(LONG index) {
    ComPtr<ChannelPane> lane(new ChannelPane(*this, index, kLeftStrip, 0));
    lane->SetLaneOption(mLaneOption);
    if (mSource)
        lane->SetDrawerSource(-1, mSource.Get());
    return lane;
}

// Observers are told first and the lane is looked up afterwards, so one that was removed or
// already given a left strip during the notice is left alone.
void DataPane::OnChannelPaneAdded(LONG index) {
    PaneNoticeArgs notice{PaneNotice::LaneAdded};
    notice.lane = index;
    Notify(notice);
    ChannelPane* lane = Lane(index);
    if (lane && !lane->GetLeftStrip() && mParent)
        lane->AttachScales(mParent, mOwnerValue);
}

void DataPane::OnChannelPaneRemoved(LONG index) {
    PaneNoticeArgs notice{PaneNotice::LaneRemoved};
    notice.lane = index;
    Notify(notice);
}

// Grows and shrinks at the end of the stack, so the remaining lanes keep their index and state:
// going from 5 to 3 removes lane 4, then lane 3. A negative count is taken as 0.
void DataPane::SetChannelPaneCount(LONG count) {
    count = std::max<LONG>(count, 0);
    if (count == ChannelPaneCount())
        return;
    while (ChannelPaneCount() > count) {
        const LONG index = ChannelPaneCount() - 1;
        mLanes.back()->DeactivateDrawers(0, 0);
        mLanes.back()->DetachScales();
        // Announced before pop_back, so observers can still reach the lane by its index.
        OnChannelPaneRemoved(index);
        mLanes.pop_back();
    }
    while (ChannelPaneCount() < count) {
        const LONG index = ChannelPaneCount();
        mLanes.push_back(CreateChannelPane(index));
        if (mWindow) {
            mLanes.back()->Bind({static_cast<LONG>(mViewA), mViewB});
            OnChannelPaneAdded(index);
        }
    }
    LayoutLanes();
    Notify({PaneNotice::LaneCount});
    mRedrawMask |= kRedrawAllLanes;
}

// With scale 1, no minimum widths, labels of 50 and 30 and a rectangle from 0 to 800, the origin
// is x = 50 and the window is 720 wide. With no lanes, the previous label widths stay.
void DataPane::SetPaneRect(const RECT& rect) {
    mPaneRect = rect;
    const LONG zoomHeight = mZoom ? mZoom->GetSize().cy : 0;
    if (!mLanes.empty()) {
        LONG left = 0, right = 0;
        for (const ComPtr<ChannelPane>& lane : mLanes) {
            if (lane->HasLeftAxis() && !(lane->LaneOption() & 0x10000000u))
                left = std::max(left, lane->LeftAxisWidth());
            if (lane->HasRightAxis())
                right = std::max(right, lane->RightAxisWidth());
        }
        // Stored unscaled, because LayoutLanes applies the device scale itself.
        mLeftLabelWidth = left;
        mRightLabelWidth = right;
    }
    const double s = DeviceScale();
    const LONG labels = static_cast<LONG>(mLeftLabelWidth * s);
    const LONG left = std::max(labels, mMinLeftWidth);
    const LONG right = std::max(static_cast<LONG>(mRightLabelWidth * s), mMinRightWidth);
    // The whole label column lies left of the pane, so that what the minimum width makes room
    // for (the preview control) does not lie under the strips.
    mOrigin = {rect.left + left, rect.top};
    MovePaneWindow(mOrigin.x, rect.top, std::max<LONG>(rect.right - rect.left - right - left, 0),
                   std::max<LONG>(rect.bottom - rect.top - zoomHeight, 0), false);
}

void DataPane::SetClientSize(int width, int height) {
    mClient = {width, height};
    mDataWidth = width - 2 * HorizontalMargin();
    ResetLaneCaches();
    LayoutLanes();
    if (mZoom || mScrollBar) {
        const SIZE zoom = mZoom ? mZoom->GetSize() : SIZE{0, 0};
        // The controls are placed in the parent's coordinates, hence the origin is added; they sit
        // one pixel below the pane window.
        const LONG top = mOrigin.y + height + 1;
        const LONG left = mOrigin.x + HorizontalMargin();
        const LONG barWidth = std::max<LONG>(mDataWidth - zoom.cx, 0);
        const LONG rowHeight = zoom.cy > 0 ? zoom.cy : GetSystemMetrics(SM_CYHSCROLL);
        if (mScrollBar)
            mScrollBar->MoveTo({left, top, left + barWidth, top + rowHeight});
        if (mZoom)
            mZoom->MoveTo({left + barWidth, top, left + barWidth + zoom.cx, top + zoom.cy});
    }
    Notify({PaneNotice::Size});
    mRedrawMask |= kRedrawSized;
}

void DataPane::SetBufferedDrawing(bool on) {
    mBuffered = on;
    // LayoutLanes returns at once without lanes, so the time scale is laid out here on its own,
    // keeping its rectangle.
    if (!mLanes.empty())
        LayoutLanes();
    else
        mTimeScale->SetLayout(0, mOrigin, mTimeScale->Rect(), 0, 0, HorizontalMargin());
}

// For height 400, margin 2, three lanes and a time scale of 20, the band is 24 and the share (400
// - 12 - 24) / 3 = 121.33. The lanes run 2-123, 127-248 and 252-374, and the scale 378-398. The
// early return also prevents a division by zero lanes.
void DataPane::LayoutLanes() {
    if (mLanes.empty())
        return;
    const int m = VerticalMargin(), h = HorizontalMargin();
    const LONG n = ChannelPaneCount();
    const LONG band = mTimeScale->Height() > 0 ? mTimeScale->Height() + 2 * m : 0;
    const double share = static_cast<double>(mClient.cy - 2 * m * n - band) / n;
    const LONG whole = static_cast<LONG>(share);
    const double s = DeviceScale();
    const int leftWidth = static_cast<int>(mLeftLabelWidth * s),
              rightWidth = static_cast<int>(mRightLabelWidth * s);
    // Heights given through SetLaneHeights are the lanes' shares of the height; otherwise the lanes
    // share it equally.
    double given = 0.0;
    // The lambda sums the heights as it checks them, so the test of the sum has to come last. Too
    // few values, a negative one or a zero sum falls back to equal lanes.
    const bool shares = mLaneValues.size() >= static_cast<std::size_t>(n) &&
                        std::all_of(mLaneValues.begin(), mLaneValues.begin() + n,
                                    [&](LONG v) {
                                        given += v;
                                        return v >= 0;
                                    }) &&
                        given > 0.0;
    const double total = mClient.cy - 2.0 * m * n - band;
    double reached = 0.0;
    LONG y = m;
    for (LONG i = 0; i < n; ++i) {
        LONG bottom = 0;
        // The last lane takes what is left, absorbing the rounding so that it ends exactly one
        // margin above the band.
        if (i == n - 1) {
            bottom = mClient.cy - band - m;
        } else if (shares) {
            // Bottoms come from the running sum, so rounding errors do not add up. Shares 1, 1, 2
            // of a total of 364 give heights 91, 91 and 182.
            reached += mLaneValues[static_cast<std::size_t>(i)];
            bottom = m + 2 * m * i + static_cast<LONG>(std::lround(total * reached / given));
        } else {
            bottom = static_cast<LONG>(static_cast<double>(y) + share + 0.5);
        }
        const RECT rect{h, y, mClient.cx - h, bottom};
        mLanes[static_cast<std::size_t>(i)]->SetLayout(i == 0 ? 0x80000000u : 0, mOrigin, rect, leftWidth,
                                                       rightWidth, h);
        y = shares ? bottom + 2 * m : y + whole + 2 * m;
    }
    const RECT scale{h, mClient.cy - m - mTimeScale->Height(), mClient.cx - h, mClient.cy - m};
    mTimeScale->SetLayout(0, mOrigin, scale, leftWidth, rightWidth, h);
    // The lanes invalidate only their rectangles; their frames and the margins moved with them, and
    // a window resized without a repaint keeps the pixels of the old layout there.
    InvalidatePane(true);
}

void DataPane::OnDocumentChanged(IUnknown* document, LONG a, LONG b) {
    ForEachLane([&](ChildPaneBase& lane) { lane.BroadcastColours(document, a, b); });
    Notify({PaneNotice::View});
    DocumentDisplay display;
    if (const auto colours = QueryInterfacePtr<IDocumentColours>(document, IID_IDocumentColours);
        colours && colours->GetDisplay(&display) == S_OK)
        mBackground = display.background;
    LONG records = 0;
    if (mBuffer) {
        DisplaySegment segment;
        if (mBuffer->FirstSegment(0, &segment, nullptr) == S_OK) {
            // Record numbers start at 0, so a last segment in record 4 gives 5 records and the
            // lanes are updated for 0 to 4. Without a buffer or segment the range is 0 to -1,
            // which is empty.
            records = segment.record + 1;
            while (mBuffer->NextSegment(&segment) == S_OK)
                records = segment.record + 1;
        }
    }
    for (const ComPtr<ChannelPane>& lane : mLanes)
        lane->UpdateChannelInfo(0, records - 1);
    // During a drawer rebuild the caches are left alone; EndDrawerRebuild asks for the redraw.
    if (!mRebuildingDrawers)
        ResetLaneCaches();
}

// Reading clears the flag, so one new record is reported to a single caller.
bool DataPane::TakeNewRecordFlag() {
    return std::exchange(mNewRecord, false);
}

void DataPane::MarkAllLanesDirty() {
    ForEachLane([&](ChildPaneBase& lane) {
        lane.MarkDirty();
        InvalidateLane(lane.Rect());
    });
}

void DataPane::InvalidateLane(const RECT& rect) {
    // Before the view is bound there is no window to invalidate (and during construction no
    // window class to ask).
    if (!mWindow)
        return;
    if (!mHoldingStrips) {
        InvalidatePaneRect(rect, false);
        return;
    }
    // Held strips merge into one bounding rectangle: x 100-110 and 150-160 become 100-160,
    // including the gap.
    RECT held = rect;
    if (mHeldStrip)
        UnionRect(&held, &*mHeldStrip, &rect);
    mHeldStrip = held;
}

// Ratio of the output device's resolution to a 96 dpi screen; a 300 dpi printer gives 3.125.
// Without a drawing target it is 1.
double DataPane::DeviceScale() const {
    if (!mDrawingTarget)
        return 1.0;
    HDC target = reinterpret_cast<HDC>(mDrawingTarget);
    return GetDeviceCaps(target, LOGPIXELSX) / 25.4 / kScreenPixelsPerMm;
}

// Inverse of ColumnAt. With right edge 5000, width 720 and margin 2, position 5000 maps to x = 718
// and 4900 to 618. The subtraction is done in 64 bits, so just the result has to fit a LONG.
LONG DataPane::ColumnOfPosition(LONGLONG position) const {
    return static_cast<LONG>(position - mRightEdge + mClient.cx - HorizontalMargin());
}

ChannelPair SimpleDataPane::LaneToChannel(LONG lane) const {
    return lane >= 0 && lane < ChannelPaneCount() ? ChannelPair{lane, 0xC0000000u} : ChannelPair{};
}

// The result for an unknown channel is the lowest LONG, which Lane turns into null.
LONG SimpleDataPane::ChannelToLane(LONG channel, LONG) const {
    return channel >= 0 && channel < ChannelPaneCount() ? channel : static_cast<LONG>(0x80000000u);
}

// Valid channels follow the current lane count, so a reference can stop being valid when lanes are
// removed.
ChannelPair SimpleDataPane::CheckChannelRef(ChannelPair channel) const {
    return channel.mChannel >= 0 && channel.mChannel < ChannelPaneCount() ? channel : ChannelPair{};
}

} // namespace StrevDraw
