#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>

#include "PaneFixtures.h"
#include "controls/SysColours.h"
#include "host/document/DocumentColours.h"
#include "host/drawing/RecordingDrawSource.h"
#include "host/simulation/PvGenerator.h"
#include "host/simulation/Simulation.h"
#include "panes/TraceDrawer.h"
#include "platform/gdi/probe.h"
#include "tests/support/GoldenImage.h"

namespace {

using namespace panes_test;
using StrevDraw::EventDrawer;
using StrevDraw::PolyLineTraceDrawer;

// The channel that carries the events. The tests use kPressure + 1 as a channel without events and
// with a style of its own.
constexpr LONG kPressure = 0;
// Rows of a 120-pixel strip: 0 mmHg at row 110, 150 mmHg at row 10.
constexpr double kPressureScale[2] = {-100.0 / 150.0, -165.0};

// Two seconds of a generated left-ventricular recording with its end-diastolic
// points as events of the pressure channel.
struct Generated {
    PvSim::Simulation simulation;
    // The events go into this object's own copy of the recording, one for each beat and in beat
    // order. Event index i therefore belongs to beats[i], which the tests rely on when they
    // compare markers and event ranges with beats.
    Generated() : simulation(Make()) {
        for (const PvSim::BeatTruth& beat : simulation.beats)
            simulation.recording.addEvent(0, kPressure, {beat.edTick, 0.0});
    }
    static PvSim::Simulation Make() {
        PvSim::SimParams params;
        // Two seconds at 1000 samples a second are 2000 samples; at 5 samples to a position that
        // makes 400 positions, the width of the lane. A change to either number moves the trace's
        // end away from the lane's right edge.
        params.duration = 2.0;
        params.sampleRate = 1000.0;
        return PvSim::simulate(params);
    }
};

// A lane 400 pixels wide (positions of 5 samples) drawing the pressure trace and its events.
struct LaneDrawing {
    // The member order matters: the source's initializer reads this recording and the lane's takes
    // the owner's address, so both must be built first. Destruction runs the other way, so the
    // drawers and the lane go before the source and the recording.
    Generated generated;
    ComPtr<Vantrel::RecordingDrawSource> source = ComPtr<Vantrel::RecordingDrawSource>::Adopt(
        new Vantrel::RecordingDrawSource(generated.simulation.recording, 5));
    FakeOwner owner;
    ComPtr<Lane> lane{new Lane(&owner, 0)};
    ComPtr<PolyLineTraceDrawer> trace{new PolyLineTraceDrawer(kPressure, 0, RGB(200, 0, 0))};
    ComPtr<EventDrawer> events{new EventDrawer(kPressure, 0)};
    Canvas canvas{400, 120};

    LaneDrawing() {
        owner.buffered = false;
        lane->SetLayout(0, {}, {0, 0, 400, 120}, 0, 0, 0);
        // The casts give the two drawer types one common pointer type, which the braced list
        // needs. Both drawers read the same source, so trace and markers share one position scale.
        for (IStrevRecordDrawer* drawer : {static_cast<IStrevRecordDrawer*>(trace.Get()),
                                           static_cast<IStrevRecordDrawer*>(events.Get())}) {
            lane->AddDrawer(0, drawer, 255);
            drawer->SetSource(0, static_cast<IRecordSource*>(source.Get()));
            drawer->Activate(1, 1);
        }
        // The trace alone gets a vertical scale. A value v lands on row (v + scale[1]) * scale[0],
        // so 60 mmHg gives (60 - 165) * -2/3 = row 70.
        trace->SetViewRect(1, 0, kPressureScale, nullptr);
    }
    // Draws through the lane and so through both drawers. Tests that need a particular stretch or
    // flag call a drawer's own Draw instead.
    void Draw() {
        StrevDraw::LaneDrawArgs args;
        args.update = {0, 0, 400, 120};
        lane->Draw(canvas.dc, args);
    }
};

TEST(RecordDrawersTest, ALaneShowsAGeneratedPressureTraceWithItsEndDiastolicEvents) {
    const gdi::KeptDisplayLists drawingLog;
    LaneDrawing drawing;
    drawing.Draw();
    const auto surface = gdi::SurfaceOf(drawing.canvas.dc);
    ASSERT_TRUE(surface);
    EXPECT_TRUE(golden::Matches(*surface, "panes-pressure-trace-events"));

    const auto markers = gdi::DisplayListOf(drawing.canvas.dc)->Named("Ellipse");
    ASSERT_EQ(markers.size(), drawing.generated.simulation.beats.size());
    const auto& first = drawing.generated.simulation.beats.front();
    // The recorded arguments leave out the device context: 0 is the left edge and 2 the right. The
    // count is asserted first because the lines below index into them.
    ASSERT_EQ(markers[0].args.size(), 4u);
    // An event at tick 250 falls in column 50, so its marker runs from 47 to 54. GDI leaves out
    // the right edge, which makes 7 columns, 47 to 53, with the event's in the middle.
    EXPECT_EQ(markers[0].args[0], first.edTick / 5 - 3) << "a 7-pixel marker round the event's column";
    EXPECT_EQ(markers[0].args[2] - markers[0].args[0], 7);
}

TEST(RecordDrawersTest, TheTracesHighestPointIsTheHighestPressure) {
    const gdi::KeptDisplayLists drawingLog;
    LaneDrawing drawing;
    drawing.Draw();
    const auto lines = gdi::DisplayListOf(drawing.canvas.dc)->Named("PolyPolyline");
    ASSERT_FALSE(lines.empty());
    double highest = 0;
    for (const float p : drawing.generated.simulation.recording.record(0).samples(kPressure))
        highest = std::max(highest, static_cast<double>(p));
    // The same mapping the drawer was given, worked out here independently: a peak of 120 mmHg
    // gives (120 - 165) * -2/3 = row 30. Rows count downwards, so the highest pressure has the
    // smallest row.
    const int row = static_cast<int>(std::lround((kPressureScale[1] + highest) * kPressureScale[0]));
    bool reached = false, above = false;
    for (int x = 0; x < 400; ++x) {
        reached |= GetPixel(drawing.canvas.dc, x, row) == RGB(200, 0, 0);
        // Looks two rows above the peak, not one, so a line that rounds one row higher still
        // passes.
        above |= row > 0 && GetPixel(drawing.canvas.dc, x, row - 2) == RGB(200, 0, 0);
    }
    EXPECT_TRUE(reached);
    EXPECT_FALSE(above);
}

// A segment source that answers the same points without moving on.
struct StuckSource : Vantrel::ComObject<ISegmentSource> {
    int calls = 0;
    // Reports success and two valid points but no progress. A drawer that loops until it reaches
    // the end of its stretch would never return, so it has to notice the zero in consumed itself.
    HRESULT NextSegments(LONGLONG, LONG x, LONG, POINT* points, LONG* count, LONGLONG* consumed) override {
        ++calls;
        points[0] = {x, 0};
        points[1] = {x, 5};
        *count = 2;
        *consumed = 0;
        return S_OK;
    }
    HRESULT GetPosition(LONGLONG* position) override {
        *position = 0;
        return S_OK;
    }
    HRESULT GetExtent(LONGLONG* extent) override {
        *extent = 0;
        return S_OK;
    }
    void* find(REFIID) override { return nullptr; }
};

// Owns one reference to its segment source from creation to destruction and adds another for each
// caller that is handed it.
struct StuckData : Vantrel::ComObject<IRecordData> {
    // The test still expects a call to NextSegments, so the drawer has to get as far as the
    // segment source although these two look-ups fail.
    HRESULT GetRecordEnd(LONG, RecordPosition*) override { return E_NOTIMPL; }
    HRESULT TickToPosition(LONG, LONG, LONGLONG*) override { return E_NOTIMPL; }
    HRESULT PositionToTick(LONGLONG, LONG* tick) override {
        *tick = 0;
        return S_OK;
    }
    // Hands out the same object however often it is asked, so its call counter adds up over every
    // source the drawer creates.
    HRESULT CreateSegmentSource(DWORD, LONG, LONGLONG, LONGLONG, LONG, LONG, const double*, DWORD,
                                ISegmentSource** out) override {
        stuck->AddRef();
        *out = stuck;
        return S_OK;
    }
    void* find(REFIID iid) override {
        return iid == IID_IRecordData ? static_cast<IRecordData*>(this) : nullptr;
    }
    StuckSource* stuck = new StuckSource;
    ~StuckData() override { stuck->Release(); }
};

// The outermost link of the chain the drawer follows: record source, data object, segment source.
// As in StuckData, the member holds its own reference and each caller gets another.
struct StuckRecords : Vantrel::ComObject<IRecordSource> {
    HRESULT GetDataObject(IUnknown** object) override {
        data->AddRef();
        *object = static_cast<IRecordData*>(data);
        return S_OK;
    }
    void* find(REFIID iid) override {
        return iid == IID_IRecordSource ? static_cast<IRecordSource*>(this) : nullptr;
    }
    StuckData* data = new StuckData;
    ~StuckRecords() override { data->Release(); }
};

TEST(RecordDrawersTest, ASegmentSourceThatDoesNotMoveOnEndsTheDrawing) {
    auto records = ComPtr<StuckRecords>::Adopt(new StuckRecords);
    ComPtr<PolyLineTraceDrawer> trace{new PolyLineTraceDrawer(0, 0)};
    trace->SetSource(0, static_cast<IRecordSource*>(records.Get()));
    Canvas canvas(50, 20);
    trace->Draw(canvas.dc, 0, 40, 0, 0, 0, nullptr, 0, nullptr, nullptr);
    // Exactly one call shows both halves: the drawer did reach the source, and it gave up after
    // the first answer without progress although 40 positions were asked for.
    EXPECT_EQ(records->data->stuck->calls, 1);
}

TEST(RecordDrawersTest, KeptSegmentsContinueWhereTheyStoodAndAStripBeforeTheRecordIsClipped) {
    const gdi::KeptDisplayLists drawingLog;
    LaneDrawing drawing;
    drawing.trace->Draw(drawing.canvas.dc, 0, 100, 0, 0, 0, nullptr, StrevDraw::kDrawKeepSources, nullptr,
                        nullptr);
    ASSERT_TRUE(drawing.trace->KeepsSegments());
    // The log keeps growing over the draws, so this count is also the index of the first call the
    // second draw adds.
    const auto before = gdi::DisplayListOf(drawing.canvas.dc)->Named("PolyPolyline").size();
    // One position before where the source stands: it goes on one position and one pixel later.
    drawing.trace->Draw(drawing.canvas.dc, 99, 150, 0, 0, 99, nullptr, StrevDraw::kDrawKeepSources, nullptr,
                        nullptr);
    const auto calls = gdi::DisplayListOf(drawing.canvas.dc)->Named("PolyPolyline");
    ASSERT_GT(calls.size(), before);
    EXPECT_EQ(calls[before].args.size() > 0, true);
    LONGLONG extent = 0;
    // The second draw put position 99 at column 99 and ran to 150, so the kept source stops at
    // column 99 + (150 - 99) = 150.
    ASSERT_EQ(drawing.trace->GetExtent(0, 0, &extent), S_OK);
    EXPECT_EQ(extent, 150) << "in the pane's columns: where the kept source stopped drawing";
    // Carries on from the kept source for ten more positions and then lets it go. After that the
    // drawer has no pending extent, and the unclipped-strip check below starts with a fresh
    // source.
    drawing.trace->Draw(drawing.canvas.dc, 150, 160, 0, 0, 150, nullptr, StrevDraw::kDrawDropSources, nullptr,
                        nullptr);
    EXPECT_FALSE(drawing.trace->KeepsSegments());
    EXPECT_EQ(drawing.trace->GetExtent(0, 0, &extent), S_FALSE) << "nothing pending without a kept source";

    // The record starts 30 positions into the strip: nothing is drawn left of column 30.
    Canvas canvas(100, 120);
    // Positions -30 to 70 fill the 100 columns, so position 0 lies at column 30 and column 31
    // shows position 1.
    drawing.trace->Draw(canvas.dc, -30, 70, 30, 0, 0, nullptr, 0, nullptr, nullptr);
    for (int x = 0; x < 30; ++x)
        for (int y = 0; y < 120; y += 3)
            ASSERT_EQ(GetPixel(canvas.dc, x, y), RGB(255, 255, 255)) << x << "," << y;
    bool drawn = false;
    for (int y = 0; y < 120; ++y)
        drawn |= GetPixel(canvas.dc, 31, y) == RGB(200, 0, 0);
    EXPECT_TRUE(drawn);
}

// A stretch includes its first position and leaves out its last. With beats at positions 50 and
// 74, drawing 0 to 74 marks the first and leaves the second to the stretch that starts at 74;
// otherwise adjoining strips would draw it twice.
TEST(RecordDrawersTest, EventsAtTheEndOfTheStripAreLeftOutAndInvalidateForgetsTheLastOne) {
    const gdi::KeptDisplayLists drawingLog;
    LaneDrawing drawing;
    const auto& beats = drawing.generated.simulation.beats;
    ASSERT_GE(beats.size(), 2u);
    const LONGLONG second = beats[1].edTick / 5;
    drawing.events->Draw(drawing.canvas.dc, 0, second, 0, 0, 0, nullptr, StrevDraw::kDrawKeepSources, nullptr,
                         nullptr);
    EXPECT_EQ(gdi::DisplayListOf(drawing.canvas.dc)->Named("Ellipse").size(), 1u)
        << "the event at the end is left out";
    LONGLONG extent = 0;
    ASSERT_EQ(drawing.events->GetExtent(0, 0, &extent), S_OK);
    EXPECT_EQ(extent, second);
    // After this the answer is still S_OK and the value -1 says that nothing is remembered. The
    // trace drawer differs: without a kept source it answers S_FALSE.
    drawing.events->Invalidate(0);
    ASSERT_EQ(drawing.events->GetExtent(0, 0, &extent), S_OK);
    EXPECT_EQ(extent, -1);
}

// The document's colours reach the lane's drawers: the trace takes its channel's colour and width
// (not another channel's), and each event's marker is filled with the colour the document gives it.
TEST(RecordDrawersTest, TheDocumentsColoursDrawTheTraceAndFillTheMarkers) {
    const gdi::KeptDisplayLists drawingLog;
    LaneDrawing drawing;
    const auto colours = ComPtr<Vantrel::DocumentColours>::Adopt(new Vantrel::DocumentColours);
    colours->setTraceStyle(kPressure, RGB(0, 150, 0), 3);
    // A colour used nowhere else in the test, so a trace that took the wrong channel's style would
    // show it.
    colours->setTraceStyle(kPressure + 1, RGB(9, 9, 9), 1);
    drawing.lane->BroadcastColours(static_cast<IDocumentColours*>(colours.Get()), 0, kPressure + 1);
    EXPECT_EQ(drawing.trace->Colour(), RGB(200, 0, 0)) << "another channel's colours";
    // With -1 in place of a channel number the broadcast reaches the pressure trace too, and the
    // trace looks up the style of its own channel.
    drawing.lane->BroadcastColours(static_cast<IDocumentColours*>(colours.Get()), 0, -1);
    EXPECT_EQ(drawing.trace->Colour(), RGB(0, 150, 0));
    EXPECT_EQ(drawing.trace->LineWidth(), 3);
    drawing.Draw();

    const auto first = drawing.generated.simulation.beats.front().edTick / 5;
    // The marker's inside, beside the event's dotted line, well above the trace.
    EXPECT_EQ(GetPixel(drawing.canvas.dc, static_cast<int>(first) + 1, 3), RGB(0, 150, 0));
    bool green = false, red = false;
    // Starts at row 10, where 150 mmHg falls, so the scan covers the rows of the trace and leaves
    // out the marker pixel probed above at row 3.
    for (int x = 0; x < 400; ++x)
        for (int y = 10; y < 120; ++y) {
            green |= GetPixel(drawing.canvas.dc, x, y) == RGB(0, 150, 0);
            red |= GetPixel(drawing.canvas.dc, x, y) == RGB(200, 0, 0);
        }
    EXPECT_TRUE(green);
    EXPECT_FALSE(red) << "the constructor's colour is gone";
}

// The lane's records as a source that shows them overlaid: each record in the mode and at the
// offset the test sets, its events in the range the test sets (or the source's own).
struct OverlaidRecords : Vantrel::ComObject<IRecordSource, IOverlaySource> {
    // The wrapped source is borrowed without a reference. LaneDrawing keeps it alive and releases
    // its drawers, which may still hold this object, before it.
    explicit OverlaidRecords(Vantrel::RecordingDrawSource* records) : records(records) {}
    HRESULT GetDataObject(IUnknown** object) override { return records->GetDataObject(object); }
    HRESULT FirstEventAt(LONG channel, LONG record, LONGLONG position, LONG* index) override {
        return records->FirstEventAt(channel, record, position, index);
    }
    HRESULT EndEventAt(LONG channel, LONG record, LONGLONG position, LONG* index) override {
        return records->EndEventAt(channel, record, position, index);
    }
    HRESULT PositionToPixel(DWORD flags, LONGLONG position, double* pixel) override {
        return records->PositionToPixel(flags, position, pixel);
    }
    // Ignores the record number, so every record gets the same mode and offset.
    HRESULT GetRecordOverlay(LONG, DWORD* shown, LONGLONG* shift) override {
        *shown = mode;
        *shift = offset;
        return S_OK;
    }
    // The range is half open and is given back whatever channel or stretch is asked for. The
    // initial {0, 0} is empty and answers S_FALSE, which the event drawer has to take as nothing
    // to draw.
    HRESULT GetEventRange(LONG, LONG, LONGLONG, LONGLONG, LONG* first, LONG* end) override {
        *first = range.first;
        *end = range.second;
        return range.first < range.second ? S_OK : S_FALSE;
    }
    // Each interface is a separate base with its own address, so the casts must name the one asked
    // for before the result becomes a void pointer.
    void* find(REFIID iid) override {
        if (iid == IID_IRecordSource)
            return static_cast<IRecordSource*>(this);
        return iid == IID_IOverlaySource ? static_cast<IOverlaySource*>(this) : nullptr;
    }
    Vantrel::RecordingDrawSource* records;
    DWORD mode = kOverlayNormal;
    LONGLONG offset = 0;
    std::pair<LONG, LONG> range{0, 0};
};

// Counts the pixels of each colour a canvas shows.
std::map<COLORREF, int> ColoursOf(const Canvas& canvas, int width, int height) {
    std::map<COLORREF, int> counts;
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            ++counts[GetPixel(canvas.dc, x, y)];
    return counts;
}

// A trace drawn through an overlay source takes each record's mode: its colour, dimmed, black, or
// not drawn when the drawer has no colours of its own; and it shows the record's data from the
// offset the source gives, as a plain drawing of those positions does.
TEST(RecordDrawersTest, TheOverlaySourceDecidesHowAndWhereARecordsTraceIsDrawn) {
    constexpr COLORREF kRed = RGB(200, 0, 0);
    const struct {
        DWORD mode;
        COLORREF shown; // 0xFFFFFFFF: nothing drawn
    } cases[] = {
        {kOverlayNormal, kRed},
        {kOverlayDimmed, LightenColor(kRed, 50.0 / 180.0)},
        {kOverlayBlack, RGB(0, 0, 0)},
        {kOverlayOwnColour, 0xFFFFFFFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // A new canvas for each mode; pixels left by the previous one would spoil the colour
        // counts.
        LaneDrawing drawing;
        auto overlaid = ComPtr<OverlaidRecords>::Adopt(new OverlaidRecords(drawing.source.Get()));
        overlaid->mode = c.mode;
        drawing.trace->SetSource(0, static_cast<IRecordSource*>(overlaid.Get()));
        drawing.trace->Draw(drawing.canvas.dc, 0, 400, 0, 0, 0, nullptr, 0, nullptr, nullptr);
        const auto colours = ColoursOf(drawing.canvas, 400, 120);
        // One colour on the whole canvas means that just the background is there.
        if (c.shown == 0xFFFFFFFF) {
            EXPECT_EQ(colours.size(), 1u) << "a record in the drawer's own colours, which it has none of";
            continue;
        }
        // The count is checked first because at() throws for a colour that does not occur.
        EXPECT_GT(colours.count(c.shown) ? colours.at(c.shown) : 0, 100);
        if (c.shown != kRed)
            EXPECT_EQ(colours.count(kRed), 0u);
    }

    // Shifted by 100 positions: what a plain drawing of positions 100 to 500 shows.
    LaneDrawing plain, shifted;
    plain.trace->Draw(plain.canvas.dc, 100, 500, 0, 0, 0, nullptr, 0, nullptr, nullptr);
    auto overlaid = ComPtr<OverlaidRecords>::Adopt(new OverlaidRecords(shifted.source.Get()));
    // The offset is added to the position asked for: column 0 asks for position 0 and shows
    // position 100.
    overlaid->offset = 100;
    shifted.trace->SetSource(0, static_cast<IRecordSource*>(overlaid.Get()));
    shifted.trace->Draw(shifted.canvas.dc, 0, 400, 0, 0, 0, nullptr, 0, nullptr, nullptr);
    int differing = 0;
    for (int x = 0; x < 400; ++x)
        for (int y = 0; y < 120; ++y)
            differing += GetPixel(plain.canvas.dc, x, y) != GetPixel(shifted.canvas.dc, x, y);
    EXPECT_EQ(differing, 0);
}

// With an overlay source, the events drawn are those of the range it gives: none when it refuses.
TEST(RecordDrawersTest, TheOverlaySourceGivesTheEventsToDraw) {
    const gdi::KeptDisplayLists drawingLog;
    LaneDrawing drawing;
    const auto& beats = drawing.generated.simulation.beats;
    // Three beats leave at least two events once the range below skips the first.
    ASSERT_GE(beats.size(), 3u);
    auto overlaid = ComPtr<OverlaidRecords>::Adopt(new OverlaidRecords(drawing.source.Get()));
    drawing.events->SetSource(0, static_cast<IRecordSource*>(overlaid.Get()));
    drawing.events->Draw(drawing.canvas.dc, 0, 400, 0, 0, 0, nullptr, 0, nullptr, nullptr);
    EXPECT_TRUE(gdi::DisplayListOf(drawing.canvas.dc)->Named("Ellipse").empty()) << "no range, no events";

    overlaid->range = {1, static_cast<LONG>(beats.size())};
    drawing.events->Draw(drawing.canvas.dc, 0, 400, 0, 0, 0, nullptr, 0, nullptr, nullptr);
    const auto markers = gdi::DisplayListOf(drawing.canvas.dc)->Named("Ellipse");
    // The first draw recorded no ellipse, so all those in the log come from the second.
    ASSERT_EQ(markers.size(), beats.size() - 1);
    EXPECT_EQ(markers[0].args[0], beats[1].edTick / 5 - 3) << "from the second event on";
}

// The host's source shows its records end to end, each normally, and gives the events of a stretch
// as its own event look-ups do.
TEST(RecordDrawersTest, TheHostsSourceShowsEveryRecordNormallyAndGivesTheEventsOfAStretch) {
    Generated generated;
    auto source = ComPtr<Vantrel::RecordingDrawSource>::Adopt(
        new Vantrel::RecordingDrawSource(generated.simulation.recording, 5));
    // QueryInterface hands out a reference of its own, which the Release at the end of the test
    // gives back.
    IOverlaySource* overlay = nullptr;
    ASSERT_EQ(source->QueryInterface(IID_IOverlaySource, reinterpret_cast<void**>(&overlay)), S_OK);
    // Starts from values that are not expected back, so the checks fail if the call leaves them
    // unwritten.
    DWORD mode = 99;
    LONGLONG offset = 99;
    EXPECT_EQ(overlay->GetRecordOverlay(0, &mode, &offset), S_OK);
    EXPECT_EQ(mode, kOverlayNormal);
    EXPECT_EQ(offset, 0);
    // The recording has the single record 0, so record 1 is out of range.
    EXPECT_EQ(overlay->GetRecordOverlay(1, &mode, &offset), E_INVALIDARG);

    const auto& beats = generated.simulation.beats;
    const LONGLONG second = beats[1].edTick / 5;
    // Stretches and index ranges are half open. With the second event at position 74, the stretch
    // 74 to 75 gives indices 1 to 2, while the empty stretch 75 to 75 gives 2 to 2, the index of
    // the next event, with S_FALSE.
    const struct {
        LONG channel;
        LONGLONG from, to;
        HRESULT answer;
        LONG first, end;
    } cases[] = {
        {kPressure, 0, 400, S_OK, 0, static_cast<LONG>(beats.size())},
        {kPressure, second, second + 1, S_OK, 1, 2},
        {kPressure, second + 1, second + 1, S_FALSE, 2, 2},
        {kPressure + 1, 0, 400, S_FALSE, 0, 0}, // a channel without events
    };
    for (const auto& c : cases) {
        // Both indices must be written even when the answer is S_FALSE, which the -1 would reveal.
        LONG first = -1, end = -1;
        EXPECT_EQ(overlay->GetEventRange(c.channel, 0, c.from, c.to, &first, &end), c.answer) << c.from;
        EXPECT_EQ(first, c.first) << c.from;
        EXPECT_EQ(end, c.end) << c.from;
    }
    overlay->Release();
}

} // namespace
