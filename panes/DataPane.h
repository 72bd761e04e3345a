#pragma once
// StrevDraw::DataPane: the engine of a recorded-trace display. A window-less
// object that stacks its lanes (a channel pane per shown channel and the time
// scale at the bottom), keeps the horizontal view (the column at the right
// edge of the data area and the compression), follows the host's online data
// while it samples, and paints, prints and routes interaction to its lanes.
// Every window service it needs is a pure virtual operation of the window
// that hosts it (DataWin.h). StrevDraw::SimpleDataPane shows channel i in
// lane i.
//
// Columns: the display buffer's unit, one pixel of the data area; the column
// at pixel x is the right-edge column + x - (client width - horizontal margin).

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "panes/ChannelPane.h"
#include "panes/LaneOwner.h"
#include "panes/PaneControls.h"
#include "panes/TimeAxis.h"
#include "panes/TimeScale.h"
#include "platform/vantrel/IDisplayBuffer.h"
#include "platform/vantrel/IOnlineDataSink.h"
#include "platform/vantrel/IRecordSource.h"
#include "platform/win32/com_ptr.h"

namespace Ovo {
class BinIStream;
class BinOStream;
} // namespace Ovo

namespace StrevDraw {

// What a data pane tells its observers.
enum class PaneNotice {
    LaneCount,
    LaneAdded,
    LaneRemoved,
    Size,
    View,
    DisplayBuffer,
    Scroll, // delta, mask
    SamplingStarted,
    SamplingStopped,
    Repaint,
    PaintBegin,
    PaintEnd,      // dc, rect
    LaneEvent,     // channel, a, b
    ScaleChanged,  // lane, side, object (the strip window)
    AutoScale,     // channel, side
    ChannelInfo,   // lane, found flags in mask, text
    SourceChanged, // object (the record source)
    Timer,         // mask: the timer id
    MouseLeft,
};

struct PaneNoticeArgs {
    PaneNoticeArgs(PaneNotice what) : kind(what) {}
    PaneNotice kind;
    LONG lane = -1;
    LONGLONG delta = 0;
    DWORD mask = 0;
    ChannelPair channel{};
    LONG side = 0;
    HDC dc = nullptr;
    const RECT* rect = nullptr;
    IUnknown* object = nullptr;
    std::u16string text;
};

class DataPaneObserver {
public:
    virtual void OnPaneNotice(const PaneNoticeArgs& notice) = 0;

protected:
    ~DataPaneObserver() = default;
};

// Lane-to-channel association.
class PaneChannelPolicy {
public:
    virtual ChannelPair LaneToChannel(LONG lane) const = 0;
    virtual LONG ChannelToLane(LONG channel, LONG ignored) const = 0;
    virtual ChannelPair CheckChannelRef(ChannelPair channel) const = 0;
    virtual ChannelPair CheckChannelRef2(ChannelPair channel) const { return CheckChannelRef(channel); }

protected:
    ~PaneChannelPolicy() = default;
};

// An object shown over the lanes (a marker, a cursor) that takes the mouse.
class InteractiveObject {
public:
    virtual ~InteractiveObject() = default;
    // True when it takes the event and it goes no further.
    virtual bool OnMouse(UINT message, POINT point, UINT keys) = 0;
    virtual bool Notify(LONG code) { return false; }
    // False when the object does not accept the point.
    virtual bool Accepts(POINT) const { return true; }
    virtual void Refresh() {}
    virtual void SetStyleWord(DWORD) {}
};

// Option word bits.
inline constexpr DWORD kOptionNoControls = 0x80000;      // no scroll bar, zoom control or time band
inline constexpr DWORD kOptionUnbuffered = 0x800000;     // no scroll bar; no buffered drawing
inline constexpr DWORD kOptionHideReadouts = 0x40000000; // no read-outs while sampling
// Redraw mask bits.
inline constexpr DWORD kRedrawAllLanes = 0xFF000000u;
inline constexpr DWORD kRedrawSized = 0x80000000u;
// Draw flags the column painter sets.
inline constexpr DWORD kDrawSampledRecord = 0x80000000u;
inline constexpr DWORD kDrawColumns = 0x02000000u;
inline constexpr DWORD kDrawNoDecorations = 0x00400000u;
// Read-out position meaning none.
inline constexpr LONGLONG kNoReadout = 0x7FFFFFFE;
// A lane option: the lane's grid drawers take each record's grid from the record source.
inline constexpr DWORD kLaneGridPerRecord = 1;
// The print mask of DrawLanes that draws the lanes' pictures (0: their labels).
inline constexpr DWORD kPrintLanePictures = 1;

class DataPane : public IOnlineDataSink, public IDrawerDataPane, public LaneOwner, public PaneChannelPolicy {
public:
    DataPane(IRecordSource* source, DWORD ownerValue);
    DataPane(const DataPane&) = delete;
    DataPane& operator=(const DataPane&) = delete;
    virtual ~DataPane();

    // Not counted: the window owns the pane.
    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

    // --- IOnlineDataSink (DataPaneOnline.cpp)
    HRESULT GetSinkInfo(DWORD* kind, WORD* flags) override;
    HRESULT OnStartSampling(LONG record) override;
    HRESULT OnNewRecord(LONG record, double tickPeriod, const LONG* recordInfo, WORD isNewRecord) override;
    HRESULT OnNewData(LONG sampleCount) override;
    HRESULT OnRecordEnd(LONG record, LONG value) override;
    HRESULT OnStopSampling(WORD flag) override;
    HRESULT OnSamplingNotice(LONG a, LONG b) override;
    HRESULT GetRefreshInterval(LONG* milliseconds) override;
    HRESULT QueryPosition(LONG, LONG, LONG, LONG, LONG* position) override;

    // --- IDrawerDataPane (DataPanePaint.cpp)
    HRESULT GetWindowValue(DWORD_PTR* value) override;
    HRESULT GetPixelsPerMmX(double* pixels) override;
    HRESULT GetPixelsPerMmY(double* pixels) override;
    HRESULT GetDeviceScale(double* x, double* y) override;
    HRESULT GetOptionFlag(WORD* set) override;
    HRESULT SetDrawerClip(LONG lane, LONG drawerId, const RECT* clip) override;
    HRESULT SetDrawerValue(LONG lane, LONG drawerId, LONG value) override;
    HRESULT GetLaneRect(LONG lane, RECT* rect) override;
    HRESULT WindowHook(LONG a, LONG b) override;
    HRESULT IsSampling12() override;
    HRESULT IsSampling13() override;
    HRESULT GetBackgroundColour(COLORREF* colour) override;
    HRESULT DeriveColour(COLORREF colour, COLORREF* derived) override;
    HRESULT GetLaneChannel(LONG lane, ChannelPair* channel) override;
    HRESULT GetLaneDragScale(LONG lane, LONG axis, IUnknown** strip) override;
    HRESULT ConvertLaneValue(LONG lane, double* value) override;
    HRESULT GetLaneOption(LONG lane, DWORD* option) override;
    HRESULT GetPaneOptions(DWORD* laneOption, DWORD* optionWord) override;

    // --- LaneOwner
    IDrawerDataPane* DrawerData() override { return this; }
    bool DrawsBuffered() const override { return mBuffered && !(mOptions & kOptionUnbuffered); }
    bool IsSampling() const override { return mSampling; }
    DWORD OptionWord() const override { return mOptions; }
    bool TakeNewRecordFlag() override;
    void MarkAllLanesDirty() override;
    void InvalidateLane(const RECT& rect) override;
    void ScrollLaneRegion(int dx, const RECT& rect) override { ScrollPaneRegion(dx, rect); }
    double DeviceScale() const override;
    LONG ColumnOfPosition(LONGLONG position) const override;

    // --- PaneChannelPolicy: abstract here, SimpleDataPane fills it.

    // --- Structure (DataPane.cpp)
    // parent: the window the strips and controls are children of; window: the pane's own.
    virtual void BindView(HWND parent, HWND window);
    virtual void DetachLanes();
    virtual void SetPaneRect(const RECT& rect);
    virtual void SetClientSize(int width, int height);
    // flags bit 30: the display buffer reads the new source; the view stays.
    virtual HRESULT SetRecordSource(DWORD flags, IRecordSource* source, const LONGLONG* start = nullptr);
    virtual void OnDocumentChanged(IUnknown* document, LONG a, LONG b);
    void SetChannelPaneCount(LONG count);
    LONG ChannelPaneCount() const { return static_cast<LONG>(mLanes.size()); }
    // The option every channel pane made from now on takes (kLaneGridPerRecord: its grid drawers draw
    // each record's own grid).
    void SetLaneOption(DWORD option) { mLaneOption = option; }
    ChannelPane* Lane(LONG lane) const;
    TimeScale* Scale() const { return mTimeScale.Get(); }
    void LayoutLanes();
    void SetBackgroundColour(COLORREF colour) { mBackground = colour; }
    void SetSecondDisplayFlag(bool on) { mSecondDisplay = on; }
    // Lanes keep their pictures in memory images and redraw only what changed (not with option
    // bit 23); the lanes are laid out again.
    void SetBufferedDrawing(bool on);
    void Subscribe(DataPaneObserver* observer);
    void Unsubscribe(DataPaneObserver* observer);
    void Notify(PaneNoticeArgs notice);
    IRecordSource* RecordSource() const { return mSource.Get(); }
    IDisplayBuffer* Buffer() const { return mBuffer.Get(); }
    ScrollBar* ScrollBarControl() const { return mScrollBar.get(); }
    ZoomControl* ZoomControlWindow() const { return mZoom.get(); }
    HWND ParentWindow() const { return mParent; }
    HWND PaneWindow() const { return mWindow; }
    void SetOptions(DWORD options) { mOptions = options; }
    DWORD ZoomFlags() const { return mZoomFlags; }
    void SetZoomFlags(DWORD flags) { mZoomFlags = flags; }
    const RECT& PaneRect() const { return mPaneRect; }
    POINT Origin() const { return mOrigin; }
    SIZE ClientSize() const { return mClient; }
    LONG DataWidth() const { return mDataWidth; }
    LONG LeftLabelWidth() const { return mLeftLabelWidth; }
    LONG RightLabelWidth() const { return mRightLabelWidth; }
    void SetMinimumLabelWidths(LONG left, LONG right) {
        mMinLeftWidth = left;
        mMinRightWidth = right;
    }
    DWORD RedrawMask() const { return mRedrawMask; }
    void AddRedrawMask(DWORD mask) { mRedrawMask |= mask; }
    bool DrawingEnabled() const { return mDrawingEnabled; }
    void EnableDrawing(bool on) { mDrawingEnabled = on; }
    // The horizontal and vertical margins round the lanes.
    virtual int HorizontalMargin() const override { return 2; }
    virtual int VerticalMargin() const override { return 2; }
    // Call-backs the hosting window may set.
    std::function<void(LONG side, ChannelPair channel)> autoScaleCallback;
    std::function<void(LONG a, LONG b, LONG c, ChannelPair channel)> laneEventCallback;
    std::function<void(bool follow)> liveFollowObserver;
    // The host's selection source: the start of the selection (the Ctrl-key anchor of a compression
    // change); false when there is none.
    std::function<bool(HostTickPosition& start)> selectionStart;

    // --- Online data, scrolling and compression (DataPaneOnline.cpp)
    virtual void SetCompression(std::int64_t numerator, std::int64_t denominator,
                                const LONG* anchorX = nullptr);
    void SetCompressionAt(std::int64_t numerator, std::int64_t denominator) {
        SetCompression(numerator, denominator);
    }
    void ApplyCompression(const Ratio& ratio);
    Ratio GetCompression() const;
    void ZoomStep(bool expand);
    void FillZoomMenu(HMENU menu, int firstId, int lastId);
    void OnZoomRatioCommand(int command);
    bool ZoomRatioChecked(int command) const;
    HRESULT ScrollToPosition(LONG record, LONG tick);
    void ScrollToColumn(LONGLONG column);
    HRESULT EnsureVisible(HostTickPosition position);
    HRESULT GetVisibleRange(HostTickPosition* start, HostTickPosition* end);
    void OnScrollBarEvent(UINT code);
    void OnScrollEnd(bool flag);
    void ScrollBy(LONGLONG delta);
    void ClampRightEdge();
    void UpdateScrollBar();
    void InvalidateLanes(DWORD mask);
    bool IsScrollingLive() const { return mSampling && mLiveFollow; }
    void SetLiveFollow(bool follow, bool extra);
    void SetLiveFollowFlag(bool follow, bool extra);
    void SetLiveReadouts(bool on) { mLiveReadouts = on; }
    void SetSamplingFlag(bool on) { mSampling = on; }
    void ResetLaneCaches();
    // Every lane drawn again - as InvalidateLanes(mask) draws it for a mask of kRedrawAllLanes bits,
    // else with the lanes' caches reset when reset is set - at once, or, when the last paint that drew
    // every lane afresh ended sooner ago than it took, once that time has passed (the pane window's
    // timer): what is asked meanwhile is drawn together then.
    void RedrawWholeWhenDue(DWORD mask, bool reset);
    // Whether a whole redraw asked now waits for the last one's time.
    bool WholeRedrawWaits() const;
    // The drawers of every lane made anew: between Begin and End the lanes' pictures are not marked
    // for drawing (drawers added, their layers' redraw requests, the document's colours), and End asks
    // for every lane drawn afresh when the whole redraw is due.
    void BeginDrawerRebuild() { mRebuildingDrawers = true; }
    void EndDrawerRebuild();
    void UpdateReadouts();
    LONGLONG RightEdgeColumn() const { return mRightEdge; }
    LONGLONG DataLength() const;
    LONGLONG ColumnAt(LONG x) const { return mRightEdge + x - (mClient.cx - HorizontalMargin()); }
    std::uint32_t LastRepaintTime() const { return mLastRepaint; }
    LONG CurrentRecord() const { return mCurrentRecord; }
    // The position of the read-out a lane was last given (kNoReadout: none).
    LONGLONG ReadoutOf(LONG lane) const;

    // --- Drawing, printing and lane services (DataPanePaint.cpp)
    void Paint(HDC dc, const RECT& rect, HRGN update);
    // onlyLane: the lane drawn (-1 the time scale); by default all of them.
    void PaintColumns(HDC dc, const RECT& rect, LONG xFrom, LONG xTo, std::optional<LONG> onlyLane = {});
    // Fills the lanes' rectangles with the background colour (the pane without data).
    void PaintBackground(HDC dc, const RECT& rect);
    bool UpdateDirtyLanes();
    // The time scale's labels, then each channel pane's, over the lanes' pictures.
    void DrawLaneLabels(HDC dc);
    // Drawing for printing and copying, the lanes in window coordinates: printMask 0 draws the
    // labels of lane (-1: all), another mask the pictures of lane (-1: all) with their frames when
    // decorations is set. With no dc the buffered lanes only bring their images up to date.
    void DrawLanes(DWORD printMask, bool decorations, DWORD flags, HDC dc, LONG lane);
    // Whether some channel pane shows a read-out on an axis (1 left, 2 right) over data: out -1,
    // else 0; E_FAIL without a display buffer.
    HRESULT AnyLaneReadout(LONG axis, WORD* shown) const;
    // Read-outs show the values that come in: the option set and the view following sampling.
    bool LiveReadoutsShown() const { return mLiveReadouts && IsScrollingLive(); }
    // Between BeginDrawing and EndDrawing: the lanes draw for a picture, not the screen.
    bool DrawsForOutput() const { return mDrawingTarget != 0; }
    LONG HitTestLane(POINT point) const;
    HRESULT GetLaneScale(LONG lane, LONG x, LONG axis, double* out);
    LONG AutoScaleLane(IRecordSource* source, HostTickPosition position, LONG lane);
    // The first lane's range on an axis in its unit (the prefix factor taken out).
    bool GetLaneUnitRange(LONG axis, double& low, double& high) const;
    HRESULT ResetLaneAxes(LONG lane, LONG axis);
    HRESULT AddLaneDrawer(LONG lane, IStrevRecordDrawer* drawer);
    void NotifyLaneEvent(LONG lane, LONG a, LONG b, LONG c);
    void SetStyleWord(DWORD word);
    DWORD StyleWord() const { return mStyleWord; }
    void SetLaneHeights(const std::vector<LONG>& values, const std::vector<LONG>& flags);
    void BeginDrawing(DWORD_PTR target);
    void EndDrawing();
    // Lane settings: the version word 2, then each channel pane's state in lane order.
    void LoadLaneSettings(Ovo::BinIStream& stream);
    void SaveLaneSettings(Ovo::BinOStream& stream);
    void AddInteractiveObject(long order, std::shared_ptr<InteractiveObject> object);
    void RemoveInteractiveObject(long order);
    bool DispatchMouse(UINT message, POINT point, UINT keys);
    bool NotifyObjects(LONG code);
    void OnTimerTick(UINT_PTR id);
    void OnMouseLeft();
    // The layout of the time axis for a record's tick period (the pane fills it for every paint).
    const TimeAxisLayout& AxisLayout() const { return mLayout; }

    // --- Window services the hosting window supplies.
    virtual void InvalidatePane(bool erase) = 0;
    virtual void InvalidatePaneRect(const RECT& rect, bool erase) = 0;
    virtual void ScrollPaneRegion(int dx, const RECT& rect) = 0;
    virtual bool IsPaneEnabled() const { return true; }
    virtual void MovePaneWindow(int x, int y, int width, int height, bool repaint) = 0;
    virtual void UpdatePaneWindow() = 0;
    virtual std::unique_ptr<ScrollBar> CreateScrollBarControl() = 0;
    virtual std::unique_ptr<ZoomControl> CreateZoomControl(DWORD flags) = 0;
    // The fit-all request of the zoom control: not offered.
    virtual HRESULT FitAll(LONG) { return E_NOTIMPL; }

protected:
    // The whole redraw that waited, now.
    void RedrawWholeNow();
    // The window is told of the lanes' strips that new data uncovered while no repaint was due.
    void ShowHeldStrips();
    virtual ComPtr<ChannelPane> CreateChannelPane(LONG index);
    virtual void OnChannelPaneAdded(LONG index);
    virtual void OnChannelPaneRemoved(LONG index);
    // The time axis for a segment's record.
    void PrepareAxisLayout(const DisplaySegmentInfo& info);
    void ForEachLane(const std::function<void(ChildPaneBase&)>& call) const;
    // A channel pane, or the time scale for -1; null for another lane.
    ChildPaneBase* LaneOrScale(LONG lane) const;

    // The settings block.
    DWORD mViewA = 0, mViewB = 0, mViewKind = 0;
    DWORD mZoomFlags = 0x00800000u;
    DWORD mOwnerValue;
    RECT mPaneRect{};
    POINT mOrigin{};
    SIZE mClient{};
    LONGLONG mRightEdge = 0;
    Ratio mRatio{10, 1};
    LONG mDataWidth = 0;
    LONG mScrollUnit = 1;
    LONG mLeftLabelWidth = 0, mRightLabelWidth = 0, mMinLeftWidth = 0, mMinRightWidth = 0;
    std::vector<bool> mResetLeft, mResetRight; // lanes whose axis must be reset
    DWORD mRedrawMask = 0;
    LONG mCurrentRecord = -1;
    bool mNewRecord = false;
    bool mSampling = false;
    bool mBuffered = false;
    bool mSecondDisplay = false;
    std::uint32_t mLastRepaint = 0; // when the last repaint while sampling ended (ms)
    std::uint32_t mRepaintTook = 0; // how long it took
    // The last paint that drew every lane afresh: when it ended and how long it took (ms).
    std::uint32_t mWholeEnded = 0;
    std::uint32_t mWholeTook = 0;
    // A whole redraw waiting for that time: its InvalidateLanes mask, whether the caches are reset.
    static constexpr UINT_PTR kWholeRedrawTimer = 0x5752; // the pane window's timer that draws it
    bool mWholeDue = false;
    DWORD mWholeDueMask = 0;
    bool mWholeDueReset = false;
    bool mRebuildingDrawers = false;
    // While sampling, buffered: what the lanes invalidate between repaints, told to the window when
    // the next one is due (the pane window's timer when no data come).
    static constexpr UINT_PTR kHeldStripTimer = 0x5753;
    bool mHoldingStrips = false;
    std::optional<RECT> mHeldStrip;
    DWORD mOptions = 0x80000000u;
    DWORD mLaneOption = 0;
    std::vector<LONG> mLaneValues, mLaneFlags;
    LONG mDraggedLane = -1, mHitBorder = -1;
    COLORREF mBackground = RGB(255, 255, 255);
    DWORD mStyleWord = 0;
    bool mInRecord = false;
    bool mScrolling = false;
    bool mLiveFollow = true;
    bool mLiveReadouts = false;
    bool mDrawingEnabled = true;
    bool mLive = true;
    DWORD_PTR mDrawingTarget = 0;
    LONGLONG mDataLength = 0;

    ComPtr<IRecordSource> mSource;
    ComPtr<IDisplayBuffer> mBuffer;
    std::unique_ptr<ScrollBar> mScrollBar;
    std::unique_ptr<ZoomControl> mZoom;
    ComPtr<TimeScale> mTimeScale;
    std::vector<ComPtr<ChannelPane>> mLanes;
    std::map<long, std::shared_ptr<InteractiveObject>> mObjects;
    std::vector<DataPaneObserver*> mObservers;
    std::vector<LONGLONG> mReadouts;
    HWND mParent = nullptr;
    HWND mWindow = nullptr;
    TimeAxisLayout mLayout;
};

class SimpleDataPane : public DataPane {
public:
    using DataPane::DataPane;
    ChannelPair LaneToChannel(LONG lane) const override;
    LONG ChannelToLane(LONG channel, LONG ignored) const override;
    ChannelPair CheckChannelRef(ChannelPair channel) const override;
};

} // namespace StrevDraw
