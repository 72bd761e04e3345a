// Comments on loop events: the marker a comment draws and where it lies, its popup, how comments
// are ordered, the message that carries one to the host, and the host's trace view keeping them.

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "document/comments/CommentPopup.h"
#include "document/comments/EventDataCommentTP.h"
#include "document/comments/ShowComment2Msg.h"
#include "host/document/TraceComments.h"
#include "host/framework/Automation.h"
#include "host/framework/Text.h"
#include "platform/gdi/Png.h"
#include "platform/gdi/bridge.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/probe.h"
#include "platform/user/Desktop.h"
#include "platform/user/WindowSurfaces.h"
#include "platform/user/timer_api.h"
#include "platform/user/user.h"
#include "platform/vantrel/HostNotices.h"
#include "tests/document/CommandFixture.h"
#include "tests/support/GoldenImage.h"
#include "views/TEventDrawClass.h"
#include "views/TarvikEventDrawPolicy.h"

namespace {

using StrevClient::EventCommentBase;

// A comment of the marker kind whose fields a test sets.
class TestComment : public EventCommentBase {
public:
    // The object lives on the test's stack, so the constructor takes one reference on the test's
    // behalf. Balanced AddRef and Release calls from messages, popups and the host then never
    // bring the count to zero. That reference is the first of the four counted in the message
    // test.
    TestComment(const char16_t* text, DWORD typeId = 7, LONG channel = 0, LONG record = 0, LONG tick = 0)
        : EventCommentBase(typeId, channel) {
        mText = Ovo::String(text);
        mRecord = record;
        mTick = tick;
        AddRef();
    }
    // The methods from here to GetEventPosition are answered with fixed failures, as the tests of
    // this class need only what the base does with text, colour, position and id. A test that
    // relies on one of them has to give it a body first.
    HRESULT GetTickRecord(HostTickPosition*) override { return E_NOTIMPL; }
    HRESULT GetTick(LONG*) override { return E_NOTIMPL; }
    HRESULT GetRecordTick(HostTickPosition*) override { return E_NOTIMPL; }
    HRESULT Reserved23(DWORD, DWORD, DWORD, DWORD) override { return E_FAIL; }
    HRESULT GetEventTick(LONG*) override { return E_NOTIMPL; }
    HRESULT SetEventTick(LONG) override { return E_NOTIMPL; }
    HRESULT GetMessageId(DWORD*) override { return E_NOTIMPL; }
    HRESULT GetStyle(DWORD*, COLORREF*, DWORD*) override { return E_NOTIMPL; }
    HRESULT GetEventPosition(DWORD*) override { return E_NOTIMPL; }

    void SetColour(COLORREF colour) { mColour = colour; }
    // Makes MakePopup return null, so that a test can see ShowPopupAt turn a popup that could not
    // be made into E_OUTOFMEMORY.
    bool failPopup = false;

protected:
    ICommentPopupWindow* MakePopup(HWND owner, POINT anchor, IAutoOvoString* time, int height) override {
        return failPopup ? nullptr : EventCommentBase::MakePopup(owner, anchor, time, height);
    }
};

// A device context of the given resolution and technology, drawing nowhere.
HDC DeviceAt(int dpi, int technology = DT_RASDISPLAY) {
    // The resolution and technology come from the arguments alone, so a test can ask for a 300 dpi
    // printer without having one. The caller owns the context and ends it with DeleteDC.
    gdi::SurfaceTarget target;
    target.surface = std::make_shared<gdi::Surface>(200, 200);
    target.caps.logPixelsX = target.caps.logPixelsY = dpi;
    target.caps.technology = technology;
    return gdi::CreateSurfaceDC(target);
}

RECT Rect(LONG l, LONG t, LONG r, LONG b) {
    return RECT{l, t, r, b};
}

bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class Comments : public TarvikTest::ModuleHost {
protected:
    // Each test starts on a fresh desktop. Windows left by an earlier test could otherwise cover a
    // marker and suppress its flash, and the frame test expects the desktop's clock to read 0 at
    // its end.
    void SetUp() override { user::Desktop::Reset(); }
    void TearDown() override {
        // The base is torn down while the desktop still has its windows; the reset afterwards
        // removes those that tests leave open, since most handles from Trace are not destroyed by
        // hand.
        ModuleHost::TearDown();
        user::Desktop::Reset();
    }

    // A visible top-level window with a sizing frame, a trace to draw comments on.
    HWND Trace(RECT r = Rect(100, 200, 700, 500)) {
        WNDCLASSW traceClass{};
        traceClass.lpfnWndProc = DefWindowProcW;
        traceClass.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
        traceClass.lpszClassName = u"TraceView";
        // The result is ignored on purpose of repetition: a test may call Trace twice, and the
        // second registration of the same name changes nothing that the new window needs. The
        // frame test also creates its child pane from this class, so Trace has to run before it.
        RegisterClassW(&traceClass);
        return CreateWindowExW(0, u"TraceView", u"trace", WS_OVERLAPPEDWINDOW | WS_VISIBLE, r.left, r.top,
                               r.right - r.left, r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
    }
};

// The expected boxes follow from a half-size h of trunc(dpi / 96 x 3), held at 3 or more. The box
// runs from 50 - h to 50 + h + 1 across and from 20 to 20 + 2h + 1 down. At 192 dpi h is 6, which
// gives 44 to 57 and 20 to 33; at 72 dpi trunc(2.25) would be 2, so the minimum of 3 applies.
TEST_F(Comments, MarkerRectanglesFollowTheDevicesResolution) {
    const struct {
        int dpi;
        RECT expected; // for the marker's top at (50, 20)
    } cases[] = {
        {96, Rect(47, 20, 54, 27)},  // 7 x 7 hanging below the point
        {192, Rect(44, 20, 57, 33)}, // twice the half-size
        {72, Rect(47, 20, 54, 27)},  // never smaller than at 96 dpi
        {144, Rect(46, 20, 55, 29)}, // half-size trunc(1.5 x 3) = 4
    };
    TestComment comment(u"");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dpi);
        const HDC dc = DeviceAt(c.dpi);
        const CommentDrawRecord where = Vantrel::TraceComments::at(50, 20, 100, false, false);
        RECT marker{};
        comment.GetMarkerRect(dc, &where, &marker);
        EXPECT_TRUE(marker == c.expected);
        // Starts at a value that neither outcome leaves behind, so that the checks prove HitTest
        // writes the flags on a hit and clears them on a miss.
        DWORD flags = 9;
        // The last pixel inside the box must hit. At 96 dpi that is (53, 26), a corner the drawn
        // ellipse does not fill, so the test is against the rectangle and not the round shape.
        EXPECT_EQ(comment.HitTest(dc, &where, POINT{c.expected.right - 1, c.expected.bottom - 1}, 0, &flags),
                  S_OK);
        EXPECT_EQ(flags, kCommentHitMarker);
        // Right and bottom are exclusive, as usual for a RECT: at 96 dpi x = 53 hits and x = 54
        // misses.
        EXPECT_EQ(comment.HitTest(dc, &where, POINT{c.expected.right, c.expected.top}, 0, &flags), S_FALSE);
        EXPECT_EQ(flags, 0u);
        EXPECT_EQ(comment.HitTest(dc, &where, POINT{50, 20}, 0, nullptr), S_OK) << "flags may be null";
        DeleteDC(dc);
    }
}

TEST_F(Comments, SelectedAndUnselectedMarkersDrawTheirGuideAndFill) {
    const gdi::KeptDisplayLists drawingLog;
    TestComment comment(u"", 7);
    comment.SetColour(RGB(0, 255, 0));
    // Counted before any context exists and compared after the last one is deleted, so a pen or
    // brush that Draw leaves behind in any case shows up as a difference.
    const int objects = gdi::LiveObjectCount();
    // The pen's width is the resolution over 96, cut to a whole number: 300 dpi gives 3 and 192
    // dpi gives 2. A screen context that is its own attribute context gets the alternate pen,
    // which exists only 1 wide, so at 192 dpi the line is dropped. A printer or a separate
    // attribute context gets the geometric dotted pen, which has no such limit. Selected markers
    // are filled black, others in the comment's colour.
    const struct {
        const char* name;
        int dpi;
        int technology;
        bool sameAttributeDc;
        DWORD flags;
        int penStyle; // of the guide line (PS_DOT: the geometric pen); -1: none drawn
        int penWidth;
        LONG guideBottom;
        COLORREF fill;
    } cases[] = {
        {"selected on the screen", 96, DT_RASDISPLAY, true, kCommentGuideLine | kCommentSelected,
         PS_ALTERNATE, 1, 100, 0},
        {"unselected, guide to the other bottom", 96, DT_RASDISPLAY, true,
         kCommentGuideLineToo | kCommentUseAltBottom, PS_ALTERNATE, 1, 140, RGB(0, 255, 0)},
        {"on a printer", 300, DT_RASPRINTER, true, kCommentGuideLine, PS_DOT, 3, 100, RGB(0, 255, 0)},
        {"through a separate attribute context", 96, DT_RASDISPLAY, false, kCommentGuideLine, PS_DOT, 1, 100,
         RGB(0, 255, 0)},
        {"no guide line", 96, DT_RASDISPLAY, true, kCommentSelected, -1, 0, 0, 0},
        {"an alternate pen cannot be 2 wide: no line", 192, DT_RASDISPLAY, true, kCommentGuideLine, -1, 0, 0,
         RGB(0, 255, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HDC dc = DeviceAt(c.dpi, c.technology);
        // Drawing and measuring may go through two contexts. When a case wants only one, both
        // names hold the same handle, which is why the clean-up below compares them before it
        // deletes the second.
        const HDC attribute = c.sameAttributeDc ? dc : DeviceAt(c.dpi, c.technology);
        CommentDrawRecord where = Vantrel::TraceComments::at(50, 20, 100, false, false);
        where.altBottom = 140;
        where.flags = c.flags;
        ASSERT_EQ(comment.Draw(dc, attribute, &where, 0, 0), S_OK);
        const auto& calls = gdi::DisplayListOf(dc)->Calls();
        std::vector<std::string> names;
        for (const auto& call : calls)
            names.push_back(call.name);
        // Without a guide the ellipse must be the sole call: no stray MoveToEx may remain from a
        // line that was given up.
        if (c.penStyle < 0) {
            EXPECT_EQ(names, std::vector<std::string>{"Ellipse"});
        } else {
            // The order matters as well as the calls: the guide starts at the marker's top, (50,
            // 20), and runs down through it, so the filled ellipse has to come last to cover that
            // stretch.
            ASSERT_EQ(names, (std::vector<std::string>{"MoveToEx", "LineTo", "Ellipse"}));
            EXPECT_EQ(calls[1].args, (std::vector<std::int64_t>{50, 20, 50, c.guideBottom}));
            EXPECT_EQ(calls[1].penColor, 0xC0C0C0u);
            EXPECT_EQ(calls[1].penStyle, c.penStyle);
            EXPECT_EQ(calls[1].penWidth, c.penWidth);
        }
        // The ellipse is the last call with or without a guide, so it can be taken from the end in
        // every case.
        const auto& ellipse = calls.back();
        RECT marker{};
        comment.GetMarkerRect(attribute, &where, &marker);
        EXPECT_EQ(ellipse.args,
                  (std::vector<std::int64_t>{marker.left, marker.top, marker.right, marker.bottom}));
        EXPECT_EQ(ellipse.penColor, 0u) << "a black outline";
        EXPECT_EQ(ellipse.brushColor, c.fill);
        if (attribute != dc)
            DeleteDC(attribute);
        DeleteDC(dc);
    }
    EXPECT_EQ(gdi::LiveObjectCount(), objects) << "pens and brushes are deleted";
}

TEST_F(Comments, ThePopupWrapsTheTextInAtMostSevenLinesAboveTheMarker) {
    const HWND trace = Trace();
    // Empty text still takes up one line, so the popup never collapses. The 400 letters hold no
    // space to break at, so they have to be split within the word, and their height stops at seven
    // lines.
    const struct {
        std::u16string text;
        int lines;
        const char* golden;
    } cases[] = {
        {u"", 1, nullptr},
        {u"Tarvik: 4; Value = 87.5; Period = 0.2 s", 1, "comment-popup"},
        {std::u16string(400, u'x'), 7, nullptr},
    };
    for (const auto& c : cases) {
        TestComment comment(c.text.c_str());
        comment.SetColour(RGB(0, 255, 0));
        const CommentDrawRecord where = Vantrel::TraceComments::at(300, 150, 250, false, false);
        // MakeString hands over a reference that is already counted, so it is adopted; taking
        // another one here would leak the string.
        const auto time = ComPtr<IAutoOvoString>::Adopt(Vantrel::MakeString(u"12.345 s"));
        ComPtr<ICommentPopupWindow> popup;
        ASSERT_EQ(comment.ShowPopupAt(trace, &where, time.Get(), popup.Put(), 0), S_OK);
        auto* window = dynamic_cast<StrevClient::CommentPopup*>(popup.Get());
        ASSERT_NE(window, nullptr);
        const RECT markerRect = window->MarkerRect(), textRect = window->TextRect();
        // The marker's rectangle in the popup is as high as one line of text, so it serves as the
        // unit for the text's height. With the long text the text rectangle is 7 times this high,
        // starting 7 pixels below the marker's.
        const LONG line = markerRect.bottom - markerRect.top;
        EXPECT_EQ(textRect.bottom - textRect.top, c.lines * line) << c.lines << " lines";
        EXPECT_EQ(textRect.top, markerRect.bottom + 7);

        RECT r{};
        GetWindowRect(window->GetHandle(), &r);
        // The anchor is the marker's point in the trace's client area, turned into screen
        // coordinates like those of GetWindowRect. The popup's lower left corner must lie exactly
        // on it; the trace starts at y = 200, which leaves room above.
        POINT anchor{300, 150};
        ClientToScreen(trace, &anchor);
        EXPECT_EQ(r.left, anchor.x);
        EXPECT_EQ(r.bottom, anchor.y) << "above the marker";
        EXPECT_TRUE(IsWindowVisible(window->GetHandle()));
        EXPECT_EQ(GetClassLongPtrW(window->GetHandle(), GCL_STYLE) & CS_SAVEBITS, CS_SAVEBITS);
        // WS_VISIBLE is masked out because showing the window adds it; visibility has its own
        // check above, and what remains are the styles the popup was created with.
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(window->GetHandle(), GWL_STYLE)) & ~WS_VISIBLE,
                  0x88800000u);
        ComPtr<IStrevComment> back;
        EXPECT_EQ(popup->GetComment(back.Put()), S_OK);
        // Compared as the same interface on both sides: an object with several bases has a
        // different address for each, so comparing with the plain object pointer could mislead.
        EXPECT_EQ(back.Get(), static_cast<IStrevComment*>(&comment));
        EXPECT_EQ(popup->GetComment(nullptr), E_INVALIDARG);
        EXPECT_EQ(popup->Refresh(), S_OK);
        // Only the middle case has a stored picture; the other two check the layout by numbers
        // alone.
        if (c.golden) {
            EXPECT_TRUE(golden::Matches(user::WindowPicture(window->GetHandle()), c.golden));
        }
    }
}

TEST_F(Comments, APopupNearTheTopOfTheScreenOpensBelowTheMarkerAndKeepsOffTheRightEdge) {
    // The window sits at the top right of a 1920 pixel wide screen. The marker is 5 pixels down
    // the client area, so nothing fits above it, and its x is at least 1700 + 200 = 1900, so a
    // popup starting there would run past the right edge and has to move left.
    const HWND trace = Trace(Rect(1700, 0, 1920, 300));
    TestComment comment(u"near the corner");
    const CommentDrawRecord where = Vantrel::TraceComments::at(200, 5, 100, false, false);
    ComPtr<ICommentPopupWindow> popup;
    ASSERT_EQ(comment.ShowPopupAt(trace, &where, nullptr, popup.Put(), 0), S_OK);
    const HWND window = dynamic_cast<StrevClient::CommentPopup*>(popup.Get())->GetHandle();
    RECT r{}, marker{};
    GetWindowRect(window, &r);
    // The marker's height depends on the resolution, so it is measured on the trace's own context.
    // The popup must start that far below the point, which leaves the marker uncovered.
    const HDC dc = GetDC(trace);
    comment.GetMarkerRect(dc, &where, &marker);
    ReleaseDC(trace, dc);
    POINT top{200, 5};
    ClientToScreen(trace, &top);
    EXPECT_EQ(r.top, top.y + (marker.bottom - marker.top)) << "below the marker";
    EXPECT_EQ(r.right, 1920 - 10) << "10 pixels from the work area's right edge";

    // When the popup cannot be made, the call must fail and leave the caller's pointer empty, so
    // no one holds on to a half-made window.
    comment.failPopup = true;
    ComPtr<ICommentPopupWindow> none;
    EXPECT_EQ(comment.ShowPopupAt(trace, &where, nullptr, none.Put(), 0), E_OUTOFMEMORY);
    EXPECT_FALSE(none);
}

TEST_F(Comments, IsBeforeOrdersByPositionIdTypeChannelAndText) {
    struct Fields {
        LONG record, tick;
        DWORD id, typeId;
        LONG channel;
        const char16_t* text;
    };
    // In the cases named for the earlier or smaller field, the fields after the deciding one
    // mostly point the other way: record 0 with tick 900 and text "z" still comes before record 1
    // with tick 0 and text "a". Record, tick, id and type id are thus proved to outrank what
    // follows. Ticks and type ids compare unsigned, so -1 comes after 5 and 0x80000000 after 3,
    // while the channel is signed and -1 comes before 2.
    const struct {
        const char* name;
        Fields a, b;
        bool aFirst, bFirst;
    } cases[] = {
        {"earlier record", {0, 900, 5, 5, 5, u"z"}, {1, 0, 1, 1, 1, u"a"}, true, false},
        {"earlier tick", {1, 10, 5, 5, 5, u"z"}, {1, 20, 1, 1, 1, u"a"}, true, false},
        {"positions compare unsigned", {1, -1, 0, 0, 0, u""}, {1, 5, 0, 0, 0, u""}, false, true},
        {"smaller id", {1, 10, 1, 9, 9, u"z"}, {1, 10, 2, 0, 0, u"a"}, true, false},
        {"smaller type id, unsigned", {1, 10, 1, 0x80000000u, 0, u""}, {1, 10, 1, 3, 0, u""}, false, true},
        {"smaller channel", {1, 10, 1, 3, -1, u"z"}, {1, 10, 1, 3, 2, u"a"}, true, false},
        {"then the text", {1, 10, 1, 3, 2, u"apple"}, {1, 10, 1, 3, 2, u"banana"}, true, false},
        {"equal", {1, 10, 1, 3, 2, u"same"}, {1, 10, 1, 3, 2, u"same"}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestComment a(c.a.text, c.a.typeId, c.a.channel, c.a.record, c.a.tick);
        TestComment b(c.b.text, c.b.typeId, c.b.channel, c.b.record, c.b.tick);
        // The id is not a constructor argument: a comment normally gets it from the host, so the
        // test sets it separately.
        a.SetId(c.a.id);
        b.SetId(c.b.id);
        // Asked both ways round, since a sort needs a strict order: two equal comments must each
        // answer S_FALSE. IsSame has to agree, answering S_OK just when neither comes first.
        EXPECT_EQ(a.IsBefore(&b), c.aFirst ? S_OK : S_FALSE);
        EXPECT_EQ(b.IsBefore(&a), c.bFirst ? S_OK : S_FALSE);
        const bool equal = !c.aFirst && !c.bFirst;
        EXPECT_EQ(a.IsSame(&b), equal ? S_OK : S_FALSE);
        EXPECT_EQ(a.IsSame(&a), S_OK);
    }
}

TEST_F(Comments, APositionProviderMovesTheCommentAndLeavesItWhereItWas) {
    // The numbers 1200 and 2 are the event position that GetEventPosition returns further down.
    // With null for both pointers the comment has no data object and no drawing class, which the
    // later checks on tick, type, text and colour depend on.
    const ComPtr<StrevClient::EventDataCommentTP> held(
        new StrevClient::EventDataCommentTP(nullptr, 3, 0, 0, 1200, 2, nullptr));
    StrevClient::EventDataCommentTP& comment = *held.Get();
    ComPtr<ICommentPositionProvider> provider;
    EXPECT_EQ(comment.GetPositionProvider(provider.Put()), S_FALSE);
    EXPECT_FALSE(provider);
    // A value the call would not produce, to show that a failing GetAbsoluteTick leaves the
    // caller's variable alone.
    LONG tick = 77;
    EXPECT_EQ(comment.GetAbsoluteTick(&tick), E_UNEXPECTED) << "no provider to count from";
    EXPECT_EQ(tick, 77);

    // Record 4 and base tick 500. The comment takes its record from the provider, and its absolute
    // tick is the base plus its own tick: 500 + 0 here.
    const auto moved = ComPtr<Vantrel::CommentPosition>::Adopt(new Vantrel::CommentPosition(4, 500));
    comment.SetPositionProvider(moved.Get());
    HostTickPosition at{};
    // GetInfo takes null for the parts a caller does not want; only the position is asked for.
    comment.GetInfo(&at, nullptr, nullptr, nullptr);
    EXPECT_EQ(at.record, 4);
    EXPECT_EQ(comment.GetAbsoluteTick(&tick), S_OK);
    EXPECT_EQ(tick, 500) << "the comment's own tick (0 without a data object) from the base tick";
    EXPECT_EQ(comment.GetPositionProvider(provider.Put()), S_OK);
    EXPECT_EQ(provider.Get(), static_cast<ICommentPositionProvider*>(moved.Get()));
    // Taking the provider away must not send the comment back to its old place. The record was
    // copied when it was read through the provider, so GetInfo still gives 4.
    comment.SetPositionProvider(nullptr);
    comment.GetInfo(&at, nullptr, nullptr, nullptr);
    EXPECT_EQ(at.record, 4) << "kept from the provider";

    DWORD words[2] = {};
    EXPECT_EQ(comment.GetEventPosition(words), S_OK);
    EXPECT_EQ(words[0], 1200u);
    EXPECT_EQ(words[1], 2u);
    EXPECT_EQ(comment.GetEventPosition(nullptr), E_INVALIDARG);
    EXPECT_EQ(comment.GetEventTick(nullptr), E_INVALIDARG);
    EXPECT_EQ(comment.GetTick(&tick), E_NOTIMPL);
    EXPECT_EQ(comment.Reserved21(0, 0), E_FAIL);
    DWORD typeId = 0;
    comment.GetTypeId(&typeId);
    EXPECT_EQ(typeId, 0u);
    EXPECT_TRUE(comment.Text().IsEmpty()) << "no drawing class: no text";
    EXPECT_EQ(comment.Colour(), 0x00FFFFFFu) << "and a white marker";
}

TEST_F(Comments, TheMessageCarriesTheCommentToTheHostsTraceView) {
    TestComment comment(u"loop 3");
    // Create returns a counted reference, which is adopted. The message also holds a reference to
    // the comment, as the count at the end of the test shows.
    const auto message = ComPtr<ISettingsMessage>::Adopt(
        static_cast<ISettingsMessage*>(StrevClient::ShowComment2Msg::Create(&comment, kShowCommentFlags)));
    DWORD value = 0;
    message->GetId(&value);
    EXPECT_EQ(value, 0x800C005Au);
    message->GetFlags(&value);
    EXPECT_EQ(value, 1u);
    // Set before the clone is made, so that the check on the copy proves that Clone carries the
    // target over and does not only copy the comment.
    message->SetTargetId(12);
    ComPtr<IMessage> copy;
    ASSERT_EQ(message->Clone(copy.Put()), S_OK);
    VARIANT_BOOL match = 0;
    copy.Query<ISettingsMessage>(IID_IMessage)->IsTargetId(12, &match);
    EXPECT_EQ(match, VARIANT_TRUE);
    void* out = nullptr;
    // The message holds a comment but is not one: asking it for the comment's interface must fail.
    EXPECT_EQ(message->QueryInterface(IID_IStrevComment, &out), E_NOINTERFACE);

    Vantrel::TraceComments trace;
    // The host is given the clone, not the original, so the checks that follow also prove that a
    // clone still leads to the very same comment object and its flags.
    EXPECT_EQ(trace.take(copy.Get()), S_OK);
    ASSERT_EQ(trace.size(), 1u);
    EXPECT_EQ(&trace.comment(0), static_cast<IStrevComment*>(&comment));
    // Written as a number and not as the constant passed to Create, so that a change of the
    // constant's value, which the host would see, makes the test fail.
    EXPECT_EQ(trace.flags(0), 0x60000000u);
    EXPECT_EQ(trace.text(0), u"loop 3");
    DWORD id = 0;
    comment.GetId(&id);
    EXPECT_EQ(id, 1u) << "the host numbers its comments";
    EXPECT_EQ(comment.RefCount(), 4) << "the test's, both messages' and the host's";
    // Clearing the trace and dropping the copy give back one reference each. Of the four, the
    // test's own and the original message's remain.
    trace.clear();
    copy.Reset();
    EXPECT_EQ(comment.RefCount(), 2);
}

TEST_F(Comments, FlashDrawsAShrinkingEllipseAndLeavesTheTraceAsItWas) {
    const HWND trace = Trace();
    TestComment comment(u"");
    const CommentDrawRecord where = Vantrel::TraceComments::at(300, 100, 200, false, false);
    const gdi::Surface before = user::WindowPicture(trace);
    // Time is read from the desktop's own clock, so the wait can be checked exactly. Flash plays
    // the whole animation before it returns: a duration of 200 gives ten steps of 20 ms after the
    // pause, 250 ms in all.
    const std::uint64_t start = user::Desktop::Current().Clock().Now();
    EXPECT_EQ(comment.Flash(trace, &where, 200, 0), S_OK);
    EXPECT_EQ(user::Desktop::Current().Clock().Now() - start, 50u + 10u * 20u)
        << "50 ms, then ten 20 ms steps";
    EXPECT_EQ(gdi::DifferentPixels(before, user::WindowPicture(trace)), 0u);

    // Elsewhere: minimised, or the point is under another window.
    ShowWindow(trace, SW_MINIMIZE);
    // Having nothing to animate is not an error: Flash still returns S_OK, and only the clock,
    // unmoved since the first flash, shows that nothing was played.
    EXPECT_EQ(comment.Flash(trace, &where, 200, 0), S_OK);
    ShowWindow(trace, SW_RESTORE);
    // The second window has the same rectangle as the first and lies on top, so it hides the
    // marker's point.
    const HWND cover = Trace();
    EXPECT_EQ(comment.Flash(trace, &where, 200, 0), S_OK);
    EXPECT_EQ(user::Desktop::Current().Clock().Now() - start, 250u) << "no animation either time";
    DestroyWindow(cover);
}

// The box around the pixels that differ between two pictures of one size; empty when none does.
RECT ChangedBox(const gdi::Surface& a, const gdi::Surface& b) {
    // Starts inside out, with left at the full width and right at 0, so the first differing pixel
    // sets all four sides: a single one at (5, 7) gives 5, 7, 6, 8. If no pixel differs, left
    // stays greater than right and the last line returns an empty rectangle. Both pictures must
    // have the same size, as only the first one's is used.
    RECT box{a.Width(), a.Height(), 0, 0};
    for (int y = 0; y < a.Height(); ++y) {
        const gdi::Pixel *rowA = a.Row(y), *rowB = b.Row(y);
        for (int x = 0; x < a.Width(); ++x)
            if (rowA[x] != rowB[x])
                box = RECT{std::min<LONG>(box.left, x), std::min<LONG>(box.top, y),
                           std::max<LONG>(box.right, x + 1), std::max<LONG>(box.bottom, y + 1)};
    }
    return box.left < box.right ? box : RECT{};
}

// The host plays a flash frame by frame: a pause, then ten frames each drawn and wiped before the
// next, shrinking onto the marker, inside the window the host gave even where the first frames reach
// beyond it, and nothing left drawn however far it got when stopped.
TEST_F(Comments, FlashFramesPlayedStepByStepStayInsideTheWindowAndAreWipedWhereverTheyStop) {
    const HWND frame = Trace();
    const HWND pane = CreateWindowExW(0, u"TraceView", u"", WS_CHILD | WS_VISIBLE, 20, 30, 400, 200, frame,
                                      nullptr, nullptr, nullptr);
    // Two offsets lead from the pane to the frame's picture: the pane's origin within the frame's
    // client area, and that client area's origin within the whole window, border and caption
    // included. Leaving out the second would shift the pane's box up and left.
    POINT corner{0, 0};
    MapWindowPoints(pane, frame, &corner, 1);
    RECT client{}, window{};
    GetClientRect(frame, &client);
    GetWindowRect(frame, &window);
    POINT inFrame{0, 0};
    ClientToScreen(frame, &inFrame);
    // The pane in the frame's picture (window coordinates).
    const RECT paneBox{corner.x + inFrame.x - window.left, corner.y + inFrame.y - window.top,
                       corner.x + inFrame.x - window.left + 400, corner.y + inFrame.y - window.top + 200};
    TestComment comment(u"");
    // Near the pane's top: the first frames reach 50 pixels above it, beyond the pane.
    const CommentDrawRecord where = Vantrel::TraceComments::at(200, 4, 150, false, false);
    const gdi::Surface before = user::WindowPicture(frame);
    const int objects = gdi::LiveObjectCount();

    const auto frames = QueryInterfacePtr<ICommentFlashFrames>(static_cast<IStrevComment*>(&comment),
                                                               IID_ICommentFlashFrames);
    ASSERT_TRUE(frames);
    // Step 0 is the pause, steps 1 to 10 each draw a frame, and step 11 wipes the last one and
    // reports the end. So 0 stops before anything has run, 1 after the pause, 2 with the first
    // frame showing, 6 with the fifth, 11 with the tenth, and 12 has nothing left to wipe.
    for (const int stopAfter : {0, 1, 2, 6, 11, 12}) { // steps; 12 plays it through
        SCOPED_TRACE(stopAfter);
        ComPtr<ICommentAnimation> animation;
        ASSERT_EQ(frames->BeginFlash(pane, &where, 200, animation.Put()), S_OK);
        RECT last{};
        for (int step = 0; step < stopAfter; ++step) {
            DWORD wait = 0;
            const HRESULT hr = animation->Step(&wait);
            const gdi::Surface now = user::WindowPicture(frame);
            // Each picture is compared with the one from before the flash, not with the previous
            // frame. The box therefore holds everything drawn at the moment, and a frame that was
            // not wiped would keep it from shrinking.
            const RECT box = ChangedBox(before, now);
            if (step == 0) {
                EXPECT_EQ(hr, S_OK);
                EXPECT_EQ(wait, 50u) << "a pause before the first frame";
                EXPECT_TRUE(IsRectEmpty(&box));
            } else if (step <= 10) {
                EXPECT_EQ(hr, S_OK);
                EXPECT_EQ(wait, 20u) << "a tenth of the duration a frame";
                ASSERT_FALSE(IsRectEmpty(&box)) << "no frame drawn";
                RECT inside{};
                // The box lies within the pane exactly when cutting it with the pane leaves it
                // unchanged.
                IntersectRect(&inside, &box, &paneBox);
                EXPECT_TRUE(EqualRect(&inside, &box)) << "drawn outside the pane";
                // The top is left out: the marker is 4 pixels below the pane's upper edge, so the
                // larger frames are cut off there and their tops stay the same while the other
                // three sides move inwards.
                if (step > 1)
                    EXPECT_TRUE(box.left > last.left && box.right < last.right && box.bottom < last.bottom)
                        << "frame " << step - 1 << " does not shrink";
                last = box;
            } else {
                EXPECT_EQ(hr, S_FALSE) << "the end";
                EXPECT_EQ(gdi::DifferentPixels(before, now), 0u) << "the last frame stayed";
            }
        }
        if (stopAfter == 11) {
            // The last frame, a tenth of the way out from the marker.
            RECT marker{};
            const HDC dc = GetDC(pane);
            comment.GetDrawRect(dc, &where, &marker);
            ReleaseDC(pane, dc);
            // GetDrawRect answers in the pane's client coordinates; the measured box is in the
            // frame's picture. The first frame reaches 50 pixels out and the last a tenth of that,
            // 5, with 2 more allowed for the pen.
            OffsetRect(&marker, paneBox.left, paneBox.top);
            InflateRect(&marker, 50 / 10 + 2, 50 / 10 + 2); // and the pen's width
            RECT around{};
            IntersectRect(&around, &last, &marker);
            EXPECT_TRUE(EqualRect(&around, &last));
        }
        // Stop has to succeed at any point, including before the first step and after the end, and
        // it wipes the frame that is showing.
        EXPECT_EQ(animation->Stop(), S_OK);
        EXPECT_EQ(gdi::DifferentPixels(before, user::WindowPicture(frame)), 0u) << "a frame stayed drawn";
        DWORD wait = 7;
        EXPECT_EQ(animation->Step(&wait), S_FALSE) << "stopped for good";
        EXPECT_EQ(gdi::DifferentPixels(before, user::WindowPicture(frame)), 0u);
        // Released before the count, since the animation may hold pens or bitmaps for as long as
        // it lives.
        animation.Reset();
        EXPECT_EQ(gdi::LiveObjectCount(), objects) << "GDI objects left";
    }
    // Step only tells its caller how long to wait, so a host can run the frames from a timer.
    // Flash, by contrast, moves the clock itself.
    EXPECT_EQ(user::Desktop::Current().Clock().Now(), 0u) << "the steps never wait themselves";
}

// The rectangle's frames are wiped by drawing them inverted again: stopped midway or played
// through, the window is as it was.
TEST_F(Comments, RectangleFramesPlayedStepByStepLeaveTheWindowAsItWas) {
    const HWND trace = Trace();
    TestComment comment(u"");
    const gdi::Surface before = user::WindowPicture(trace);
    // Four steps stop with an outline on the screen, which Stop has to wipe; twelve run to the
    // end. Inverting the same pixels twice restores them, so wiping works only if the same outline
    // is drawn again before the next one.
    for (const int stopAfter : {4, 12}) {
        SCOPED_TRACE(stopAfter);
        ComPtr<ICommentAnimation> animation;
        ASSERT_EQ(comment.BeginAnimation(trace, 0, Rect(10, 10, 300, 200), Rect(140, 90, 150, 100), 100,
                                         animation.Put()),
                  S_OK);
        for (int step = 0; step < stopAfter; ++step) {
            DWORD wait = 0;
            animation->Step(&wait);
            // Looked at in both runs. Without it the comparison at the end would also pass for an
            // animation that never drew anything.
            if (step == 3)
                EXPECT_GT(gdi::DifferentPixels(before, user::WindowPicture(trace)), 0u) << "no outline drawn";
        }
        animation->Stop();
        EXPECT_EQ(gdi::DifferentPixels(before, user::WindowPicture(trace)), 0u) << "an outline stayed";
    }
}

// A window that goes away or hides between frames ends the animation with nothing more drawn; a
// covered marker or a minimised window has none.
TEST_F(Comments, FlashFramesEndWhenTheirWindowGoesOrHides) {
    TestComment comment(u"");
    const CommentDrawRecord where = Vantrel::TraceComments::at(300, 100, 200, false, false);
    const struct {
        const char* what;
        std::function<void(HWND)> change;
    } cases[] = {
        {"destroyed", [](HWND w) { DestroyWindow(w); }},
        {"hidden", [](HWND w) { ShowWindow(w, SW_HIDE); }},
        {"minimised", [](HWND w) { ShowWindow(w, SW_MINIMIZE); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const HWND trace = Trace();
        ComPtr<ICommentAnimation> animation;
        ASSERT_EQ(comment.BeginFlash(trace, &where, 200, animation.Put()), S_OK);
        DWORD wait = 0;
        ASSERT_EQ(animation->Step(&wait), S_OK);
        // The window changes while a frame is showing, the harder moment: the next step has
        // something to wipe but perhaps no window to wipe it on.
        ASSERT_EQ(animation->Step(&wait), S_OK); // the first frame
        c.change(trace);
        EXPECT_EQ(animation->Step(&wait), S_FALSE);
        EXPECT_EQ(animation->Stop(), S_OK);
        // A destroyed window has no more to show. For the other two, restoring the window must
        // allow a new flash, and starting one while it is minimised gives S_FALSE and replaces the
        // earlier animation in the pointer with null.
        if (IsWindow(trace)) {
            ShowWindow(trace, SW_RESTORE);
            EXPECT_EQ(comment.BeginFlash(trace, &where, 200, animation.Put()), S_OK);
            ShowWindow(trace, SW_MINIMIZE);
            EXPECT_EQ(comment.BeginFlash(trace, &where, 200, animation.Put()), S_FALSE);
            EXPECT_FALSE(animation);
            DestroyWindow(trace);
        }
    }
    const HWND trace = Trace();
    const HWND cover = Trace();
    ComPtr<ICommentAnimation> animation;
    EXPECT_EQ(comment.BeginFlash(trace, &where, 200, animation.Put()), S_FALSE) << "the marker is covered";
    EXPECT_FALSE(animation);
    DestroyWindow(cover);
}

// Through the host: the module's document shows a picked loop as a comment on the host's trace.
class LoopComments : public TarvikTest::CommandFixture {
protected:
    void SetUp() override {
        CommandFixture::SetUp();
        // Adopt does not count, and the object starts at 0, so the AddRef below makes up the
        // test's one reference. Registration follows the base's SetUp.
        drawClass = ComPtr<ICAFClassObject>::Adopt(
            static_cast<ICAFClassObject*>(new StrevClient::TEventDrawClass<Tarvik::TarvikEventDrawPolicy>));
        drawClass->AddRef(); // the class objects count from 0
        Zar().Classes().RegisterClassObject(drawClass.Get());
    }
    void TearDown() override {
        // The base closes down first, while the drawing class still exists; the test's own
        // reference goes last.
        CommandFixture::TearDown();
        drawClass.Reset();
    }

    Tarvik::TarvikDocument& Analysed(bool markers) {
        Tarvik::TarvikDocument& document = OpenWithSetUp();
        // Set before the analysis is asked for, so the loops are found with the choice already in
        // place. The tests with markers shown and hidden differ only in this value.
        Tarvik::SetModelParam<Tarvik::ModelParam::ShowLoopMarkers>(document.FindModel(), markers);
        EXPECT_TRUE(recordingDocument->sendMessage(Tarvik::DocMsgId<Tarvik::DocMsg::AnalyzeNow>()));
        return document;
    }
    // The label the host's trace gives the marker of a loop: its number as the table, the loop view's
    // list and the status line number it, from 1.
    static std::u16string MarkerLabel(Tarvik::TarvikData& loops, std::int32_t loop) {
        // Loops are counted from 0 in the data and from 1 in labels, so loop 3 reads "Tarvik: 4;".
        // The text comes from the same drawing policy that labels the markers, so a comparison
        // with it shows that comment and marker agree.
        Tarvik::TarvikEvent event{};
        EXPECT_TRUE(loops.GetVChanData().GetLoop(loop, event));
        return Tarvik::TarvikEventDrawPolicy::LoopLabel(event, loop + 1).ToU16String();
    }
    // Selects a loop as the module's loop view and table do: by the automation command.
    void Pick(Tarvik::TarvikDocument& document, LONG loop) {
        // The call goes through the document's message handler and the automation layer, so the
        // tests cover that path too. An index of -1 selects no loop.
        const auto handler = QueryInterfacePtr<IMessageHandler>(document.Identity(), IID_IMessageHandler);
        Vantrel::Automation automation(Zar(), *handler.Get());
        const Vantrel::Argument index[] = {Vantrel::Argument::Long(loop)};
        EXPECT_EQ(automation.Call(u"SelectATarvik", index).delivery, S_OK);
    }

    ComPtr<ICAFClassObject> drawClass;
};

TEST_F(LoopComments, APickedLoopWithMarkersShownBecomesOneCommentLabelledAsItsMarker) {
    Tarvik::TarvikDocument& document = Analysed(true);
    Tarvik::TarvikData& loops = document.LoopData();
    constexpr std::int32_t kLoop = 3;
    const TickPosition position = loops.GetLoopPosition(kLoop);

    Pick(document, kLoop);
    Vantrel::TraceComments& trace = recordingDocument->comments();
    ASSERT_EQ(trace.size(), 1u);
    EXPECT_EQ(trace.flags(0), kShowCommentFlags);
    EXPECT_EQ(trace.text(0), MarkerLabel(loops, kLoop));
    // rfind from position 0 can match only at the start, so this checks the beginning of the
    // label. It pins the number itself, which the comparison above could not do if both sides
    // miscounted alike.
    EXPECT_EQ(trace.text(0).rfind(u"Tarvik: 4;", 0), 0u) << "the fourth loop, as the table numbers it";
    HostTickPosition at{};
    trace.comment(0).GetInfo(&at, nullptr, nullptr, nullptr);
    EXPECT_EQ(at.record, position.record);
    LONG tick = 0;
    ASSERT_EQ(trace.comment(0).GetAbsoluteTick(&tick), S_OK);
    EXPECT_EQ(tick, position.tick) << "at the loop's event";
    DWORD typeId = 0, drawId = 0;
    trace.comment(0).GetTypeId(&typeId);
    drawClass->GetClassId(&drawId);
    EXPECT_EQ(typeId, drawId) << "typed by the class that draws loop events";

    // The trace view draws it, finds it under the pointer and opens its popup.
    const HWND view = CreateWindowExW(0, u"STATIC", u"trace", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 100, 800,
                                      400, nullptr, nullptr, nullptr, nullptr);
    const CommentDrawRecord where = Vantrel::TraceComments::at(400, 40, 300, true, true);
    const HDC dc = GetDC(view);
    EXPECT_EQ(trace.draw(0, dc, where), S_OK);
    // The marker hangs below (400, 40). At 96 dpi it covers x from 397 to 403 and y from 40 to 46,
    // so (400, 45) finds comment 0, while 20 pixels to the right there is nothing.
    EXPECT_EQ(trace.hitTest(dc, POINT{400, 45}, {where}), std::optional<std::size_t>(0));
    EXPECT_EQ(trace.hitTest(dc, POINT{420, 45}, {where}), std::nullopt);
    ReleaseDC(view, dc);
    HRESULT opened = E_FAIL;
    EXPECT_TRUE(trace.showPopup(0, view, where, u"1.234 s", &opened));
    EXPECT_EQ(opened, S_OK);

    // Neither selecting no loop nor asking for a comment at no position may add one, and the
    // comment already shown stays.
    Pick(document, -1);
    document.ShowLoopEventComment(TickPosition::None());
    EXPECT_EQ(trace.size(), 1u) << "no loop, no comment";
}

// A comment marks a loop of the analysis shown: an analysis with other settings finds its loops anew
// and the comment goes with the old ones; analysed again as it was, the loops and the comment stay.
TEST_F(LoopComments, ACommentGoesOnceTheLoopsAreFoundAnew) {
    Tarvik::TarvikDocument& document = Analysed(true);
    Pick(document, 3);
    ASSERT_EQ(recordingDocument->comments().size(), 1u);
    // The settings are unchanged, so the comment still marks a loop that exists and has to survive
    // the second analysis.
    EXPECT_TRUE(recordingDocument->sendMessage(Tarvik::DocMsgId<Tarvik::DocMsg::AnalyzeNow>()));
    EXPECT_EQ(recordingDocument->comments().size(), 1u) << "the same loops";
    // Another peak height.
    Tarvik::SetModelParam<Tarvik::ModelParam::PeakMinHeight>(document.FindModel(), 30.0);
    EXPECT_TRUE(recordingDocument->sendMessage(Tarvik::DocMsgId<Tarvik::DocMsg::AnalyzeNow>()));
    EXPECT_EQ(recordingDocument->comments().size(), 0u);
    // Picking works again on the new loops, and the count of 1 shows that the old comment does not
    // come back with it.
    Pick(document, 2);
    EXPECT_EQ(recordingDocument->comments().size(), 1u);
}

// A loop marker the user clicked in the host's trace, located by its position.
class ActivatedMarker final : public IEventDrawing, public IEventPosition {
public:
    ActivatedMarker(DWORD type, HostTickPosition at) : mType(type), mAt(at) {}
    // Hands out pointers without counting, which is sound only because AddRef and Release do
    // nothing here and the test's stack keeps the object alive. IUnknown is answered through the
    // IEventDrawing base: the class has two bases, and a COM object must give one and the same
    // pointer for its identity.
    HRESULT QueryInterface(const IID& iid, void** object) override {
        if (iid == IID_IUnknown || iid == IID_IEventDrawing)
            *object = static_cast<IEventDrawing*>(this);
        else if (iid == IID_IEventPosition)
            *object = static_cast<IEventPosition*>(this);
        else
            return *object = nullptr, E_NOINTERFACE;
        return S_OK;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT GetTypeId(DWORD* type) override { return *type = mType, S_OK; }
    // Reports that there is no count and leaves the output unwritten; the document has to find the
    // loop by the position alone.
    HRESULT GetTickCount(std::int64_t*) override { return S_FALSE; }
    HRESULT GetPosition(HostTickPosition* position) override { return *position = mAt, S_OK; }

private:
    DWORD mType;
    HostTickPosition mAt;
};

TEST_F(LoopComments, AClickedLoopMarkerBecomesTheCommentOfItsLoop) {
    Tarvik::TarvikDocument& document = Analysed(true);
    Tarvik::TarvikData& loops = document.LoopData();
    // The last loop of the third record: the blocks' last events come before it.
    std::int32_t kLoop = -1;
    Tarvik::TarvikEvent event{};
    for (std::int32_t k = 0; loops.GetVChanData().GetLoop(k, event); ++k)
        if (loops.GetLoopPosition(k).record == 2)
            kLoop = k;
    // Stops here if the third record has no loop, since -1 would make the position below
    // meaningless.
    ASSERT_GE(kLoop, 0);
    const TickPosition position = loops.GetLoopPosition(kLoop);
    DWORD drawId = 0;
    drawClass->GetClassId(&drawId);

    // Same position as the real marker and a different type id, so the type alone can be the
    // reason that nothing is selected.
    ActivatedMarker other(drawId + 1, HostTickPosition{position.record, position.tick});
    recordingDocument->activateEvent(static_cast<IEventDrawing*>(&other));
    EXPECT_EQ(recordingDocument->comments().size(), 0u) << "another class's events select nothing";

    ActivatedMarker marker(drawId, HostTickPosition{position.record, position.tick});
    recordingDocument->activateEvent(static_cast<IEventDrawing*>(&marker));
    Vantrel::TraceComments& trace = recordingDocument->comments();
    ASSERT_EQ(trace.size(), 1u);
    EXPECT_EQ(trace.text(0), MarkerLabel(loops, kLoop));
    HostTickPosition at{};
    trace.comment(0).GetInfo(&at, nullptr, nullptr, nullptr);
    EXPECT_EQ(at.record, position.record);
    // A click does more than show the comment: it also makes the loop the selected one in the
    // model.
    EXPECT_EQ(Tarvik::GetModelParam<Tarvik::ModelParam::SelectedLoop>(document.FindModel()), kLoop);
}

TEST_F(LoopComments, WithoutMarkersShownNoCommentIsSent) {
    Tarvik::TarvikDocument& document = Analysed(false);
    // The command itself still succeeds, as Pick checks; only the comment is held back, because it
    // stands for a marker the user has chosen not to see.
    Pick(document, 3);
    EXPECT_EQ(recordingDocument->comments().size(), 0u);
}

} // namespace
