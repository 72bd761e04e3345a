/*
 * Checks how a scale strip turns an interval of values into pixels, chooses its ticks, pans under
 * the pointer and draws itself, and that the service making strips is found by its kind. The tests
 * without a window give a strip its rectangle, then its interval, and read the result through its
 * interfaces or from a canvas. The panning test puts a strip in a parent window, sends it mouse
 * messages and compares the recorded call-backs. The drawing tests judge the box around the pixels
 * that are no longer white.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/framework/Framework.h"
#include "host/framework/Text.h"
#include "host/graph/GraphService.h"
#include "host/graph/ScaleStrip.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/probe.h"
#include "platform/user/Desktop.h"
#include "platform/user/user.h"
#include "platform/win32/com_ptr.h"
#include "tests/platform/gdi/Canvas.h"

namespace {

using Vantrel::ScaleStrip;

// Records the strip's call-backs as "begin 100", "scaling 100" ...
struct Observer : IDragScaleObserver {
    // An observer lives on the test's stack, so the counts are fixed and Release frees nothing. It
    // must be taken off the strip before it goes out of scope.
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT OnBeginDrag(DWORD v, DWORD) override { return Log("begin", v); }
    HRESULT OnEndDrag(DWORD v, DWORD) override { return Log("end", v); }
    HRESULT OnScalingChanged(DWORD v, DWORD, DWORD) override { return Log("scaling", v); }
    HRESULT OnAutoScale(DWORD v) override { return Log("auto", v); }
    HRESULT Log(const char* what, DWORD v) {
        log.push_back(std::string(what) + " " + std::to_string(v));
        return S_OK;
    }
    std::vector<std::string> log;
};

ComPtr<IScaleStrip> Windowless(DWORD kind) {
    ComPtr<IUnknown> object;
    Vantrel::GraphService service;
    // The service is a local object. This reference is not given back, so balanced AddRef and
    // Release pairs made on it elsewhere cannot bring its count to zero.
    service.AddRef();
    EXPECT_EQ(service.CreateGraphObject(0, 0, kind, object.Put()), S_OK);
    return QueryInterfacePtr<IScaleStrip>(object.Get(), IID_IScaleStrip);
}

// A ScalePair holds the upper end first, so the interval 20 to 60 is passed as {60, 20}. Callers
// give the ends in rising order.
void SetInterval(IScaleStrip& s, double x0, double x1) {
    const ScalePair p{x1, x0};
    s.SetInterval(&p);
}

// The box of what was drawn (not white) in an area of a canvas; bottom -1: nothing.
constexpr int kSide = 300;
// The area's right and bottom lie just outside it, as usual for a RECT, but the returned right and
// bottom name the last drawn column and row themselves.
RECT Ink(const gdi_test::Canvas& canvas, const RECT& area) {
    // An inverted box, which the first drawn pixel replaces on all four sides: every pixel of the
    // canvas is below kSide and above -1.
    RECT ink{kSide, kSide, -1, -1};
    for (int py = area.top; py < area.bottom; ++py)
        for (int px = area.left; px < area.right; ++px)
            if (canvas.At(px, py) != RGB(255, 255, 255)) {
                ink.left = std::min<LONG>(ink.left, px);
                ink.right = std::max<LONG>(ink.right, px);
                ink.top = std::min<LONG>(ink.top, py);
                ink.bottom = std::max<LONG>(ink.bottom, py);
            }
    return ink;
}

class ScaleStripTest : public ::testing::Test {
protected:
    // The desktop is shared by the tests of the process. It is reset before as well as after, so
    // windows left by another test do not reach this one.
    void SetUp() override { user::Desktop::Reset(); }
    void TearDown() override { user::Desktop::Reset(); }
};

TEST_F(ScaleStripTest, TheTransformPutsTheIntervalAcrossThePlot) {
    auto x = Windowless(kStripKindX);
    auto y = Windowless(kStripKindY);
    ASSERT_TRUE(x && y);
    // 400 pixels will carry 40 units and the 300 pixels of yr 150 units, which gives 10 and 2
    // pixels a unit.
    const RECT xr{60, 340, 460, 400};
    const RECT yr{0, 40, 60, 340};
    x->SetRect(&xr);
    y->SetRect(&yr);
    SetInterval(*x.Get(), 20.0, 60.0);
    SetInterval(*y.Get(), 0.0, 150.0);
    ScalePair tx{}, ty{};
    x->GetTransform(&tx);
    y->GetTransform(&ty);
    // A value lands at (value + second) * first, counted from the strip's own left or top edge: 60
    // gives (60 - 20) * 10 = 400, not 460. The y factor is negative because pixels grow downwards,
    // so 0 gives (0 - 150) * -2 = 300, the bottom edge.
    EXPECT_DOUBLE_EQ(tx.first, 400.0 / 40.0);
    EXPECT_DOUBLE_EQ(tx.second, -20.0);
    EXPECT_DOUBLE_EQ(ty.first, -300.0 / 150.0);
    EXPECT_DOUBLE_EQ(ty.second, -150.0);
    EXPECT_DOUBLE_EQ((60.0 + tx.second) * tx.first, 400.0) << "x1 at the right edge";
    EXPECT_DOUBLE_EQ((150.0 + ty.second) * ty.first, 0.0) << "y1 at the top";
    ScalePair back{};
    x->GetInterval(&back);
    EXPECT_EQ(back.first, 60.0) << "second value first";
    EXPECT_EQ(back.second, 20.0);
}

TEST_F(ScaleStripTest, TicksFallOnTheNicestStepThatKeepsThemApart) {
    auto x = Windowless(kStripKindX);
    const RECT r{0, 0, 400, 60};
    x->SetRect(&r);
    struct Case {
        double x0, x1, step;
        std::vector<std::u16string> labels;
    };
    // On 400 pixels the three steps leave 50, 40 and about 67 pixels between ticks. The labels
    // take their decimals from the step, so 0 reads "0.0" at a step of 0.1. In the last case
    // neither end is a multiple of 50, and the ticks start at the first multiple inside, -100.
    for (const Case& c :
         {Case{20, 60, 5, {u"20", u"25", u"30", u"35", u"40", u"45", u"50", u"55", u"60"}},
          Case{0,
               1,
               0.1,
               {u"0.0", u"0.1", u"0.2", u"0.3", u"0.4", u"0.5", u"0.6", u"0.7", u"0.8", u"0.9", u"1.0"}},
          Case{-130, 170, 50, {u"-100", u"-50", u"0", u"50", u"100", u"150"}}}) {
        SetInterval(*x.Get(), c.x0, c.x1);
        auto* strip = static_cast<ScaleStrip*>(x.Get());
        EXPECT_DOUBLE_EQ(strip->TickStep(), c.step) << c.x0;
        std::vector<std::u16string> labels;
        for (double v : strip->TickValues())
            labels.push_back(strip->Label(v));
        EXPECT_EQ(labels, c.labels);
    }
    // The strip still has the loop's last interval, -130 to 170, so the count, offsets and grid
    // lines below belong to its six ticks.
    auto ticks = QueryInterfacePtr<IScaleStripTicks>(x.Get(), IID_IScaleStripTicks);
    LONG n = 0;
    ticks->GetTickCount(&n);
    // Stops on another count, because the array below has room for six entries.
    ASSERT_EQ(n, 6);
    ScaleTick entries[6];
    LONG returned = 0;
    ticks->GetTicks(6, entries, &returned);
    EXPECT_EQ(returned, 6);
    EXPECT_EQ(entries[0].offset, 40) << "-100 at (-100 + 130) * 400 / 300";
    // 150 lies at (150 + 130) * 400 / 300 = 373.33, given as a whole pixel.
    EXPECT_EQ(entries[5].offset, 373);
    LONG word = 0;
    double last = 0, step = 0;
    // Grid lines are described by the last one and the way back to the one before: 50 units are
    // 66.67 pixels, negative because it leads left.
    x->GetGridLines(&word, &last, &step);
    EXPECT_EQ(last, 373.0);
    EXPECT_NEAR(step, -200.0 / 3.0, 0.5);
}

TEST_F(ScaleStripTest, AStripWithAWindowPansByThePointersTravel) {
    WNDCLASSW c{};
    c.lpfnWndProc = &DefWindowProcW;
    c.lpszClassName = u"StripParent";
    RegisterClassW(&c);
    HWND parent = CreateWindowExW(0, u"StripParent", u"", WS_VISIBLE, 0, 0, 500, 500, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(parent, nullptr);
    Vantrel::GraphService service;
    service.AddRef();
    ComPtr<IScaleStrip> strip;
    // The 100 becomes the window's control number, and the observer receives it as the first value
    // of its call-backs.
    ASSERT_EQ(service.CreateScaleStrip(parent, 0x1ADD3, 100, 0, -1, strip.Put()), S_OK);
    auto window = QueryInterfacePtr<IOleWindow>(strip.Get(), IID_IOleWindow);
    ASSERT_TRUE(window);
    HWND hwnd = nullptr;
    window->GetWindow(&hwnd);
    EXPECT_EQ(GetParent(hwnd), parent);
    EXPECT_EQ(GetDlgCtrlID(hwnd), 100);
    const RECT r{60, 340, 460, 400};
    strip->SetRect(&r);
    RECT placed{};
    GetWindowRect(hwnd, &placed);
    EXPECT_EQ(placed.right - placed.left, 400);
    Observer observer;
    // Added before the interval is set, so SetInterval accounts for the first "scaling 100" in the
    // log.
    strip->AddObserver(&observer);
    SetInterval(*strip.Get(), 0.0, 40.0); // 10 pixels a unit
    SendMessageW(hwnd, WM_LBUTTONDOWN, 1, MAKELPARAM(100, 10));
    EXPECT_EQ(GetCapture(), hwnd);
    // Travel counts from the point of the press: 130 - 100 = 30 pixels. The 40 pixels downwards
    // have no effect on this strip.
    SendMessageW(hwnd, WM_MOUSEMOVE, 1, MAKELPARAM(130, 50)); // 3 units to the right
    SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(130, 50));
    EXPECT_EQ(GetCapture(), nullptr);
    ScalePair interval{};
    strip->GetInterval(&interval);
    // The value under the pointer stays under it: pixel 100 showed 10 before the drag, and pixel
    // 130 shows -3 + 13 = 10 after it.
    EXPECT_DOUBLE_EQ(interval.second, -3.0) << "the axis follows the pointer";
    EXPECT_DOUBLE_EQ(interval.first, 37.0);
    SendMessageW(hwnd, WM_LBUTTONDBLCLK, 1, MAKELPARAM(100, 10));
    // In turn the interval set, the press, the move, the release and the double click. The release
    // at the last move's point adds no further "scaling".
    EXPECT_EQ(observer.log,
              (std::vector<std::string>{"scaling 100", "begin 100", "scaling 100", "end 100", "auto 100"}));
    // The observer is destroyed before the strip, being declared after it, so the strip must let
    // go of its address first.
    strip->RemoveObserver(&observer);
    // Destroying a parent destroys its child windows too, while the strip object lives on through
    // its ComPtr.
    DestroyWindow(parent);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(QueryInterfacePtr<IOleWindow>(strip.Get(), IID_IOleWindow))
        << "its window went with its parent";
}

TEST_F(ScaleStripTest, DrawsTicksLabelsAndTitlesInsideItsRectangle) {
    const gdi_test::Canvas canvas(kSide, kSide);
    auto y = Windowless(kStripKindY);
    const RECT r{10, 20, 70, 220};
    y->SetRect(&r);
    SetInterval(*y.Get(), 0.0, 100.0);
    y->SetOriginAndTitle(nullptr, u"Pressure");
    y->SetUnit(u"mmHg");
    BSTR title = nullptr;
    y->GetOriginAndTitle(nullptr, &title);
    EXPECT_EQ(Vantrel::TakeBstr(title), u"Pressure");
    y->Draw(canvas.dc(), nullptr, VARIANT_TRUE);
    // Searches the whole canvas rather than the strip's rectangle, so that ink outside it is
    // found.
    const RECT ink = Ink(canvas, {0, 0, kSide, kSide});
    EXPECT_GE(ink.left, r.left);
    EXPECT_LT(ink.right, r.right);
    EXPECT_GE(ink.top, r.top) << "the labels of the end ticks stay inside, not cut at a window's edge";
    // Row 220 is already one below the rectangle's last row. It is allowed here for the tick at 0,
    // whereas the right side has to stay strictly inside.
    EXPECT_LE(ink.bottom, r.bottom) << "the bottom tick lies on the edge";
    // The turned title "Pressure (mmHg)" runs up along the left edge, taller than wide.
    const RECT turned = Ink(canvas, {r.left, 0, r.left + 15, kSide});
    EXPECT_GT(turned.bottom - turned.top, 60);
}

// A strip too short for its turned caption drops the unit, then ends the title with "..." where it
// would run past the strip, and draws no title in a strip too short for a letter: the title's ink stays
// within the strip's height at every height.
TEST_F(ScaleStripTest, ATurnedTitleShortensToTheStripsHeight) {
    struct Case {
        int height;
        int inkAtLeast; // the title's ink, top to bottom
    };
    for (const Case& c : {Case{200, 80}, {70, 30}, {40, 15}, {4, 0}}) {
        SCOPED_TRACE(c.height);
        const gdi_test::Canvas canvas(kSide, kSide);
        auto y = Windowless(kStripKindY);
        const RECT r{10, 40, 70, 40 + c.height};
        y->SetRect(&r);
        SetInterval(*y.Get(), 0.0, 100.0);
        y->SetOriginAndTitle(nullptr, u"Known volume");
        y->SetUnit(u"\u00B5L");
        y->Draw(canvas.dc(), nullptr, VARIANT_TRUE);
        // The title is looked for in the strip's leftmost 15 pixels, over the canvas's full
        // height, so a title running out at either end shows.
        const RECT title = Ink(canvas, {r.left, 0, r.left + 15, kSide});
        if (c.inkAtLeast > 0) {
            EXPECT_GE(title.bottom - title.top, c.inkAtLeast);
            EXPECT_GE(title.top, r.top) << "the title runs past the strip's top";
            EXPECT_LE(title.bottom, r.bottom) << "the title runs past the strip's bottom";
        } else {
            // The bottom is still at Ink's starting value when no pixel of the band was drawn.
            EXPECT_EQ(title.bottom, -1) << "no title at all";
        }
    }
}

TEST(GraphService, TheClassRegistryAnswersItsKind) {
    auto framework = ComPtr<Vantrel::Framework>::Adopt(new Vantrel::Framework);
    Vantrel::GraphService service;
    service.AddRef();
    Vantrel::InstallGraphService(*framework.Get(), service);
    // The high word is the number the framework gives the GUID, so the kind has to be put together
    // at run time. The low word is 9.
    const DWORD kind = (static_cast<DWORD>(framework->MessageIds().NumberOf(kGraphSpaceGuid)) << 16) | 9;
    ComPtr<IGraphService> found;
    ASSERT_EQ(framework->Classes().GetService(kind, IID_IGraphService, found.PutVoid()), S_OK);
    EXPECT_EQ(found.Get(), static_cast<IGraphService*>(&service));
    ComPtr<IUnknown> other;
    EXPECT_EQ(service.CreateGraphObject(0, 0, 0x41, other.Put()), E_INVALIDARG);
}

} // namespace
