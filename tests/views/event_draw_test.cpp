/*
 * Checks how event draw classes label, colour and identify loop and EDP events, and how a chart
 * paints the resulting marker. A label joins two sources: the event passed in gives value, period
 * and state, while record and tick are looked up in the module's loop data to give the number. The
 * fakes supply the path for that lookup, from data object to owner to child data. The fixture
 * feeds the same loops to the fake host and to the analysis, and the drawing tests then run the
 * whole path onto a canvas and inspect calls and pixels.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "analysis/TarvikData.h"
#include "analysis/TarvikEdpEvent.h"
#include "host/com/ComObject.h"
#include "host/framework/EventMarkers.h"
#include "platform/vantrel/HostDocObject.h"
#include "tests/platform/gdi/Canvas.h"
#include "tests/support/FakeLoopHost.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/ModuleHost.h"
#include "views/TEventDrawClass.h"
#include "views/TarvikEventDrawPolicy.h"

namespace {

using namespace Tarvik;
using FakeLoopHost::LastInBlock;
using FakeLoopHost::MakeLoop;
using LoopDrawClass = StrevClient::TEventDrawClass<TarvikEventDrawPolicy>;
using EdpDrawClass = StrevClient::TEventDrawClass<TarvikEdpEventDrawPolicy>;

// The chain from a data object to the module's loop data: the data's owner
// keeps the loop data under the loop data's type id.
struct FakeOwner : Vantrel::ComObject<IChildDataHost> {
    // Borrowed pointer: the fixture owns what it points to, and tests swap it to steer the lookup.
    IUnknown* child = nullptr;
    // Records the type id of the last request, so a test can check what the draw class asked for.
    DWORD askedFor = 0;
    HRESULT GetChildData(DWORD, DWORD typeId, IUnknown** data) override {
        askedFor = typeId;
        *data = child;
        if (child == nullptr)
            return S_FALSE;
        // The caller receives its own reference and has to release it; the fixture's destructor
        // relies on that balance.
        child->AddRef();
        return S_OK;
    }
    void* find(REFIID iid) override {
        return iid == IID_IChildDataHost ? static_cast<IChildDataHost*>(this) : nullptr;
    }
};

// Data object at the start of the lookup. Only the way to the owner works; the position
// conversions refuse with E_NOTIMPL, and the labels still come out right because record and tick
// are passed in directly.
struct FakeData : Vantrel::ComObject<IDocumentDataEx> {
    FakeOwner* owner = nullptr;
    HRESULT IsValidPosition(HostTickPosition, WORD*) override { return E_NOTIMPL; }
    HRESULT GetOwnerObject(IUnknown** out) override {
        *out = owner;
        owner->AddRef();
        return S_OK;
    }
    HRESULT PositionOfTickCount(std::int64_t, HostTickPosition*) override { return E_NOTIMPL; }
    HRESULT TickCountOfPosition(HostTickPosition, std::int64_t*) override { return E_NOTIMPL; }
    void* find(REFIID iid) override {
        return iid == IID_IDocumentDataEx ? static_cast<IDocumentDataEx*>(this) : nullptr;
    }
};

// Record 0 holds loops at ticks 0, 100 (excluded) and 200, record 1 loops at
// 1000 and 1100; each ends with its last-in-block event. The loop at (1, 1100)
// is the fifth the analysis includes: number 5, as the table numbers it.
class EventDrawing : public TarvikTest::ModuleHost {
protected:
    // Channels are defined before any loop is added. The one event has a heart rate of 300, so its
    // period is 60 / 300 = 0.2 s, the figure the labels below expect.
    EventDrawing() {
        loopData->GetVChanData().DefineChannels();
        Feed(0, {MakeLoop({0}), MakeLoop({100, 0, 0, 0, 0, TarvikEvent::Marked}), MakeLoop({200}),
                 LastInBlock(300)});
        Feed(1, {MakeLoop({1000}), MakeLoop({1100}), LastInBlock(1200)});
        owner.child = static_cast<IStrevDataChildData*>(loopData);
        data.owner = &owner;
        event.value = 87.5;
        event.hr = 300.0;
    }
    // The body runs before the members are destroyed, so the host's count can still be read once
    // the fixture has given up its reference to the loop data. A label lookup that kept a
    // reference would show up here.
    ~EventDrawing() override {
        loopData->Release();
        EXPECT_EQ(host.references, 1u) << "references to the host's data handed out and not released";
    }
    // Gives the host and the analysis identical loops, so that both agree on which ticks of a
    // record hold one.
    void Feed(std::int32_t record, const std::vector<TarvikEvent>& loops) {
        host.SetEvents(FakeLoopHost::kLoopChannel, record, loops);
        for (const TarvikEvent& e : loops)
            loopData->GetVChanData().AddLoop(record, e);
    }
    // The position and the event are independent arguments: tests pass one event at several
    // positions and only the number changes. The returned string belongs to the caller, and
    // AssignAndRelease disposes of it.
    std::u16string Label(IPODEventDrawClass& drawClass, LONG record, LONG tick, const void* record_) {
        IAutoOvoString* text = nullptr;
        EXPECT_EQ(drawClass.GetLabel(&data, record, tick, record_, &text), S_OK);
        Ovo::String s;
        s.AssignAndRelease(text);
        return s.ToU16String();
    }

    // Declaration order matters: the document is built on the host data and the loop data on the
    // document, and members are initialised in this order.
    FakeLoopHost::HostData host;
    FakeLoopHost::Document document{&host};
    TarvikData* loopData = new TarvikData(document);
    FakeOwner owner;
    FakeData data;
    TarvikEvent event;
};

TEST_F(EventDrawing, LoopLabelsNameTheLoopItsValueAndItsPeriod) {
    LoopDrawClass drawClass;
    // Loops are counted across records: 0, 100 and 200 take 1 to 3, then 1000 and 1100 take 4 and
    // 5. The last-in-block event at 300 takes no number.
    EXPECT_EQ(Label(drawClass, 1, 1100, &event), u"Tarvik: 5; Value = 87.5; Period = 0.2 s");
    EXPECT_EQ(owner.askedFor, DocMsgId<DocMsg::LoopDataType>());
    EXPECT_EQ(Label(drawClass, 0, 0, &event), u"Tarvik: 1; Value = 87.5; Period = 0.2 s");
    EXPECT_EQ(Label(drawClass, 0, 200, &event), u"Tarvik: 3; Value = 87.5; Period = 0.2 s");
    event.state = TarvikEvent::Marked;
    EXPECT_EQ(Label(drawClass, 1, 1100, &event), u"Tarvik: 5, Excluded. Value = 87.5; Period = 0.2 s");
    event.state = TarvikEvent::LastInBlock;
    // A last-in-block event shows its value but neither a number nor a period.
    EXPECT_EQ(Label(drawClass, 0, 300, &event), u"Last in block. Value = 87.5");
}

TEST_F(EventDrawing, APositionWithoutALoopOfTheModulesLoopDataIsNumberMinusOne) {
    LoopDrawClass drawClass;
    const std::u16string unknown = u"Tarvik: -1; Value = 87.5; Period = 0.2 s";
    // 1050 lies between the loops at 1000 and 1100; the tick has to match exactly, with no nearest
    // loop chosen.
    EXPECT_EQ(Label(drawClass, 1, 1050, &event), unknown) << "no loop at the tick";
    EXPECT_EQ(Label(drawClass, 2, 2000, &event), unknown) << "a record past the analysis";
    owner.child = &data;
    EXPECT_EQ(Label(drawClass, 1, 1100, &event), unknown) << "child data that is not the loop data";
    owner.child = nullptr;
    EXPECT_EQ(Label(drawClass, 1, 1100, &event), unknown) << "no child data";
    IAutoOvoString* text = nullptr;
    // Called directly because the Label helper passes the fixture's data object. Missing data
    // still succeeds with -1, unlike a missing event, which fails.
    ASSERT_EQ(drawClass.GetLabel(nullptr, 1, 1100, &event, &text), S_OK);
    Ovo::String s;
    s.AssignAndRelease(text);
    EXPECT_EQ(s.ToU16String(), unknown);
}

TEST_F(EventDrawing, AHeartRateThatIsNotAPositiveNumberGivesNoPeriod) {
    // Infinity needs its own case: it is greater than zero, yet 60 divided by it would give a
    // period of 0 s.
    for (double hr : {0.0, -60.0, std::nan(""), HUGE_VAL}) {
        event.hr = hr;
        EXPECT_EQ(TarvikEventDrawPolicy::LoopLabel(event, 3).ToU16String(), u"Tarvik: 3; Value = 87.5") << hr;
    }
}

TEST_F(EventDrawing, ColoursFollowTheLoopsState) {
    LoopDrawClass loopsClass;
    EdpDrawClass edpClass;
    TarvikEdpEvent edp;
    struct Case {
        std::uint32_t state;
        COLORREF colour;
    };
    // State 7 gets the same green as state 0, so a value without a colour of its own falls back to
    // the normal one.
    for (const Case c : {Case{0, 0x00FF00}, Case{1, 0x404040}, Case{2, 0x808080}, Case{7, 0x00FF00}}) {
        event.state = c.state;
        // Reset for each case, so a colour left from the previous one cannot satisfy the check.
        COLORREF colour = 0;
        EXPECT_EQ(loopsClass.GetColour(&event, &colour), S_OK);
        EXPECT_EQ(colour, c.colour) << c.state;
    }
    COLORREF colour = 0;
    EXPECT_EQ(edpClass.GetColour(&edp, &colour), S_OK);
    EXPECT_EQ(colour, 0x00FF00u);
    EXPECT_EQ(Label(edpClass, 0, 0, &edp), u"EDP Event");
    IAutoOvoString* text = nullptr;
    EXPECT_EQ(loopsClass.GetColour(nullptr, &colour), E_FAIL);
    EXPECT_EQ(loopsClass.GetLabel(&data, 0, 0, nullptr, &text), E_FAIL);
    EXPECT_EQ(edpClass.GetColour(nullptr, &colour), E_FAIL);
    EXPECT_EQ(edpClass.GetLabel(&data, 0, 0, nullptr, &text), E_FAIL);
}

TEST_F(EventDrawing, BothClassesShareANameAndDifferInTheirTypeId) {
    // Created on the heap because the final Release calls are expected to bring the counts to 0.
    // The explicit AddRef supplies the reference that those calls give back.
    auto* loopsClass = new LoopDrawClass;
    auto* edpClass = new EdpDrawClass;
    loopsClass->AddRef();
    edpClass->AddRef();
    DWORD loopId = 0;
    DWORD edpId = 0;
    ASSERT_EQ(loopsClass->GetClassId(&loopId), S_OK);
    ASSERT_EQ(edpClass->GetClassId(&edpId), S_OK);
    // The id's high word is the message space derived from the GUID and the low word tells the
    // classes apart: 0 for loops, 1 for EDP events.
    EXPECT_EQ(loopId >> 16, MessageSpace(TarvikEventDrawGUID));
    EXPECT_NE(loopId >> 16, 0u);
    EXPECT_EQ(loopId & 0xFFFF, 0u);
    EXPECT_EQ(edpId, loopId | 1);
    BSTR name = nullptr;
    loopsClass->GetNameBSTR(&name);
    EXPECT_EQ(std::u16string(name), u"RiDudaEventDrawClass");
    SysFreeString(name);
    EXPECT_EQ(edpClass->IsTypeGuid(nullptr), S_FALSE);

    void* out = nullptr;
    ASSERT_EQ(loopsClass->QueryInterface(IID_ICAFClassObject, &out), S_OK);
    EXPECT_EQ(out, static_cast<ICAFClassObject*>(loopsClass));
    // QueryInterface added a reference; unless it is returned, the last Release below would not
    // reach 0.
    static_cast<IUnknown*>(static_cast<ICAFClassObject*>(out))->Release();
    EXPECT_EQ(loopsClass->QueryInterface(IID_IRecordingView, &out), E_NOINTERFACE);
    EXPECT_EQ(loopsClass->Release(), 0u);
    EXPECT_EQ(edpClass->Release(), 0u);
}

TEST_F(EventDrawing, TheHostDrawsALoopsMarkerAndLabelOnItsTrace) {
    const gdi::KeptDisplayLists drawingLog;
    gdi_test::Canvas trace(360, 40);
    LoopDrawClass drawClass;
    const RECT area{0, 0, 360, 40};
    // The chart's scale numbers are drawn right-aligned just before: the label starts at its marker all
    // the same, and the alignment is left as it was.
    SetTextAlign(trace.dc(), TA_RIGHT | TA_TOP);
    ASSERT_EQ(Vantrel::DrawEventMarker(drawClass, &data, {1, 1100, &event}, trace.dc(), area, 20), S_OK);
    EXPECT_EQ(GetTextAlign(trace.dc()), TA_RIGHT | TA_TOP);

    const auto& calls = gdi::DisplayListOf(trace.dc())->Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].name, "LineTo");
    // The line runs from (20, 0) to (20, 40). LineTo leaves out its end point, so row 39 is the
    // last one painted, as the pixel checks below confirm.
    EXPECT_EQ(calls[1].args, (std::vector<std::int64_t>{20, 0, 20, 40}));
    EXPECT_EQ(calls[1].penColor, 0x00FF00u);
    EXPECT_EQ(calls[2].name, "ExtTextOutW");
    EXPECT_EQ(calls[2].text, u"Tarvik: 5; Value = 87.5; Period = 0.2 s");
    EXPECT_EQ(calls[2].textColor, 0x00FF00u);

    EXPECT_EQ(trace.At(20, 0), RGB(0, 255, 0));
    EXPECT_EQ(trace.At(20, 39), RGB(0, 255, 0));
    EXPECT_EQ(trace.At(19, 20), RGB(255, 255, 255));
    int labelPixels = 0;
    // The label begins at x = 23, three pixels right of the marker, so x > 22 counts its pixels
    // and not the line's.
    for (auto [x, y] : trace.NotEqual(RGB(255, 255, 255)))
        labelPixels += x > 22 ? 1 : 0;
    EXPECT_GT(labelPixels, 50);

    EXPECT_TRUE(golden::Matches(*gdi::SurfaceOf(trace.bitmap()), "loop-event-marker"));
}

// The chart ends a label before the next marker: nothing of it lies beyond the trace it is given.
TEST_F(EventDrawing, ALabelEndsWhereItsTraceEnds) {
    gdi_test::Canvas trace(360, 40);
    LoopDrawClass drawClass;
    // The area ends at 90 while the canvas is 360 wide, so text running past the limit would land
    // on white pixels and be found.
    ASSERT_EQ(Vantrel::DrawEventMarker(drawClass, &data, {1, 1100, &event}, trace.dc(), {0, 0, 90, 40}, 20),
              S_OK);
    int inside = 0;
    for (auto [x, y] : trace.NotEqual(RGB(255, 255, 255))) {
        EXPECT_LT(x, 90) << y;
        inside += x > 22 ? 1 : 0;
    }
    EXPECT_GT(inside, 50) << "the label's start is drawn";
}

// Where the label went, as the chart keeps its own labels clear of it: every pixel of the text right
// of the line lies inside it, whole or cut where the trace ends, and it is no wider than the text.
TEST_F(EventDrawing, WhereTheLabelWentHoldsItsText) {
    // At 360 the label has room to spare; at 90 it is cut.
    for (const LONG right : {360L, 90L}) {
        SCOPED_TRACE("a trace to " + std::to_string(right));
        gdi_test::Canvas trace(360, 40);
        LoopDrawClass drawClass;
        RECT label{};
        ASSERT_EQ(Vantrel::DrawEventMarker(drawClass, &data, {1, 1100, &event}, trace.dc(), {0, 0, right, 40},
                                           20, &label),
                  S_OK);
        EXPECT_EQ(label.left, 23);
        EXPECT_LE(label.right, right);
        int text = 0, outside = 0, textRight = 0;
        for (auto [x, y] : trace.NotEqual(RGB(255, 255, 255))) {
            if (x <= 20)
                continue; // the marker's line
            ++text;
            // The + 1 makes this an exclusive edge like RECT's right: ink ending in column 89
            // gives 90, directly comparable with label.right.
            textRight = std::max(textRight, x + 1);
            // Columns 21 and 22 are not skipped above, so ink between the line and the label
            // counts as outside.
            outside += x < label.left || x >= label.right || y < label.top || y >= label.bottom ? 1 : 0;
        }
        EXPECT_GT(text, 50);
        EXPECT_EQ(outside, 0);
        // The text's advance passes its last glyph's ink by a few pixels.
        EXPECT_LE(label.right - textRight, 6) << "wider than its text";
    }
}

TEST_F(EventDrawing, ARefusedEventDrawsNothing) {
    gdi_test::Canvas trace(50, 20);
    LoopDrawClass drawClass;
    // The null event's failure is passed on to the caller, and not even the marker's line is left
    // on the canvas.
    EXPECT_EQ(Vantrel::DrawEventMarker(drawClass, &data, {0, 0, nullptr}, trace.dc(), {0, 0, 50, 20}, 5),
              E_FAIL);
    EXPECT_TRUE(trace.NotEqual(RGB(255, 255, 255)).empty());
}

} // namespace
