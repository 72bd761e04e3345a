/*
 * Draws a recording as stacked strips, one a channel, over a shared time axis, and turns mouse,
 * wheel and keyboard input into changes of view, selection, mark and channel settings. Horizontal
 * positions meet in one coordinate, the global tick, which counts through the records laid end to
 * end; mStarts, mFirst and mPerPixel map it to records and pixels. TakeIn builds mStarts and the
 * lanes' summaries, so it runs before a position is mapped. View changes pass through PlaceView,
 * which clamps them and tells the document; Paint then draws from that stored view, back to front.
 */
#include "host/desktop/Chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/desktop/ChannelDialog.h"
#include "host/desktop/FlagLabels.h"
#include "host/document/RecordingDocument.h"
#include "host/framework/ClassRegistry.h"
#include "host/framework/EventMarkers.h"
#include "host/recording/Recording.h"
#include "host/session/AnalysisFormulas.h"
#include "platform/gdi/gdi.h"
#include "platform/user/menu_api.h"
#include "platform/user/msgbox_api.h"
#include "platform/user/scrollbar.h"
#include "platform/user/user.h"
#include "platform/vantrel/EventRecords.h"
#include "platform/vantrel/IPODEventDrawClass.h"
#include "platform/win32/utf.h"

namespace Vantrel {

namespace {

constexpr const char16_t* kChartClass = u"VantrelChart";
// The limit of zooming in: PlaceView lets mPerPixel, the ticks a pixel covers, go no lower than
// 1/20 = 0.05.
constexpr double kMostPixelsPerSample = 20.0;
constexpr int kMinTimeTickSpacing = 80;
constexpr int kMinValueTickSpacing = 22;
constexpr int kLabelledEventSpacing = 160; // events further apart than this are labelled
constexpr int kClickSlop = 3;              // a press and release this close is a click, not a drag
constexpr int kEventReach = 4;             // a click this close to an event's line hits it
constexpr COLORREF kSelectionColour = RGB(204, 222, 255);
constexpr COLORREF kMarkedLoopColour = RGB(255, 226, 204);
constexpr COLORREF kMarkedLoopText = RGB(170, 40, 0);
constexpr COLORREF kMarkColour = RGB(0, 128, 128);
// Posted by Refresh to the chart itself, so that the flash starts from the message loop and not
// inside the caller's change of the document.
constexpr UINT kFlashCommentsMessage = WM_APP + 1;
constexpr DWORD kFlashMs = 250; // the attention animation of a new comment
constexpr UINT_PTR kFlashTimer = 1;
constexpr UINT_PTR kGrowthTimer = 2; // the samples that came are drawn
// The commands of a strip's menu.
enum : UINT {
    // Ids start at 1 because TrackPopupMenu returns 0 when the menu is closed without a choice.
    kChannelSettingsCommand = 1,
    kMarkPositionCommand,
    kClearMarkCommand,
    kRemoveComputedCommand,
    kRWavesCommand,
    // Must stay the last id: StripMenu adds a class's index to it, so an id placed after it would
    // collide with the second class.
    kFirstCalculationCommand // then one a calculation class
};

// The smallest step of 1, 2 or 5 times a power of ten that is at least least.
double NiceStep(double least) {
    // Also catches NaN, whose comparison is false. The axis loops advance by this step, so it has
    // to be positive for them to end.
    if (!(least > 0.0) || !std::isfinite(least))
        return 1.0;
    // For 0.03 the logarithm is about -1.52, its floor -2 and the power 0.01. The candidates 0.01
    // and 0.02 are too small, so the step is 0.05.
    const double power = std::pow(10.0, std::floor(std::log10(least)));
    // The small tolerance keeps a least value that is itself a round step, but came out a hair too
    // large, from being pushed to the next one, as 0.2 to 0.5.
    for (const double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= least * (1 - 1e-9))
            return m * power;
    return 10.0 * power;
}

// A tick label with the decimals the step needs.
std::u16string Label(double value, double step) {
    // A step of 0.05 gives 1.3, rounded up to 2 decimals; 0.1 gives exactly 1, and the 1e-9 keeps
    // rounding from making that 2. A step of 20 gives a negative count, clamped to 0.
    const int decimals = std::clamp(static_cast<int>(std::ceil(-std::log10(step) - 1e-9)), 0, 6);
    char text[48];
    // Ticks are reached by repeated addition, so zero may arrive as a tiny remainder; it is
    // written as plain 0, without a minus sign.
    std::snprintf(text, sizeof text, "%.*f", decimals, std::abs(value) < step / 1e6 ? 0.0 : value);
    return win32::Utf8ToUtf16(text);
}

void Text(HDC dc, int x, int y, UINT align, const std::u16string& text) {
    SetTextAlign(dc, align);
    TextOutW(dc, x, y, text.c_str(), static_cast<int>(text.size()));
}

void Line(HDC dc, int x0, int y0, int x1, int y1) {
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

// Keeps a new pen selected in the DC for the object's lifetime. Pens on one DC must end in the
// reverse order of their making, since each puts back the object it found there.
class Pen {
public:
    Pen(HDC dc, COLORREF colour, int width = 1, int style = PS_SOLID)
        : mDc(dc), mPen(CreatePen(style, width, colour)), mOld(SelectObject(dc, mPen)) {}
    ~Pen() {
        // The old object goes back first: GDI does not delete a pen that is still selected into a
        // DC.
        SelectObject(mDc, mOld);
        DeleteObject(mPen);
    }
    Pen(const Pen&) = delete;
    Pen& operator=(const Pen&) = delete;

private:
    HDC mDc;
    // Declared before mOld, as members are initialised in the order of declaration and mOld's
    // initialiser selects this pen.
    HPEN mPen;
    HGDIOBJ mOld;
};

} // namespace

Chart::Chart(HWND parent, const RECT& rect, const Recording& recording, RecordingDocument& document,
             const ClassRegistry& classes, std::function<void()> selected, std::function<void()> renamed)
    : mRecording(recording), mDocument(document), mClasses(classes), mSelected(std::move(selected)),
      mRenamed(std::move(renamed)) {
    mLanes.resize(recording.channelCount() + document.computed().size());
    // Runs before Create, because messages sent while the window is being made can already reach
    // OnMessage, and the view code there reads mStarts.back().
    TakeIn();
    Create(kChartClass, 0, u"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_TABSTOP, rect, parent,
           COLOR_WINDOW);
    // The size given here is provisional; Layout places the bar once the client area is known.
    mScrollBar = CreateWindowExW(0, u"ScrollBar", u"", WS_CHILD | WS_VISIBLE | SBS_HORZ, 0, 0, 10,
                                 kScrollHeight, Handle(), nullptr, nullptr, nullptr);
    // Both calls ask the window for its client rectangle, so they have to follow Create.
    Layout();
    ShowAll();
}

Chart::~Chart() {
    // Withdraws what the chart published, the strip ranges, the shown range and the compression,
    // so that the document no longer answers with a closed chart's view. Lanes whose computed
    // channel is gone have the number -1 and are passed over.
    for (std::size_t lane = 0; lane < mLanes.size(); ++lane)
        if (const LONG channel = ChannelNumber(lane); channel >= 0)
            mDocument.setChannelViewRange(channel, std::nullopt);
    mDocument.setShownRange(std::nullopt);
    mDocument.setViewCompression(1.0);
    EndFlash();
}

// Brings mStarts, the lanes' summaries and their strips up to the recording's present state.
// mStarts gets each record's first global tick and then the total: records of 100 and 50 ticks
// give {0, 100, 150}. mScanned holds the tick counts of the last run, and comparing against them
// shows which records have to be read again.
void Chart::TakeIn() {
    mStarts.clear();
    long long total = 0;
    for (std::int32_t r = 0; r < mRecording.recordCount(); ++r) {
        mStarts.push_back(total);
        total += mRecording.record(r).tickCount();
    }
    // The closing entry is there even for an empty recording, which gives {0}, so mStarts.back()
    // can be read after this.
    mStarts.push_back(total);
    // A record that grew (sampling) takes in what came since into its recorded lanes' summaries; a
    // computed lane's values may all have changed: its summaries are made again.
    mScanned.resize(static_cast<std::size_t>(mRecording.recordCount()), -1);
    for (std::size_t c = 0; c < mLanes.size(); ++c) {
        Lane& lane = mLanes[c];
        for (std::int32_t r = 0; r < mRecording.recordCount(); ++r) {
            const auto k = static_cast<std::size_t>(r);
            // The same count as last time and a summary in place mean the record is skipped.
            // Callers that need it read again clear the lane's records first, as ComputedChanged
            // and Shrank do.
            if (k < lane.records.size() && mScanned[k] == mRecording.record(r).tickCount())
                continue;
            // Extending needs a count from an earlier run (not -1) and growth since then. A record
            // that went from 1000 to 1200 ticks is extended; one that shrank, or a computed
            // lane's, gets a new summary below.
            if (k < lane.records.size() && !Computed(c) && mScanned[k] >= 0 &&
                mScanned[k] < mRecording.record(r).tickCount()) {
                lane.records[k].Extend(LaneSamples(c, r));
                continue;
            }
            // A record new to the lane is appended. Since r counts up from 0, the lane then holds
            // exactly k summaries and the new one lands at index k.
            TraceSummary summary(LaneSamples(c, r));
            if (k < lane.records.size())
                lane.records[k] = std::move(summary);
            else
                lane.records.push_back(std::move(summary));
        }
        // Starting from infinity and minus infinity leaves low above high when no summary holds a
        // value; ShownStrip and PublishStrip recognise a lane without samples by that.
        lane.recordedLow = std::numeric_limits<float>::infinity();
        lane.recordedHigh = -lane.recordedLow;
        for (const TraceSummary& summary : lane.records) {
            lane.recordedLow = std::min(lane.recordedLow, summary.Whole().low);
            lane.recordedHigh = std::max(lane.recordedHigh, summary.Whole().high);
        }
        // Needs the extremes just gathered, and PublishStrip in turn needs the strip.
        lane.strip = ShownStrip(c, lane);
        PublishStrip(c);
    }
    // Updated only after the last lane: every lane compares with the old counts, and new ones
    // stored earlier would make the lanes after the first skip the samples that came.
    for (std::int32_t r = 0; r < mRecording.recordCount(); ++r)
        mScanned[static_cast<std::size_t>(r)] = mRecording.record(r).tickCount();
}

// Recorded channels take the first lanes and computed ones follow: with 3 recorded channels, lane
// 4 is the computed channel at index 1.
bool Chart::Computed(std::size_t lane) const {
    return lane >= mRecording.channelCount();
}

// Maps a lane to the channel number the document uses: the lane's own index for a recorded
// channel, the derived channel's number for a computed one. It is -1 while a lane stands for a
// computed channel already removed.
LONG Chart::ChannelNumber(std::size_t lane) const {
    if (!Computed(lane))
        return static_cast<LONG>(lane);
    const std::size_t k = lane - mRecording.channelCount();
    return k < mDocument.computed().size() ? mDocument.computed().at(k).derived->channel() : -1;
}

// Gives a view of the samples, not a copy, so it must not be kept across a change of the recording
// or the computed channels. Where a computed channel has no values for the record it is empty, and
// callers then find no samples.
std::span<const float> Chart::LaneSamples(std::size_t lane, std::int32_t record) const {
    if (!Computed(lane))
        return mRecording.record(record).samples(lane);
    const ComputedChannels& computed = mDocument.computed();
    const std::size_t k = lane - mRecording.channelCount();
    if (k >= computed.size() || static_cast<std::size_t>(record) >= computed.at(k).values.size())
        return {};
    return computed.at(k).values[static_cast<std::size_t>(record)];
}

void Chart::ComputedChanged() {
    // Shrinking cuts lanes off the end, whichever channel was removed, so a remaining lane may now
    // stand for a different channel. That is why its old summaries cannot be kept.
    mLanes.resize(mRecording.channelCount() + mDocument.computed().size());
    // Every computed lane takes its values in again; the recorded ones keep theirs.
    for (std::size_t c = mRecording.channelCount(); c < mLanes.size(); ++c)
        mLanes[c].records.clear();
    TakeIn();
    InvalidateRect(Handle(), nullptr, FALSE);
}

Chart::Strip Chart::ShownStrip(std::size_t channel, const Lane& lane) const {
    // Called with a value as recorded, this gives the value as shown, in the channel's present
    // unit and scale.
    ShownChannel shown = mDocument.data().shownChannel(static_cast<LONG>(channel));
    if (Computed(channel)) {
        const std::size_t k = channel - mRecording.channelCount();
        if (k < mDocument.computed().size()) {
            const ComputedChannels::Channel& computed = mDocument.computed().at(k);
            shown.unit = win32::Utf16ToUtf8(computed.unit);
            // A range set by hand is shown as it is: the values beyond it are clipped by the strip.
            if (const auto range = computed.rangeSetByHand ? computed.range() : std::nullopt)
                return Strip{shown.unit, std::min(shown(range->first), shown(range->second)),
                             std::max(shown(range->first), shown(range->second))};
        }
    }
    // Used as it stands by a lane without samples, which with the margin below is drawn from -0.06
    // to 1.06.
    double low = 0.0, high = 1.0;
    if (lane.recordedLow <= lane.recordedHigh) {
        // The extremes are ordered again after conversion, because a scale with a negative slope
        // swaps them: recorded 0 and 10 at slope -1 become 0 and -10, and the low end is -10.
        low = std::min(shown(lane.recordedLow), shown(lane.recordedHigh));
        high = std::max(shown(lane.recordedLow), shown(lane.recordedHigh));
    }
    // Widens a constant trace so that the strip has a height to divide by: 5 and 5 become 4 and 6,
    // then 3.88 and 6.12 with the margin. Written as a negation, the test also catches a NaN
    // difference.
    if (!(high - low >= 1e-12 * std::max(1.0, std::abs(high))))
        low -= 1.0, high += 1.0;
    const double margin = (high - low) * 0.06;
    return Strip{shown.unit, low - margin, high + margin};
}

Chart::Strip Chart::StripOf(std::size_t channel) const {
    return mLanes.at(channel).strip;
}

void Chart::ShownChanged(std::size_t channel) {
    if (channel >= mLanes.size())
        return;
    // The lane's extremes are kept as recorded, so a changed scale needs only the strip worked out
    // anew and no reading of samples.
    mLanes[channel].strip = ShownStrip(channel, mLanes[channel]);
    PublishStrip(channel);
    InvalidateRect(Handle(), nullptr, FALSE);
}

// The document's recording view answers each channel's range as its strip shows it (the Settings
// preview opens its lanes on it, and follows it while samples arrive).
void Chart::PublishStrip(std::size_t lane) {
    // A lane whose computed channel is gone has no number to publish under.
    const LONG channel = ChannelNumber(lane);
    if (channel < 0)
        return;
    const Lane& shown = mLanes[lane];
    // A strip with no samples yet shows no range of the channel's.
    if (shown.recordedLow <= shown.recordedHigh)
        mDocument.setChannelViewRange(channel, std::pair{shown.strip.low, shown.strip.high});
    else
        mDocument.setChannelViewRange(channel, std::nullopt);
}

void Chart::Grew() {
    const RECT area = TraceArea();
    // Must be asked before TakeIn moves the end of the data. The half tick allows for rounding in
    // mFirst and mPerPixel.
    const bool atEnd = mFirst + (area.right - area.left) * mPerPixel >= Total() - 0.5;
    TakeIn();
    // A chart showing everything goes on doing so, one at the end follows the new samples at its
    // zoom, and one looking at earlier data stays put while only the scroll bar's range grows.
    // With 800 pixels at 10 ticks each and 9000 ticks in all, following puts the left edge at
    // 1000. PlaceView is used instead of SetView because the repaint is left to ShowGrowth.
    if (mWhole)
        PlaceView(0.0, Total() / std::max<LONG>(1, area.right - area.left));
    else if (atEnd)
        PlaceView(Total() - (area.right - area.left) * mPerPixel, mPerPixel);
    else
        UpdateScrollBar();
    ShowGrowth();
}

void Chart::ShowGrowth() {
    // Leaves as much time between growth repaints as the last paint took, so that fast sampling
    // cannot fill the thread with drawing. A paint that took 40 ms and ended at 1000 makes growth
    // at 1010 wait for a 30 ms timer.
    const ULONGLONG now = GetTickCount64();
    if (now >= mPaintEnded + mPaintTook) {
        InvalidateRect(Handle(), nullptr, FALSE);
    } else if (!mGrowthWaiting) {
        // While the timer runs, further growth changes nothing here; it neither restarts the timer
        // nor puts the repaint off, which will show whatever has come by then.
        mGrowthWaiting = true;
        SetTimer(Handle(), kGrowthTimer, static_cast<UINT>(mPaintEnded + mPaintTook - now), nullptr);
    }
}

void Chart::Shrank() {
    // With the counts and summaries gone, TakeIn reads every record anew. It has to run before the
    // view is set, since the clamping there depends on the new length.
    mScanned.clear();
    for (Lane& lane : mLanes)
        lane.records.clear();
    TakeIn();
    // The marked position may lie beyond the new end, so it is dropped without looking where it
    // was.
    if (mMark)
        ClearMark();
    if (mWhole)
        ShowAll();
    else
        SetView(mFirst, mPerPixel);
    InvalidateRect(Handle(), nullptr, FALSE);
}

// The client area less the scale on the left, the axis and the scroll bar. The lower bounds keep
// it at least one pixel wide and high however small the window gets, so the widths divided by are
// not zero.
RECT Chart::TraceArea() const {
    RECT client{};
    GetClientRect(Handle(), &client);
    return RECT{kScaleWidth, 4, std::max<LONG>(kScaleWidth + 1, client.right - 8),
                std::max<LONG>(5, client.bottom - kScrollHeight - kAxisHeight)};
}

RECT Chart::LaneRect(std::size_t channel) const {
    const RECT area = TraceArea();
    // A lane's bottom and the next one's top come from the same expression, so the strips meet
    // without gap or overlap: 4 to 104 shared by three lanes is cut at 37 and 70. Callers pass an
    // existing lane, so the count is not zero.
    const double height = static_cast<double>(area.bottom - area.top) / static_cast<double>(mLanes.size());
    const auto top = static_cast<LONG>(area.top + height * static_cast<double>(channel));
    const auto bottom = static_cast<LONG>(area.top + height * static_cast<double>(channel + 1));
    return RECT{area.left, top, area.right, bottom};
}

// With mStarts {0, 100, 150}, record 1 and tick 20 give 120. A record outside the recording is
// moved to the nearest one, while the tick is added as it is.
double Chart::Global(HostTickPosition position) const {
    if (mRecording.recordCount() == 0)
        return 0.0;
    const auto r =
        static_cast<std::size_t>(std::clamp<LONG>(position.record, 0, mRecording.recordCount() - 1));
    return static_cast<double>(mStarts[r]) + position.tick;
}

// The reverse of Global, rounded to a whole tick and held within the data. The flag settles a tick
// on a record boundary: with mStarts {0, 100, 150}, 100 is record 1, tick 0 as a start but record
// 0, tick 100 as an end, so a range ending there does not reach into the next record.
HostTickPosition Chart::PositionOf(double global, bool end) const {
    const long long g = std::clamp<long long>(std::llround(global), 0, mStarts.back());
    std::size_t r = 0;
    // The r + 2 bound stops at the last record, and at 0 for an empty recording, whose mStarts has
    // a single entry.
    while (r + 2 < mStarts.size() && (end ? g > mStarts[r + 1] : g >= mStarts[r + 1]))
        ++r;
    return HostTickPosition{static_cast<LONG>(r), static_cast<LONG>(g - mStarts[r])};
}

// Not limited to the data: left of the area it can be negative and to the right it can pass the
// end, so callers that need a real position clamp it.
double Chart::GlobalAt(int x) const {
    return mFirst + (x - TraceArea().left) * mPerPixel;
}

double Chart::XOfGlobal(double global) const {
    return TraceArea().left + (global - mFirst) / mPerPixel;
}

// None when the position lies outside the traces' area, which ShowPosition takes as the reason to
// scroll.
std::optional<int> Chart::XOf(HostTickPosition position) const {
    const double x = XOfGlobal(Global(position));
    const RECT area = TraceArea();
    if (x < area.left || x > area.right)
        return std::nullopt;
    return static_cast<int>(std::lround(x));
}

std::pair<double, double> Chart::Shown() const {
    const RECT area = TraceArea();
    // The right end stops at the last tick when the recording is too short to fill the width at
    // the present zoom.
    return {mFirst, std::min(Total(), mFirst + (area.right - area.left) * mPerPixel)};
}

void Chart::Layout() {
    RECT client{};
    GetClientRect(Handle(), &client);
    MoveWindow(mScrollBar, kScaleWidth, client.bottom - kScrollHeight,
               std::max<LONG>(1, client.right - kScaleWidth), kScrollHeight, TRUE);
}

// Places the view and repaints at once. Grew calls PlaceView by itself to space its repaints out.
void Chart::SetView(double first, double perPixel) {
    PlaceView(first, perPixel);
    InvalidateRect(Handle(), nullptr, FALSE);
}

// The one place that sets mFirst and mPerPixel, so their limits, mWhole, the document's shown
// range and the scroll bar are kept in step here.
void Chart::PlaceView(double first, double perPixel) {
    const RECT area = TraceArea();
    const double width = std::max<LONG>(1, area.right - area.left);
    // Zooming out ends where the whole recording fits the width. The second term keeps the upper
    // limit from falling below the lower one for a short recording: 10 ticks on 800 pixels would
    // give 0.0125, so 0.05 is taken and the data fills 200 pixels.
    const double most = std::max(Total() / width, 1.0 / kMostPixelsPerSample);
    mPerPixel = std::clamp(perPixel, 1.0 / kMostPixelsPerSample, most);
    // Limits the left edge so that the view does not run past the end, using the zoom just
    // clamped; the order of the two lines matters.
    mFirst = std::clamp(first, 0.0, std::max(0.0, Total() - width * mPerPixel));
    // Remembered so that growth and resizing can go on showing the whole recording.
    mWhole = mFirst <= 0.0 && mPerPixel >= most;
    // The document's recording view answers what the chart shows (the Settings preview opens on it);
    // a chart with no samples shows nothing of the recording, which is then shown whole, at 1:1.
    const auto [from, to] = Shown();
    const bool any = Total() > 0;
    // The left edge is taken as a start and the right one as an end, so a view that stops on a
    // record boundary does not name the record after it.
    mDocument.setShownRange(any ? std::optional(TickSpan{PositionOf(from, false), PositionOf(to, true)})
                                : std::nullopt);
    mDocument.setViewCompression(any ? mPerPixel : 1.0);
    UpdateScrollBar();
}

void Chart::ShowAll() {
    const RECT area = TraceArea();
    SetView(0.0, Total() / std::max<LONG>(1, area.right - area.left));
}

void Chart::ZoomAround(double factor, int x) {
    // Keeps the tick under x in place: with mFirst 0 and 4 ticks a pixel, a point 100 pixels in is
    // tick 400; zooming by 2 gives 2 ticks a pixel and a left edge of 400 - 200 = 200. Near the
    // ends of the data PlaceView's limits win over that.
    const double at = GlobalAt(x);
    const double perPixel = mPerPixel / factor;
    SetView(at - (x - TraceArea().left) * perPixel, perPixel);
}

void Chart::ZoomIn() {
    const RECT area = TraceArea();
    ZoomAround(2.0, (area.left + area.right) / 2);
}

void Chart::ZoomOut() {
    const RECT area = TraceArea();
    ZoomAround(0.5, (area.left + area.right) / 2);
}

void Chart::ShowPosition(HostTickPosition position) {
    // A position already in view moves nothing; any other is brought to the middle at the same
    // zoom, as far as the ends allow.
    if (XOf(position))
        return;
    const RECT area = TraceArea();
    SetView(Global(position) - (area.right - area.left) / 2.0 * mPerPixel, mPerPixel);
}

void Chart::Refresh() {
    InvalidateRect(Handle(), nullptr, FALSE);
    // Comments the module just gave draw the eye once the chart shows them.
    const std::size_t comments = mDocument.comments().size();
    // With fewer comments than were flashed, the waiting indices and the popup's may name other
    // comments or none, so both are dropped and counting starts from the new number.
    if (comments < mCommentsFlashed) {
        mCommentsFlashed = comments;
        mFlashWaiting.clear();
        mPopup.Reset(); // its comment may be gone
        mPopupComment.reset();
    }
    if (comments > mCommentsFlashed)
        PostMessageW(Handle(), kFlashCommentsMessage, 0, 0);
}

// Pairs each comment's index with its place on screen. Comments outside the view are left out, so
// a position in this list is not the comment's index; callers have to use the first member for
// that.
std::vector<std::pair<std::size_t, CommentDrawRecord>> Chart::CommentPlaces() const {
    const RECT area = TraceArea();
    const TraceComments& comments = mDocument.comments();
    std::vector<std::pair<std::size_t, CommentDrawRecord>> places;
    for (std::size_t i = 0; i < comments.size(); ++i) {
        HostTickPosition where{0, 0};
        if (FAILED(comments.comment(i).GetInfo(&where, nullptr, nullptr, nullptr)))
            continue;
        const double x = XOfGlobal(Global(where));
        if (x < area.left || x > area.right)
            continue;
        places.emplace_back(
            i, TraceComments::at(static_cast<LONG>(std::lround(x)), area.top, area.bottom, false, true));
    }
    return places;
}

void Chart::FlashComments() {
    // Several messages may have been posted before the first is handled; the later ones find the
    // count already taken in and end here.
    const std::size_t comments = mDocument.comments().size();
    if (comments <= mCommentsFlashed)
        return;
    // The newest comments replace the animation playing.
    EndFlash();
    for (std::size_t i = mCommentsFlashed; i < comments; ++i)
        mFlashWaiting.push_back(i);
    // Raised before UpdateWindow, whose paint can start a flash from the queue just filled.
    // NextFlash below then does nothing, as one is playing.
    mCommentsFlashed = comments;
    UpdateWindow(Handle()); // its paint starts the first when the chart was out of date
    NextFlash();
}

// Starts the next waiting comment that is in view, one animation at a time. Indices are taken off
// the queue before they are tried, so comments out of view are passed over for good and the loop
// ends.
void Chart::NextFlash() {
    if (mFlash)
        return;
    while (!mFlash && !mFlashWaiting.empty()) {
        const std::size_t i = mFlashWaiting.front();
        mFlashWaiting.erase(mFlashWaiting.begin());
        for (const auto& [shown, where] : CommentPlaces())
            if (shown == i)
                mFlash = mDocument.comments().beginFlash(i, Handle(), where, kFlashMs);
    }
    if (mFlash)
        StepFlash();
}

void Chart::StepFlash() {
    DWORD wait = 0;
    // S_OK means that more steps follow after the wait it reports; setting the timer again under
    // the same id replaces the earlier one. Any other result ends this flash.
    if (mFlash->Step(&wait) == S_OK) {
        SetTimer(Handle(), kFlashTimer, wait, nullptr);
        return;
    }
    KillTimer(Handle(), kFlashTimer);
    // Released before NextFlash is called, which returns at once while mFlash is set.
    mFlash.Reset();
    NextFlash();
}

void Chart::EndFlash() {
    if (!mFlash)
        return;
    // Stops only the flash that is playing. The queue is kept, so WM_PAINT can end one flash,
    // draw, and go on with the next waiting.
    KillTimer(Handle(), kFlashTimer);
    mFlash->Stop();
    mFlash.Reset();
}

// The popup of the comment under the pointer, open while the pointer stays on its marker.
void Chart::HoverComments(POINT p) {
    const auto places = CommentPlaces();
    // The hit test takes the places alone, in the same order, so the index it returns leads
    // through places back to the comment.
    std::vector<CommentDrawRecord> where;
    for (const auto& place : places)
        where.push_back(place.second);
    HDC dc = GetDC(Handle());
    const std::optional<std::size_t> hit = mDocument.comments().hitTest(dc, p, where);
    ReleaseDC(Handle(), dc);
    if (!hit) {
        mPopup.Reset();
        mPopupComment.reset();
        return;
    }
    const std::size_t comment = places[*hit].first;
    // Moves within the same marker keep the popup open instead of making it again at each mouse
    // message.
    if (mPopup && mPopupComment == comment)
        return;
    mPopup.Reset();
    HostTickPosition at{0, 0};
    mDocument.comments().comment(comment).GetInfo(&at, nullptr, nullptr, nullptr);
    // Stays empty when the comment's record is not in the recording; the popup is then shown
    // without a time.
    char text[48] = "";
    if (at.record >= 0 && at.record < mRecording.recordCount()) {
        const Record& record = mRecording.record(at.record);
        std::snprintf(text, sizeof text, "%.3f s", record.startTime() + at.tick * record.tickPeriod());
    }
    mPopup = mDocument.comments().showPopup(comment, Handle(), places[*hit].second, win32::Utf8ToUtf16(text));
    mPopupComment = comment;
    // The popup closes when the pointer leaves the chart, as it does when it leaves the marker.
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, Handle(), 0};
    TrackMouseEvent(&track);
}

const ICommentPopupWindow* Chart::CommentPopup() const {
    return mPopup.Get();
}

void Chart::MarkLoops(std::vector<MarkedLoop> loops) {
    // The analysis is read again after each change of the document; most leave the marks as they are.
    if (loops == mMarked)
        return;
    mMarked = std::move(loops);
    Refresh();
}

void Chart::UpdateScrollBar() {
    // The bar counts in pixels of the whole trace at the present zoom, not in ticks. Its range
    // includes nMax, hence the -1: 8000 ticks at 10 a pixel are 800 pixels, nMax 799, and a page
    // of 800 leaves the thumb no travel.
    const RECT area = TraceArea();
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
    info.nMax = static_cast<int>(std::ceil(Total() / mPerPixel)) - 1;
    info.nPage = static_cast<UINT>(std::max<LONG>(1, area.right - area.left));
    info.nPos = static_cast<int>(std::lround(mFirst / mPerPixel));
    SetScrollInfo(mScrollBar, SB_CTL, &info, TRUE);
}

void Chart::Scroll(int code) {
    const RECT area = TraceArea();
    // One view's width in ticks. The arrows move a tenth of it and a page nine tenths, so a tenth
    // stays in sight; PlaceView stops each move at the ends.
    const double page = (area.right - area.left) * mPerPixel;
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(mScrollBar, SB_CTL, &info);
    switch (code) {
    case SB_LINELEFT:
        SetView(mFirst - page / 10, mPerPixel);
        break;
    case SB_LINERIGHT:
        SetView(mFirst + page / 10, mPerPixel);
        break;
    case SB_PAGELEFT:
        SetView(mFirst - page * 0.9, mPerPixel);
        break;
    case SB_PAGERIGHT:
        SetView(mFirst + page * 0.9, mPerPixel);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        // The thumb's position comes from GetScrollInfo in full width, since the scroll message
        // carries only 16 bits of it and the range in pixels can be far larger. It is in pixels,
        // hence the factor.
        SetView(info.nTrackPos * mPerPixel, mPerPixel);
        break;
    case SB_LEFT:
        SetView(0.0, mPerPixel);
        break;
    case SB_RIGHT:
        // Past the last possible left edge on purpose: PlaceView brings it back to the last full
        // view.
        SetView(Total(), mPerPixel);
        break;
    default:
        break;
    }
}

void Chart::Select(int from, int to) {
    const RECT area = TraceArea();
    // A drag may end outside the window, so both ends are held to the traces first and then, as
    // ticks, to the data. A drag from right to left is put in order by min and max.
    const auto clampX = [&](int x) { return std::clamp<int>(x, area.left, area.right); };
    from = clampX(from);
    to = clampX(to);
    const double a = std::clamp(GlobalAt(std::min(from, to)), 0.0, Total());
    const double b = std::clamp(GlobalAt(std::max(from, to)), 0.0, Total());
    // A recording still empty (a device chosen, nothing sampled yet) has nothing to select.
    if (std::abs(to - from) < kClickSlop || !(a < b))
        mDocument.setSelection(std::nullopt);
    else
        mDocument.setSelection(std::make_pair(PositionOf(a, false), PositionOf(b, true)));
    // Sent after the selection is stored, so that listeners read the new one, and also when it was
    // cleared.
    mDocument.notifySelectionChanged();
    InvalidateRect(Handle(), nullptr, FALSE);
    if (mSelected)
        mSelected();
}

// --- A strip's menu -------------------------------------------------------------------------------

std::optional<std::size_t> Chart::ChannelAt(int y) const {
    for (std::size_t c = 0; c < mLanes.size(); ++c) {
        // The bottom row is excluded, so a point on the border between two strips belongs to the
        // lower one and to it alone.
        const RECT lane = LaneRect(c);
        if (y >= lane.top && y < lane.bottom)
            return c;
    }
    return std::nullopt;
}

void Chart::StripMenu(POINT at) {
    const std::optional<std::size_t> channel = ChannelAt(at.y);
    const bool computed = channel && Computed(*channel);
    // Has a meaning only when computed is true; the menu items that use it are then the only ones
    // offered.
    const std::size_t k = computed ? *channel - mRecording.channelCount() : 0;
    const RECT area = TraceArea();
    // A mark needs a point over the traces, while the channel's own commands also work from the
    // scale at the left.
    const bool onTraces = at.x >= area.left && at.x < area.right && channel;
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, channel && !computed ? MF_ENABLED : MF_GRAYED, kChannelSettingsCommand,
                u"Channel &Settings...");
    // The channel calculations: on a recorded channel each adds a computed channel; on a computed
    // channel the one that computes it edits its settings.
    const auto classes = mDocument.computed().classes();
    // Compared by address below, so that of all calculation classes only the one behind this
    // computed channel is enabled.
    const ICalculationClass* own = computed ? mDocument.computed().classOf(k) : nullptr;
    if (!classes.empty())
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    for (std::size_t i = 0; i < classes.size(); ++i)
        AppendMenuW(menu, channel && (!computed || classes[i].first == own) ? MF_ENABLED : MF_GRAYED,
                    static_cast<UINT>(kFirstCalculationCommand + i), (classes[i].second + u"...").c_str());
    if (computed)
        AppendMenuW(menu, MF_ENABLED, kRemoveComputedCommand, u"&Remove Computed Channel");
    // An ECG's R waves, which the module may take end-diastole from, turned on and off.
    const auto ecgs = ecgChannels(mRecording);
    const bool ecg = channel && std::find(ecgs.begin(), ecgs.end(), *channel) != ecgs.end();
    const bool rWaves = ecg && rWavesShown(mDocument, mRecording, *channel);
    if (ecg) {
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(menu, MF_ENABLED | (rWaves ? MF_CHECKED : MF_UNCHECKED), kRWavesCommand, u"R &Waves");
    }
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, onTraces ? MF_ENABLED : MF_GRAYED, kMarkPositionCommand, u"&Mark Position Here");
    AppendMenuW(menu, mMark ? MF_ENABLED : MF_GRAYED, kClearMarkCommand, u"&Clear Marked Position");
    POINT screen = at;
    ClientToScreen(Handle(), &screen);
    // With TPM_RETURNCMD the choice comes back as the result instead of a WM_COMMAND message, so
    // the command runs here, with the channel and point the menu was opened on.
    const UINT chosen = static_cast<UINT>(
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN, screen.x, screen.y, 0, Handle(), nullptr));
    DestroyMenu(menu);
    switch (chosen) {
    case kChannelSettingsCommand:
        if (channel)
            EditChannel(*channel);
        break;
    case kMarkPositionCommand:
        MarkAt(at.x);
        break;
    case kClearMarkCommand:
        ClearMark();
        break;
    case kRemoveComputedCommand:
        mDocument.computed().remove(k);
        ComputedChanged();
        break;
    case kRWavesCommand:
        try {
            // This item is appended only when ecg is true, which requires a channel, so the
            // dereference holds. A failure arrives as an exception and is shown to the user here,
            // before it can pass into the window procedure.
            showRWaves(mDocument, mRecording, *channel, !rWaves);
        } catch (const std::runtime_error& error) {
            MessageBoxW(Owner(), win32::Utf8ToUtf16(std::string(error.what()) + ".").c_str(), u"R Waves",
                        MB_OK | MB_ICONEXCLAMATION);
        }
        InvalidateRect(Handle(), nullptr, FALSE);
        break;
    default:
        // A menu closed without a choice gives 0 and fails the first test; the second keeps the
        // index inside the list the menu was built from.
        if (chosen >= kFirstCalculationCommand && chosen - kFirstCalculationCommand < classes.size())
            Calculate(*classes[chosen - kFirstCalculationCommand].first,
                      computed ? std::optional(k) : std::nullopt);
        break;
    }
}

// Climbs to the window that has no parent, so that a dialog blocks the whole frame and not just
// the chart.
HWND Chart::Owner() const {
    HWND owner = Handle();
    while (HWND up = GetParent(owner))
        owner = up;
    return owner;
}

void Chart::Calculate(ICalculationClass& calculationClass, std::optional<std::size_t> computed) {
    // With an index the existing computed channel is edited; without one the class adds a new
    // channel. Lanes are rebuilt only when the document reports a change, and an add that fails
    // without an error text ends silently.
    if (computed) {
        if (mDocument.computed().edit(*computed, Owner()))
            ComputedChanged();
        return;
    }
    std::string error;
    if (mDocument.computed().add(calculationClass, Owner(), error))
        ComputedChanged();
    else if (!error.empty())
        MessageBoxW(Owner(), (u"The channel cannot be computed: " + win32::Utf8ToUtf16(error) + u".").c_str(),
                    u"Channel Calculation", MB_OK | MB_ICONEXCLAMATION);
}

void Chart::EditChannel(std::size_t channel) {
    // Made on the first edit. A kept entry holds the points last accepted for a channel, so that
    // the dialog can open with them again.
    if (mScales.size() < mLanes.size())
        mScales.resize(mLanes.size());
    std::optional<ChannelSettings>& kept = mScales[channel];
    // Indexed as a recorded channel, which the menu ensures by greying Channel Settings on
    // computed ones.
    const ChannelInfo& info = mRecording.channels()[channel];
    ChannelSettings current;
    if (kept) {
        current = *kept;
    } else {
        // With nothing kept, the dialog opens on the points 0 to 0 and 1 to 1, in the unit the
        // strip shows.
        current.unit = win32::Utf8ToUtf16(StripOf(channel).unit);
        current.recorded[0] = current.shown[0] = u"0";
        current.recorded[1] = current.shown[1] = u"1";
    }
    // Name and recorded unit are read from the recording at each edit and replace what a kept
    // entry says, since they may have changed since.
    current.name = win32::Utf8ToUtf16(info.title);
    current.recordedUnit = win32::Utf8ToUtf16(info.unit);
    HWND owner = Owner();
    const std::optional<ChannelSettings> chosen = AskForChannelSettings(owner, current);
    if (!chosen)
        return;
    const auto number = static_cast<LONG>(channel);
    if (chosen->name != current.name) {
        mDocument.renameChannel(number, win32::Utf16ToUtf8(chosen->name));
        if (mRenamed)
            mRenamed();
    }
    // A scale the user did not touch stays as it is (a calibration the module applied, say).
    if (chosen->unit != current.unit || chosen->recorded[0] != current.recorded[0] ||
        chosen->recorded[1] != current.recorded[1] || chosen->shown[0] != current.shown[0] ||
        chosen->shown[1] != current.shown[1]) {
        // The order is fixed: both recorded values, then both shown ones.
        const std::u16string points[4] = {chosen->recorded[0], chosen->recorded[1], chosen->shown[0],
                                          chosen->shown[1]};
        // Kept only once the document has taken the scale, so a refused one does not turn up as
        // the current setting at the next edit.
        if (mDocument.scaleChannel(number, points, chosen->unit))
            kept = *chosen;
        else
            MessageBoxW(
                owner, (u"The channel cannot be shown in \"" + chosen->unit + u"\" with that scale.").c_str(),
                u"Channel Settings", MB_OK | MB_ICONEXCLAMATION);
    }
    ShownChanged(channel);
}

void Chart::MarkAt(int x) {
    const RECT area = TraceArea();
    // Held first to the traces and then to the data, since a handle may be let go outside either.
    // On a record boundary the mark belongs to the later record's first tick.
    const double global = std::clamp(GlobalAt(std::clamp<int>(x, area.left, area.right)), 0.0, Total());
    mMark = PositionOf(global, false);
    InvalidateRect(Handle(), nullptr, FALSE);
    mDocument.markPosition(static_cast<DWORD>(mMark->record), static_cast<DWORD>(mMark->tick));
}

void Chart::ClearMark() {
    mMark.reset();
    InvalidateRect(Handle(), nullptr, FALSE);
    mDocument.clearMarkedPosition();
}

// --- Drawing --------------------------------------------------------------------------------------

void Chart::Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(Handle(), &ps);
    RECT client{};
    GetClientRect(Handle(), &client);
    // The whole client area is filled here because WM_ERASEBKGND does nothing.
    HBRUSH background = CreateSolidBrush(mDocument.colours().display().background);
    FillRect(dc, &client, background);
    DeleteObject(background);
    RECT scales{0, 0, kScaleWidth, client.bottom};
    FillRect(dc, &scales, GetSysColorBrush(COLOR_BTNFACE));
    HGDIOBJ oldFont = SelectObject(dc, UiFont());
    SetBkMode(dc, TRANSPARENT);
    const RECT area = TraceArea();
    // Bands go down first so that traces and markers stay visible over them; the selection covers
    // a marked loop where the two meet.
    PaintMarkedLoops(dc, area);
    PaintSelection(dc, area);
    std::vector<LabelSpan> markerLabels; // along the top strip's top, which the loops' labels share
    for (std::size_t c = 0; c < mLanes.size(); ++c)
        PaintLane(dc, c, LaneRect(c), c == 0 ? &markerLabels : nullptr);
    // Has to follow the lanes: the first one fills markerLabels with the stretches its event
    // labels took, and these labels keep clear of them.
    PaintFlagLabels(dc, area, markerLabels);
    PaintComments(dc);
    PaintMark(dc, area);
    PaintAxis(dc, RECT{area.left, area.bottom, area.right, area.bottom + kAxisHeight});
    SelectObject(dc, oldFont);
    EndPaint(Handle(), &ps);
}

void Chart::PaintSelection(HDC dc, const RECT& area) const {
    // During a drag only the band being pulled is drawn, from pixel positions; the document's
    // selection is left untouched until the button is released.
    if (mDragFrom) {
        const int a = std::clamp<int>(std::min(*mDragFrom, mDragTo), area.left, area.right);
        const int b = std::clamp<int>(std::max(*mDragFrom, mDragTo), area.left, area.right);
        RECT band{a, area.top, b, area.bottom};
        HBRUSH brush = CreateSolidBrush(kSelectionColour);
        FillRect(dc, &band, brush);
        DeleteObject(brush);
        return;
    }
    if (const auto& selection = mDocument.selection()) {
        const double a = std::max<double>(area.left, XOfGlobal(Global(selection->first)));
        const double b = std::min<double>(area.right, XOfGlobal(Global(selection->second)));
        // A selection wholly outside the view has its ends crossed by the clamping and is not
        // drawn.
        if (b <= a)
            return;
        RECT band{static_cast<LONG>(std::lround(a)), area.top, static_cast<LONG>(std::lround(b)),
                  area.bottom};
        HBRUSH brush = CreateSolidBrush(kSelectionColour);
        FillRect(dc, &band, brush);
        DeleteObject(brush);
    }
}

// Gives each visible loop's band together with a pointer into mMarked, which holds only until
// MarkLoops replaces the vector. Loops of an unknown record or without ticks are skipped, so the
// order matches mMarked but the indices may not.
std::vector<std::pair<RECT, const Chart::MarkedLoop*>> Chart::MarkedBands(const RECT& area) const {
    std::vector<std::pair<RECT, const MarkedLoop*>> bands;
    for (const MarkedLoop& loop : mMarked) {
        if (loop.record < 0 || loop.record >= mRecording.recordCount() || loop.endTick <= loop.firstTick)
            continue;
        const double start = static_cast<double>(mStarts[static_cast<std::size_t>(loop.record)]);
        const double a = std::max<double>(area.left, XOfGlobal(start + static_cast<double>(loop.firstTick)));
        const double b = std::min<double>(area.right, XOfGlobal(start + static_cast<double>(loop.endTick)));
        if (b < a)
            continue;
        // At least a pixel wide: a loop of 3 ticks at 10 a pixel starting at x 500 rounds to 500
        // on both sides and is widened to 501.
        const int left = static_cast<int>(std::lround(a));
        bands.emplace_back(
            RECT{left, area.top, std::max(left + 1, static_cast<int>(std::lround(b))), area.bottom}, &loop);
    }
    return bands;
}

// Shaded where the loop's samples lie, behind the traces.
void Chart::PaintMarkedLoops(HDC dc, const RECT& area) const {
    HBRUSH brush = CreateSolidBrush(kMarkedLoopColour);
    for (const auto& [band, loop] : MarkedBands(area))
        FillRect(dc, &band, brush);
    DeleteObject(brush);
}

// Over the traces, "loop 5: why" or "loop 5 ?" along the top, whole inside the traces' area, in the top
// row or the one below it, clear of the loop markers' labels of the top strip and of each other; a
// label with no room is left out (the status line names every such loop).
void Chart::PaintFlagLabels(HDC dc, const RECT& area, const std::vector<LabelSpan>& markerLabels) const {
    const auto bands = MarkedBands(area);
    if (bands.empty())
        return;
    // Runs in step with labels, and the placing result is read by the same index, so an entry has
    // to be added to both for every band.
    std::vector<std::pair<std::u16string, std::u16string>> texts; // full (none without a why), short
    std::vector<FlagLabel> labels;
    const auto width = [dc](const std::u16string& text) {
        SIZE extent{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
        return static_cast<int>(extent.cx);
    };
    for (const auto& [band, loop] : bands) {
        const std::u16string number = u"loop " + win32::Utf8ToUtf16(std::to_string(loop->loop));
        std::u16string full = loop->why.empty() ? u"" : number + u": " + win32::Utf8ToUtf16(loop->why);
        std::u16string brief = number + u" ?";
        // A width of 0 says that there is no full text, only the short one.
        labels.push_back({band.left, band.right, full.empty() ? 0 : width(full), width(brief)});
        texts.emplace_back(std::move(full), std::move(brief));
    }
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    // A row a line high; the first is where the markers' labels are written, the second just under
    // them, where the top strip is tall enough to hold both and some trace.
    const int pitch = static_cast<int>(metrics.tmHeight) + 1;
    const RECT top = mLanes.empty() ? area : LaneRect(0);
    FlagLabelRoom room{static_cast<int>(area.left),
                       static_cast<int>(area.right),
                       top.bottom - top.top >= 3 * pitch ? 2 : 1,
                       {markerLabels}};
    const std::vector<std::optional<PlacedFlagLabel>> placed = PlaceFlagLabels(labels, room);
    SetTextColor(dc, kMarkedLoopText);
    for (std::size_t k = 0; k < placed.size(); ++k)
        if (const auto& at = placed[k])
            Text(dc, at->x, area.top + 1 + at->row * pitch, TA_LEFT | TA_TOP,
                 at->full ? texts[k].first : texts[k].second);
    // Puts the window's text colour back for what is drawn next.
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
}

void Chart::PaintLane(HDC dc, std::size_t channel, const RECT& lane,
                      std::vector<LabelSpan>* markerLabels) const {
    PaintScale(dc, channel, RECT{0, lane.top, kScaleWidth, lane.bottom});
    {
        Pen frame(dc, GetSysColor(COLOR_BTNSHADOW));
        Line(dc, lane.left, lane.bottom - 1, lane.right, lane.bottom - 1);
    }
    // Record boundaries.
    for (std::size_t r = 1; r + 1 < mStarts.size(); ++r) {
        // The loop leaves out the first and last entries of mStarts, which are the ends of the
        // data and not borders between records.
        const double x = XOfGlobal(static_cast<double>(mStarts[r]));
        if (x >= lane.left && x <= lane.right) {
            Pen boundary(dc, GetSysColor(COLOR_BTNSHADOW), 1, PS_DOT);
            Line(dc, static_cast<int>(x), lane.top, static_cast<int>(x), lane.bottom);
        }
    }
    // The clip is narrowed to this strip, less its frame line, so that steep traces and markers
    // stay inside. Without the restore the next strip would be intersected with this one and
    // nothing of it drawn.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, lane.left, lane.top, lane.right, lane.bottom - 1);
    PaintTrace(dc, channel, lane);
    PaintEvents(dc, channel, lane, markerLabels);
    RestoreDC(dc, saved);
}

std::u16string Chart::LaneTitle(std::size_t lane) const {
    if (!Computed(lane))
        return win32::Utf8ToUtf16(mRecording.channels()[lane].title);
    const std::size_t k = lane - mRecording.channelCount();
    return k < mDocument.computed().size() ? mDocument.computed().at(k).title : std::u16string();
}

void Chart::PaintScale(HDC dc, std::size_t channel, const RECT& scale) const {
    const Strip& lane = mLanes[channel].strip;
    {
        Pen edge(dc, GetSysColor(COLOR_BTNSHADOW));
        Line(dc, scale.left, scale.bottom - 1, scale.right, scale.bottom - 1);
        Line(dc, scale.right - 1, scale.top, scale.right - 1, scale.bottom);
    }
    // The title is bold and in the trace's own colour, which ties it to its curve; font and colour
    // are put back before the numbers are written.
    HGDIOBJ old = SelectObject(dc, BoldUiFont());
    SetTextColor(dc, mDocument.colours().traceColour(static_cast<LONG>(channel)));
    Text(dc, 6, scale.top + 3, TA_LEFT | TA_TOP, LaneTitle(channel));
    SelectObject(dc, old);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    if (!lane.unit.empty())
        Text(dc, 6, scale.top + 17, TA_LEFT | TA_TOP, win32::Utf8ToUtf16(lane.unit));
    // A strip under 44 pixels high has its title and unit but no ticks.
    const int height = scale.bottom - scale.top;
    if (height < 2 * kMinValueTickSpacing)
        return;
    // The value range that 22 pixels cover, rounded up to a round step: 0 to 10 over 110 pixels
    // gives 2. The first tick is the lowest multiple of the step inside the range.
    const double step = NiceStep((lane.high - lane.low) * kMinValueTickSpacing / height);
    Pen tick(dc, GetSysColor(COLOR_BTNTEXT));
    for (double v = std::ceil(lane.low / step) * step; v <= lane.high; v += step) {
        const int y =
            scale.bottom - static_cast<int>(std::lround((v - lane.low) / (lane.high - lane.low) * height));
        // The top 32 pixels hold the title and unit, and a number right at the bottom would be cut
        // by the next strip.
        if (y < scale.top + 32 || y > scale.bottom - 6)
            continue;
        Line(dc, scale.right - 6, y, scale.right - 1, y);
        Text(dc, scale.right - 8, y - 7, TA_RIGHT | TA_TOP, Label(v, step));
    }
}

void Chart::PaintTrace(HDC dc, std::size_t channel, const RECT& lane) const {
    const Strip& scale = mLanes[channel].strip;
    const ShownChannel shown = mDocument.data().shownChannel(static_cast<LONG>(channel));
    const double height = lane.bottom - lane.top - 1;
    // y of a sample as recorded, at its value as shown; far beyond the strip (a computed channel's
    // values outside the range set by hand) it is kept within reach of the clipping.
    const double farthest = 64.0 * std::max(height, 1.0);
    const auto yOf = [&](double sample) {
        const double y = (shown(sample) - scale.low) / (scale.high - scale.low) * height;
        return static_cast<int>(std::lround(lane.bottom - 1 - std::clamp(y, -farthest, height + farthest)));
    };
    const DocumentColours& colours = mDocument.colours();
    Pen pen(dc, colours.traceColour(static_cast<LONG>(channel)),
            colours.lineWidth(static_cast<LONG>(channel)));
    std::vector<POINT> points;
    // Draws the points gathered so far and starts a new line. It is called at gaps and at the end
    // of each record, so no stroke crosses either; a lone point draws nothing.
    const auto flush = [&] {
        if (points.size() > 1)
            Polyline(dc, points.data(), static_cast<int>(points.size()));
        points.clear();
    };
    for (std::int32_t r = 0; r < mRecording.recordCount(); ++r) {
        const auto samples = LaneSamples(channel, r);
        if (static_cast<std::size_t>(r) >= mLanes[channel].records.size())
            break; // a record begun since the chart last took the recording in
        const TraceSummary& summary = mLanes[channel].records[static_cast<std::size_t>(r)];
        const double start = static_cast<double>(mStarts[static_cast<std::size_t>(r)]);
        // Sample indices within this record, with a little extra at the right so that the line
        // runs on past the edge. For a view from tick 250 at 1 a pixel, a record starting at 200
        // and a strip of 100 pixels, they are 50 and 152, cut to the samples there are.
        const double from = std::max(0.0, std::floor(mFirst - start));
        const double to =
            std::min<double>(static_cast<double>(samples.size()),
                             std::ceil(mFirst + (lane.right - lane.left + 1) * mPerPixel - start) + 1);
        if (to <= from)
            continue;
        // At one tick a pixel or closer each sample becomes a point of its own. A value that is
        // not finite ends the line, leaving a visible gap.
        if (mPerPixel <= 1.0) {
            for (auto i = static_cast<std::size_t>(from); i < static_cast<std::size_t>(to); ++i) {
                if (!std::isfinite(samples[i])) {
                    flush();
                    continue;
                }
                points.push_back(
                    POINT{static_cast<LONG>(std::lround(XOfGlobal(start + static_cast<double>(i)))),
                          yOf(samples[i])});
            }
        } else {
            // One stroke a pixel column, from its lowest sample to its highest, joined to the next.
            const int x0 = static_cast<int>(std::floor(XOfGlobal(start + from)));
            const int x1 = static_cast<int>(std::ceil(XOfGlobal(start + to)));
            for (int x = x0; x <= x1; ++x) {
                // The samples that fall into column x run from a up to but not including b.
                // Clamping can make the two equal at the record's ends, and max(b, a + 1) keeps
                // the range from being empty there.
                const auto a =
                    static_cast<std::size_t>(std::clamp(std::floor(GlobalAt(x) - start), from, to));
                const auto b =
                    static_cast<std::size_t>(std::clamp(std::floor(GlobalAt(x + 1) - start), from, to));
                const TraceSummary::Range range = summary.Of(samples, a, std::max(b, a + 1));
                if (range.Empty()) {
                    flush();
                    continue;
                }
                // Low first, then high: the line joins this column's highest point to the next
                // one's lowest. A column with one value needs a single point.
                points.push_back(POINT{x, yOf(range.low)});
                if (range.high != range.low)
                    points.push_back(POINT{x, yOf(range.high)});
            }
        }
        flush();
    }
}

// The events of the virtual channels the module links to the channel that lie within the lane's
// width, record by record, each with its drawing class.
void Chart::VisitEvents(std::size_t channel, const RECT& lane,
                        const std::function<void(const ShownEvents&)>& visit) const {
    VirtualChannelDocument& data = mDocument.data();
    // A channel may have several virtual channels linked to it, and each is visited in turn.
    const auto [first, last] = data.links().equal_range(ChannelNumber(channel));
    for (auto link = first; link != last; ++link) {
        // The link holds only a reference, so the channel is found by going through the names
        // until GetChannelName has no more. The name belongs to the caller and is freed right
        // after the lookup, which must come first.
        const VirtualChannelDocument::Channel* events = nullptr;
        for (ULONG i = 0;; ++i) {
            BSTR name = nullptr;
            if (data.GetChannelName(i, &name) != S_OK)
                break;
            const VirtualChannelDocument::Channel* c = data.channel(std::u16string_view(name));
            SysFreeString(name);
            if (c != nullptr && c->ref == link->second.events)
                events = c;
        }
        if (events == nullptr || !events->calculation)
            continue;
        ShownEvents shown;
        shown.classId = events->calculation->drawClassId();
        shown.drawClass =
            QueryInterfacePtr<IPODEventDrawClass>(mClasses.FindClass(shown.classId), IID_IPODEventDrawClass);
        shown.size = events->calculation->eventSize();
        // Every event is read as starting with an EventRecord, so a smaller size cannot be read
        // and is skipped, as is a class that does not draw events.
        if (!shown.drawClass || shown.size < sizeof(EventRecord))
            continue;
        for (std::int32_t r = 0; r < mRecording.recordCount(); ++r) {
            std::shared_ptr<const EventBytes> bytes;
            try {
                bytes = data.channelEvents(events->name, r);
            } catch (const std::exception&) {
                // Events that cannot be had for one record leave the others to be shown.
                continue;
            }
            if (!bytes)
                continue;
            shown.record = r;
            // The same object serves each record in turn, and its entries point into bytes, which
            // is released after the visit. A visitor that needs an event later has to copy it, as
            // EventNear does with the position.
            shown.events.clear();
            // Stops before an incomplete event at the end: 50 bytes at a size of 24 give the
            // events at 0 and 24.
            for (std::size_t at = 0; at + shown.size <= bytes->size(); at += shown.size) {
                const auto head = ReadEventRecord<EventRecord>(bytes->data() + at);
                const double x = XOfGlobal(static_cast<double>(mStarts[static_cast<std::size_t>(r)]) +
                                           head.tick + static_cast<double>(head.fraction));
                if (x >= lane.left && x <= lane.right)
                    shown.events.emplace_back(static_cast<int>(std::lround(x)), bytes->data() + at);
            }
            visit(shown);
        }
    }
}

// A line each in the drawing class's colour, with its label where the events lie far enough apart
// to read it.
void Chart::PaintEvents(HDC dc, std::size_t channel, const RECT& lane, std::vector<LabelSpan>* labels) const {
    VisitEvents(channel, lane, [&](const ShownEvents& shown) {
        const auto& at = shown.events;
        // Many events share a column at a wide view: a line drawn again in its colour changes no pixel.
        std::optional<std::pair<int, COLORREF>> lastLine;
        std::unique_ptr<Pen> pen;
        COLORREF penColour = 0;
        std::vector<std::byte> event(shown.size);
        for (std::size_t i = 0; i < at.size(); ++i) {
            // The record's bytes are not aligned for the event record: the class reads a copy.
            std::copy_n(at[i].second, shown.size, event.begin());
            const auto head = ReadEventRecord<EventRecord>(event.data());
            // An event is labelled only with 160 pixels free on both sides. At 100, 200 and 400
            // only the last is: the first two stand 100 apart.
            const bool room = (i == 0 || at[i].first - at[i - 1].first >= kLabelledEventSpacing) &&
                              (i + 1 == at.size() || at[i + 1].first - at[i].first >= kLabelledEventSpacing);
            if (room) {
                // The chart's pen is taken out of the DC before the drawing class gets it. What
                // the class draws may cover the last line, so that is forgotten too.
                pen.reset();
                lastLine.reset();
                // A label ends before the next marker, so that it never reads as the next loop's.
                RECT trace = lane;
                if (i + 1 < at.size())
                    trace.right = std::min<LONG>(trace.right, at[i + 1].first - 2);
                RECT label{};
                DrawEventMarker(*shown.drawClass.Get(), static_cast<IDocumentData*>(&mDocument.data()),
                                EventAt{shown.record, head.tick, event.data()}, dc, trace, at[i].first,
                                &label);
                // Only the top strip passes a list, to keep the loops' labels clear of these; an
                // empty rectangle means no label was written.
                if (labels != nullptr && label.right > label.left)
                    labels->push_back({static_cast<int>(label.left), static_cast<int>(label.right)});
                continue;
            }
            COLORREF colour = 0;
            if (FAILED(shown.drawClass->GetColour(event.data(), &colour)))
                continue;
            if (lastLine == std::make_pair(at[i].first, colour))
                continue;
            lastLine = std::make_pair(at[i].first, colour);
            if (!pen || penColour != colour) {
                // The old pen must go before the new one is made. Assigning directly would build
                // the new pen first, which would note the old one as the object to restore, and
                // the old pen's end would then take the new one out of the DC.
                pen.reset();
                pen = std::make_unique<Pen>(dc, colour);
                penColour = colour;
            }
            Line(dc, at[i].first, lane.top, at[i].first, lane.bottom);
        }
    });
}

std::optional<Chart::EventHit> Chart::EventNear(POINT p) const {
    std::optional<EventHit> nearest;
    // Starts one past the reach, so the strict comparison accepts up to 4 pixels. With two events
    // equally near, the one visited first is kept.
    int distance = kEventReach + 1;
    for (std::size_t channel = 0; channel < mLanes.size(); ++channel) {
        const RECT lane = LaneRect(channel);
        if (p.y < lane.top || p.y >= lane.bottom)
            continue;
        VisitEvents(channel, lane, [&](const ShownEvents& shown) {
            for (const auto& [x, bytes] : shown.events)
                if (std::abs(x - p.x) < distance) {
                    distance = std::abs(x - p.x);
                    const auto head = ReadEventRecord<EventRecord>(bytes);
                    // Copies the class and position out, since the event's bytes do not outlive
                    // the visit.
                    nearest = EventHit{shown.classId, HostTickPosition{shown.record, head.tick}};
                }
        });
    }
    return nearest;
}

// The marked position: a dashed line across the traces with a handle at its top to drag it by.
void Chart::PaintMark(HDC dc, const RECT& area) const {
    if (!mMark)
        return;
    // While the handle is dragged the line follows the pointer; mMark itself changes only on
    // release.
    const std::optional<int> x = mMarkDragX ? mMarkDragX : XOf(*mMark);
    if (!x || *x < area.left || *x > area.right)
        return;
    Pen pen(dc, kMarkColour, 1, PS_DASH);
    Line(dc, *x, area.top, *x, area.bottom);
    HBRUSH brush = CreateSolidBrush(kMarkColour);
    const RECT handle{*x - kEventReach, area.top, *x + kEventReach + 1, area.top + 2 * kEventReach};
    FillRect(dc, &handle, brush);
    DeleteObject(brush);
}

void Chart::PaintComments(HDC dc) const {
    for (const auto& [i, where] : CommentPlaces())
        mDocument.comments().draw(i, dc, where);
}

// Ticks of each record in its own time; a label that would overprint the one before it is left out,
// but for a record's first, which takes the place of the previous record's last.
void Chart::PaintAxis(HDC dc, const RECT& axis) const {
    Pen pen(dc, GetSysColor(COLOR_BTNTEXT));
    Line(dc, axis.left, axis.top, axis.right, axis.top);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    Text(dc, 6, axis.top + 4, TA_LEFT | TA_TOP, u"Time (s)");
    // Holds the label's extent for the overlap test and its centre for drawing.
    struct TickLabel {
        int left, right, x;
        std::u16string text;
    };
    std::vector<TickLabel> labels;
    for (std::int32_t r = 0; r < mRecording.recordCount(); ++r) {
        const Record& record = mRecording.record(r);
        const double start = static_cast<double>(mStarts[static_cast<std::size_t>(r)]);
        // The visible part of this record; one wholly outside the view is skipped.
        const double left = std::max<double>(axis.left, XOfGlobal(start));
        const double right = std::min<double>(axis.right, XOfGlobal(start + record.tickCount()));
        if (right <= left)
            continue;
        // Seconds that 80 pixels cover, rounded up: at 10 ticks a pixel and 0.001 s a tick that is
        // 0.8 s, so ticks stand 1 s apart.
        const double step = NiceStep(kMinTimeTickSpacing * mPerPixel * record.tickPeriod());
        // The record's own time at its left visible edge, from which the first multiple of the
        // step is found.
        const double t0 =
            record.startTime() + (GlobalAt(static_cast<int>(left)) - start) * record.tickPeriod();
        bool first = true;
        for (double t = std::ceil(t0 / step) * step;; t += step) {
            const double x = XOfGlobal(start + (t - record.startTime()) / record.tickPeriod());
            if (x > right)
                break;
            if (x < left)
                continue;
            const int xi = static_cast<int>(std::lround(x));
            // The mark is drawn even where its label turns out to have no room.
            Line(dc, xi, axis.top, xi, axis.top + 4);
            TickLabel label{0, 0, xi, Label(t, step)};
            SIZE extent{};
            GetTextExtentPoint32W(dc, label.text.c_str(), static_cast<int>(label.text.size()), &extent);
            // Two pixels on each side keep neighbouring labels from touching.
            label.left = xi - extent.cx / 2 - 2;
            label.right = xi + (extent.cx + 1) / 2 + 2;
            if (!labels.empty() && label.left < labels.back().right) {
                if (!first)
                    continue;
                labels.pop_back();
            }
            labels.push_back(std::move(label));
            first = false;
        }
    }
    // Written only now, because a later record's first label can still remove the one before it.
    for (const TickLabel& label : labels)
        Text(dc, label.x, axis.top + 5, TA_CENTER | TA_TOP, label.text);
}

// --- Messages -------------------------------------------------------------------------------------

LRESULT Chart::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // In client coordinates for the button and move messages only; the wheel and the context menu
    // give screen positions and convert their own.
    const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
    case WM_PAINT: {
        // A flash draws over the chart's picture, so it is ended before that picture is made anew;
        // the next waiting one starts on the finished paint.
        EndFlash();
        const ULONGLONG start = GetTickCount64();
        Paint();
        mPaintEnded = GetTickCount64();
        // The measure ShowGrowth uses to space the repaints of growing data.
        mPaintTook = mPaintEnded - start;
        NextFlash();
        return 0;
    }
    case WM_TIMER:
        if (wParam == kFlashTimer && mFlash)
            StepFlash();
        if (wParam == kGrowthTimer) {
            // Windows timers repeat until they are killed, and this one is meant to fire once.
            KillTimer(Handle(), kGrowthTimer);
            mGrowthWaiting = false;
            InvalidateRect(Handle(), nullptr, FALSE);
        }
        return 0;
    case WM_SHOWWINDOW:
        if (!wParam)
            EndFlash();
        return Default(message, wParam, lParam);
    case WM_DESTROY:
        EndFlash();
        return Default(message, wParam, lParam);
    case WM_ERASEBKGND:
        // Claims the background as erased. Paint fills the whole area itself, and erasing before
        // it would flicker.
        return 1;
    case WM_SIZE:
        // A chart that showed the whole recording goes on showing it.
        Layout();
        if (mWhole)
            ShowAll();
        else
            SetView(mFirst, mPerPixel);
        return 0;
    case WM_HSCROLL:
        Scroll(LOWORD(static_cast<DWORD>(wParam)));
        return 0;
    case WM_MOUSEWHEEL: {
        POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ScreenToClient(Handle(), &at);
        // The high word is signed and counts 120 a notch: 240 with Ctrl held makes 2 turns and a
        // zoom of 1.5 squared, 2.25, around the pointer; negative turns zoom out.
        const int turns = static_cast<short>(HIWORD(static_cast<DWORD>(wParam))) / WHEEL_DELTA;
        if ((LOWORD(static_cast<DWORD>(wParam)) & MK_CONTROL) != 0)
            ZoomAround(std::pow(1.5, turns), at.x);
        else
            Scroll(turns > 0 ? SB_LINELEFT : SB_LINERIGHT);
        return 0;
    }
    case WM_KEYDOWN:
        switch (static_cast<int>(wParam)) {
        case VK_LEFT:
            Scroll(SB_LINELEFT);
            return 0;
        case VK_RIGHT:
            Scroll(SB_LINERIGHT);
            return 0;
        case VK_ADD:
        case VK_OEM_PLUS:
            ZoomIn();
            return 0;
        case VK_SUBTRACT:
        case VK_OEM_MINUS:
            ZoomOut();
            return 0;
        default:
            return Default(message, wParam, lParam);
        }
    case WM_LBUTTONDOWN: {
        SetFocus(Handle());
        const RECT area = TraceArea();
        // The mark is tried first, so a press within 4 pixels of its line drags it instead of
        // starting a selection.
        if (const std::optional<int> mark = mMark ? XOf(*mMark) : std::nullopt;
            mark && std::abs(p.x - *mark) <= kEventReach && p.y >= area.top && p.y < area.bottom) {
            mMarkDragX = p.x;
            SetCapture(Handle());
        } else if (p.x >= area.left && p.x < area.right && p.y >= area.top && p.y < area.bottom) {
            mDragFrom = p.x;
            mDragTo = p.x;
            SetCapture(Handle());
        }
        return 0;
    }
    case WM_MOUSEMOVE:
        // The capture is checked as well, so that a move counts as dragging only while the chart
        // still owns the mouse.
        if (mMarkDragX && GetCapture() == Handle()) {
            const RECT area = TraceArea();
            mMarkDragX = std::clamp<int>(p.x, area.left, area.right);
            InvalidateRect(Handle(), nullptr, FALSE);
        } else if (mDragFrom && GetCapture() == Handle()) {
            mDragTo = p.x;
            InvalidateRect(Handle(), nullptr, FALSE);
        } else {
            HoverComments(p);
        }
        return 0;
    case WM_MOUSELEAVE:
        mPopup.Reset();
        mPopupComment.reset();
        return 0;
    case kFlashCommentsMessage:
        FlashComments();
        return 0;
    case WM_LBUTTONUP:
        if (mMarkDragX && GetCapture() == Handle()) {
            // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED; with it still set,
            // that handler would take the finished drag for an abandoned one. The selection drag
            // below does the same, after copying its start.
            mMarkDragX.reset();
            ReleaseCapture();
            MarkAt(p.x);
        } else if (mDragFrom && GetCapture() == Handle()) {
            const int from = *mDragFrom;
            mDragFrom.reset();
            ReleaseCapture();
            // A click on an event activates it (the module selects the loop of a loop marker); the
            // selection stays.
            if (std::abs(p.x - from) < kClickSlop)
                if (const std::optional<EventHit> hit = EventNear(p)) {
                    InvalidateRect(Handle(), nullptr, FALSE);
                    mDocument.activateEvent(hit->drawClass, hit->at);
                    return 0;
                }
            // Reached by real drags and by clicks that hit no event; Select takes the latter as
            // clearing the selection.
            Select(from, p.x);
        }
        return 0;
    case WM_CONTEXTMENU: {
        POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ScreenToClient(Handle(), &at);
        StripMenu(at);
        return 0;
    }
    case WM_CAPTURECHANGED:
        // Another window took the mouse during a drag: the drag is given up, and the mark or
        // selection stays as it was before it.
        if (mDragFrom || mMarkDragX) {
            mDragFrom.reset();
            mMarkDragX.reset();
            InvalidateRect(Handle(), nullptr, FALSE);
        }
        return 0;
    default:
        return Default(message, wParam, lParam);
    }
}

} // namespace Vantrel
