#pragma once
// The recording's chart, the host's trace view: one strip per channel with its
// name, unit and scale, the time axis under them, a scroll bar; records lie end
// to end, a line between them. A channel shows its values as the document shows
// them (through a calibration the module gave it, in its unit). The chart shows the whole recording at first;
// the wheel (and the View menu, and the arrow keys) scrolls it, Ctrl with the
// wheel (and + and -) zooms around the pointer. Dragging across the traces
// selects a stretch, which becomes the document's selection; a click clears
// it. On each channel the chart draws the events the module links to it (the
// loop markers) with the module's drawing class, and over the traces the
// comments the module gave the document; a click on an event activates it
// (the module selects a loop marker's loop). A strip's menu (right button)
// opens its Channel Settings (name, unit, scale), offers the channel
// calculations, whose channels the chart shows after the recorded ones, and
// marks a position, a dashed line the user drags; the module hears of each.

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "host/desktop/ChannelDialog.h"
#include "host/desktop/HostWindow.h"
#include "host/desktop/TraceSummary.h"
#include "platform/vantrel/HostDocObject.h"
#include "platform/vantrel/IChannelCalc.h"
#include "platform/vantrel/IPODEventDrawClass.h"
#include "platform/vantrel/IStrevComment.h"
#include "platform/win32/com_ptr.h"

namespace Vantrel {

class ClassRegistry;
class Recording;
class RecordingDocument;
struct LabelSpan;

using TickSpan = std::pair<HostTickPosition, HostTickPosition>;

class Chart : public HostWindow {
public:
    static constexpr int kScaleWidth = 112; // the channels' names and scales, left of the traces
    static constexpr int kAxisHeight = 24;  // the time axis under the traces
    static constexpr int kScrollHeight = 16;

    // The recording and the document must outlive the chart; classes finds the events' drawing classes.
    // selected: the user changed the selection; renamed: the user renamed a recorded channel (Channel
    // Settings...), which the recording's file does not hold until the recording is saved.
    Chart(HWND parent, const RECT& rect, const Recording& recording, RecordingDocument& document,
          const ClassRegistry& classes, std::function<void()> selected, std::function<void()> renamed = {});
    ~Chart() override;

    void ZoomIn();
    void ZoomOut();
    void ShowAll();
    // Scrolls so that the position shows (centred when it did not).
    void ShowPosition(HostTickPosition position);
    // The document's selection or its events changed: draw again.
    void Refresh();
    // Samples arrived (sampling): the strips take in their values; a chart that showed the whole
    // recording shows it whole again, one that showed its end keeps showing the end. It is drawn
    // again no sooner after its last repaint than that took, so that a chart slow to paint (a busy
    // machine) paints at most half the time while samples keep coming.
    void Grew();
    // Samples were removed: the strips take in the recording anew and the marked position goes (what
    // it marked may be gone).
    void Shrank();

    // A loop of the analysis that looks implausible: its number and samples ([firstTick, endTick) of
    // record). The chart shades each behind the traces and names it above them.
    struct MarkedLoop {
        std::int64_t loop = 0;
        std::int32_t record = 0;
        std::int64_t firstTick = 0;
        std::int64_t endTick = 0;
        std::string why; // what the analysis doubts of it, shown where there is room
        bool operator==(const MarkedLoop&) const = default;
    };
    void MarkLoops(std::vector<MarkedLoop> loops);
    const std::vector<MarkedLoop>& MarkedLoops() const { return mMarked; }
    // The popup of the comment under the pointer; null.
    const ICommentPopupWindow* CommentPopup() const;
    // The position the user marked; none.
    const std::optional<HostTickPosition>& Mark() const { return mMark; }

    // The channel is shown anew (another unit conversion): its strip takes its values and unit.
    void ShownChanged(std::size_t channel);
    // The document's computed channels changed (one came or went, or the analysis they show): their
    // strips, after the recorded channels', take their values again.
    void ComputedChanged();

    // What a channel's strip shows: the unit and the values at its bottom and top.
    struct Strip {
        std::string unit;
        double low = 0.0, high = 1.0;
    };
    Strip StripOf(std::size_t channel) const;

    // Where things are, in the chart's client coordinates: the traces' rectangle, and the x of a
    // position (none when it does not show).
    RECT TraceArea() const;
    std::optional<int> XOf(HostTickPosition position) const;
    // The first and the last sample shown (global sample numbers, records end to end).
    std::pair<double, double> Shown() const;

protected:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct Lane {
        // The extremes of the samples as recorded (recordedLow > recordedHigh: none yet).
        float recordedLow = std::numeric_limits<float>::infinity();
        float recordedHigh = -std::numeric_limits<float>::infinity();
        Strip strip;
        std::vector<TraceSummary> records; // a record's samples, for a column's extremes at any zoom
    };
    // The records' starts, and the lanes' summaries and extremes of the records new or grown.
    void TakeIn();
    // The strip of a lane: the channel's extremes as shown, with a margin.
    Strip ShownStrip(std::size_t channel, const Lane& lane) const;
    void PublishStrip(std::size_t lane);

    void Layout();
    void Paint();
    // markerLabels, if given, takes where the loop markers' labels were written (x only: one text row
    // along the lane's top).
    void PaintLane(HDC dc, std::size_t channel, const RECT& lane, std::vector<LabelSpan>* markerLabels) const;
    void PaintScale(HDC dc, std::size_t channel, const RECT& scale) const;
    void PaintTrace(HDC dc, std::size_t channel, const RECT& lane) const;
    void PaintEvents(HDC dc, std::size_t channel, const RECT& lane, std::vector<LabelSpan>* labels) const;
    // One record's events of a virtual channel: their x and bytes (not aligned).
    struct ShownEvents {
        DWORD classId = 0;
        ComPtr<IPODEventDrawClass> drawClass;
        ULONG size = 0;
        std::int32_t record = 0;
        std::vector<std::pair<int, const std::byte*>> events;
    };
    void VisitEvents(std::size_t channel, const RECT& lane,
                     const std::function<void(const ShownEvents&)>& visit) const;
    // The event whose line lies nearest the point, within reach.
    struct EventHit {
        DWORD drawClass = 0;
        HostTickPosition at{};
    };
    std::optional<EventHit> EventNear(POINT p) const;
    void PaintComments(HDC dc) const;
    // The comments that show, each with where its marker is drawn.
    std::vector<std::pair<std::size_t, CommentDrawRecord>> CommentPlaces() const;
    // The attention animation of the comments new since the last, one after the other, a frame a
    // timer tick; a paint of the chart ends the one playing (its frames would no longer wipe).
    void FlashComments();
    void NextFlash();
    void StepFlash();
    void EndFlash();
    // Draws the samples that came, at once or once as long as the last repaint took has passed.
    void ShowGrowth();
    void HoverComments(POINT p);
    void PaintMark(HDC dc, const RECT& area) const;
    void PaintAxis(HDC dc, const RECT& axis) const;
    void PaintSelection(HDC dc, const RECT& area) const;
    // The bands of the loops that look implausible that show: the columns of their samples, cut to the
    // area, and its height.
    std::vector<std::pair<RECT, const MarkedLoop*>> MarkedBands(const RECT& area) const;
    void PaintMarkedLoops(HDC dc, const RECT& area) const;
    void PaintFlagLabels(HDC dc, const RECT& area, const std::vector<LabelSpan>& markerLabels) const;
    RECT LaneRect(std::size_t channel) const;

    // Global sample numbers: the records' samples end to end.
    double Global(HostTickPosition position) const;
    // The position of a global sample number; an end position (exclusive) stays in the record it ends.
    HostTickPosition PositionOf(double global, bool end) const;
    double GlobalAt(int x) const;
    double XOfGlobal(double global) const;
    double Total() const { return static_cast<double>(mStarts.back()); }

    void SetView(double first, double perPixel);
    // The same, leaving the drawing to the caller.
    void PlaceView(double first, double perPixel);
    void ZoomAround(double factor, int x);
    void UpdateScrollBar();
    void Scroll(int code);
    void Select(int from, int to);

    // Whether a lane is a computed channel's; the number its channel has in the document (-1 for
    // none); the samples of a lane's record; its title.
    bool Computed(std::size_t lane) const;
    LONG ChannelNumber(std::size_t lane) const;
    std::span<const float> LaneSamples(std::size_t lane, std::int32_t record) const;
    std::u16string LaneTitle(std::size_t lane) const;

    // A strip's menu (right button): its channel's settings, the channel calculations (a computed
    // channel added, edited or removed), the marked position.
    std::optional<std::size_t> ChannelAt(int y) const;
    void StripMenu(POINT at);
    HWND Owner() const;
    // Adds a channel the class computes, or edits the computed channel.
    void Calculate(ICalculationClass& calculationClass, std::optional<std::size_t> computed);
    void EditChannel(std::size_t channel);
    void MarkAt(int x);
    void ClearMark();

    const Recording& mRecording;
    RecordingDocument& mDocument;
    const ClassRegistry& mClasses;
    std::function<void()> mSelected;
    std::function<void()> mRenamed;
    std::vector<long long> mStarts; // each record's first global sample, and the total last
    std::vector<Lane> mLanes;
    HWND mScrollBar = nullptr;
    double mFirst = 0.0;             // the global sample at the traces' left edge
    double mPerPixel = 1.0;          // samples per pixel
    bool mWhole = true;              // the whole recording shows
    std::vector<long long> mScanned; // each record's samples taken into the lanes' summaries (-1: none)
    std::vector<MarkedLoop> mMarked;
    std::optional<int> mDragFrom;
    std::optional<HostTickPosition> mMark; // the marked position
    std::optional<int> mMarkDragX;         // where the mark is dragged to
    // Each channel's scale as the user last set it in Channel Settings (none: not set).
    std::vector<std::optional<ChannelSettings>> mScales;
    std::size_t mCommentsFlashed = 0; // the comments that drew the eye already, or wait to
    std::vector<std::size_t> mFlashWaiting;
    ComPtr<ICommentAnimation> mFlash; // playing
    ComPtr<ICommentPopupWindow> mPopup;
    std::optional<std::size_t> mPopupComment;
    int mDragTo = 0;
    ULONGLONG mPaintEnded = 0; // when the last repaint ended (ms)
    ULONGLONG mPaintTook = 0;  // how long it took
    bool mGrowthWaiting = false;
};

} // namespace Vantrel
