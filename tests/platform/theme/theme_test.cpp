/*
 * Checks the theme layer from opening a class by name to the pixels, regions, sizes and text that
 * its handle yields. Drawing goes to a small canvas that starts white, so a test can compare exact
 * points or look for any pixel that is not white. Switches shared by the process turn off theming,
 * the library or single entries, and force sizes or failures. The animation tests go through a
 * fixed order: start buffered painting, begin an animation, fill its device contexts, end it,
 * render frames and shut buffered painting down.
 */
#include <gtest/gtest.h>

#include "platform/gdi/probe.h"
#include "platform/theme/ThemeLibrary.h"
#include "platform/theme/uxtheme.h"
#include "platform/user/Desktop.h"
#include "platform/user/user.h"
#include "tests/platform/gdi/Canvas.h"

namespace {

// The switches outlive a test, so they are reset before and after each one; otherwise a forced
// failure would reach the next test.
class Theme : public ::testing::Test {
protected:
    void SetUp() override { theme::ResetSwitches(); }
    void TearDown() override { theme::ResetSwitches(); }
};

TEST_F(Theme, OpensTheFirstKnownClassOfAListAndClosesEachHandleOnce) {
    // The list is split at semicolons and tried from the left. The unknown name is passed over,
    // and "button" matches in lower case with a space before it.
    HTHEME button = theme::OpenThemeData(nullptr, u"Nonsense; button");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(theme::OpenThemeData(nullptr, u"Nonsense"), nullptr);
    EXPECT_EQ(theme::OpenThemeData(nullptr, nullptr), nullptr);
    // The two failed opens above must not count, so one handle is left, and the second close of it
    // below is refused.
    EXPECT_EQ(theme::OpenHandles(), 1);
    EXPECT_EQ(theme::CloseThemeData(button), S_OK);
    EXPECT_EQ(theme::CloseThemeData(button), theme::E_HANDLE);
    EXPECT_EQ(theme::OpenHandles(), 0);
}

TEST_F(Theme, ThemesSwitchedOffOpenNothing) {
    // This switch alone stops classes from opening. Whether the application is themed is a
    // separate switch, changed afterwards.
    theme::CurrentSwitches().themeActive = false;
    EXPECT_EQ(theme::OpenThemeData(nullptr, u"BUTTON"), nullptr);
    EXPECT_EQ(theme::IsThemeActive(), FALSE);
    theme::CurrentSwitches().appThemed = false;
    EXPECT_EQ(theme::IsAppThemed(), FALSE);
}

TEST_F(Theme, EntriesAreFoundByNameUnlessTheLibraryOrTheEntryIsSwitchedOff) {
    EXPECT_EQ(theme::Entry("OpenThemeData"), reinterpret_cast<void*>(&theme::OpenThemeData));
    EXPECT_EQ(theme::Entry("NoSuchEntry"), nullptr);
    // One entry goes missing while the others are still found; below, the absent library takes
    // away CloseThemeData as well.
    theme::CurrentSwitches().missingEntries.insert("DrawThemeBackground");
    EXPECT_EQ(theme::Entry("DrawThemeBackground"), nullptr);
    EXPECT_NE(theme::Entry("CloseThemeData"), nullptr);
    theme::CurrentSwitches().libraryPresent = false;
    EXPECT_EQ(theme::Entry("CloseThemeData"), nullptr);
    // The folder and the letter case do not matter but the extension does. The name is still
    // recognised here although the library is switched off.
    EXPECT_TRUE(theme::IsLibraryName(u"C:\\Windows\\System32\\UxTheme.DLL"));
    EXPECT_FALSE(theme::IsLibraryName(u"uxtheme.so"));
}

TEST_F(Theme, APartIsAFaceWithAnEdgeRecordedBeforeItsFills) {
    // Lives through the whole test, so that the calls made on the canvas can be read back below.
    const gdi::KeptDisplayLists drawingLog;
    gdi_test::Canvas canvas(40, 20);
    HTHEME button = theme::OpenThemeData(nullptr, u"BUTTON");
    // Both boxes are 13 by 13 pixels, since right and bottom lie outside a RECT: this one covers 2
    // to 14 in each direction.
    const RECT unchecked{2, 2, 15, 15};
    const RECT checked{20, 2, 33, 15};
    ASSERT_EQ(theme::DrawThemeBackground(button, canvas.dc(), BP_CHECKBOX, CBS_UNCHECKEDNORMAL, &unchecked,
                                         nullptr),
              S_OK);
    ASSERT_EQ(
        theme::DrawThemeBackground(button, canvas.dc(), BP_CHECKBOX, CBS_CHECKEDNORMAL, &checked, nullptr),
        S_OK);

    const auto& calls = gdi::DisplayListOf(canvas.dc())->Calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0].name, "DrawThemeBackground");
    EXPECT_EQ(calls[0].text, u"BUTTON");
    // The arguments are the part, the state and then the rectangle's left, top, right and bottom.
    EXPECT_EQ(calls[0].args, (std::vector<std::int64_t>{BP_CHECKBOX, CBS_UNCHECKEDNORMAL, 2, 2, 15, 15}));
    EXPECT_EQ(calls[1].name, "FillRect");

    // Border and face differ, the part ends inside its rectangle, and only the
    // checked box has a tick (pixels of its mark colour inside the border).
    const COLORREF border = canvas.At(2, 2);
    // One pixel in from the corner is already the face, so the border is one pixel wide. Pixel 14
    // is the last of the box and 15 is untouched canvas.
    const COLORREF face = canvas.At(3, 3);
    EXPECT_NE(border, face);
    EXPECT_EQ(canvas.At(14, 14), border);
    EXPECT_EQ(canvas.At(15, 15), RGB(255, 255, 255));
    // Counts the pixels of a colour strictly within the one-pixel border. For 2, 2, 15, 15 that is
    // x and y from 3 to 13.
    auto inside = [&](COLORREF c, int l, int t, int r, int b) {
        int n = 0;
        for (auto [x, y] : canvas.Where(c))
            n += (x > l && x < r - 1 && y > t && y < b - 1) ? 1 : 0;
        return n;
    };
    EXPECT_EQ(inside(border, 2, 2, 15, 15), 0);
    EXPECT_EQ(inside(RGB(0, 0, 0), 2, 2, 15, 15), 0);
    EXPECT_GT(inside(RGB(0, 0, 0), 20, 2, 33, 15), 0);
}

TEST_F(Theme, DrawingWithAClosedHandleOrNoRectangleFailsAndDrawsNothing) {
    gdi_test::Canvas canvas(10, 10);
    HTHEME button = theme::OpenThemeData(nullptr, u"BUTTON");
    const RECT r{0, 0, 10, 10};
    // The handle is still open here, so the missing rectangle alone causes the error. Below, the
    // rectangle is valid and the closed handle is to blame.
    EXPECT_EQ(theme::DrawThemeBackground(button, canvas.dc(), BP_CHECKBOX, 1, nullptr, nullptr),
              E_INVALIDARG);
    theme::CloseThemeData(button);
    EXPECT_EQ(theme::DrawThemeBackground(button, canvas.dc(), BP_CHECKBOX, 1, &r, nullptr), theme::E_HANDLE);
    EXPECT_TRUE(canvas.NotEqual(RGB(255, 255, 255)).empty());
    // The call log holds failed calls too: the last entry is the one refused for its closed
    // handle.
    EXPECT_EQ(theme::Calls().back().entry, "DrawThemeBackground");
}

TEST_F(Theme, TheClipRectangleLimitsThePart) {
    gdi_test::Canvas canvas(20, 20);
    HTHEME button = theme::OpenThemeData(nullptr, u"BUTTON");
    const RECT r{0, 0, 20, 20};
    const RECT clip{0, 0, 10, 20};
    theme::DrawThemeBackground(button, canvas.dc(), BP_CHECKBOX, CBS_UNCHECKEDPRESSED, &r, &clip);
    // The part would fill all 20 by 20 pixels. Equality with the left half shows both that the
    // clip is filled completely and that nothing leaks past x = 9.
    EXPECT_EQ(canvas.NotEqual(RGB(255, 255, 255)), gdi_test::RectPoints(0, 0, 10, 20));
}

TEST_F(Theme, PartSizesAnswerByClassAndPartAndFailWhenSwitched) {
    HTHEME tip = theme::OpenThemeData(nullptr, u"TOOLTIP");
    SIZE size{};
    ASSERT_EQ(theme::GetThemePartSize(tip, nullptr, TTP_CLOSE, 1, nullptr, TS_DRAW, &size), S_OK);
    EXPECT_EQ(size.cx, 16);
    // The override is keyed by class name and part, and takes effect on a handle that is already
    // open.
    theme::CurrentSwitches().partSizes[{u"TOOLTIP", TTP_CLOSE}] = SIZE{10, 9};
    theme::GetThemePartSize(tip, nullptr, TTP_CLOSE, 1, nullptr, TS_DRAW, &size);
    EXPECT_EQ(size.cy, 9);
    theme::CurrentSwitches().failures["GetThemePartSize"] = E_FAIL;
    EXPECT_EQ(theme::GetThemePartSize(tip, nullptr, TTP_BALLOONSTEM, 3, nullptr, TS_DRAW, &size), E_FAIL);
    // A bare function name makes the whole function fail. With a number after the colon the
    // failure is limited to one property, so the border colour fails while its hint is still
    // answered.
    theme::CurrentSwitches().failures["GetThemeColor:3801"] = E_FAIL;
    COLORREF colour = 0;
    EXPECT_EQ(theme::GetThemeColor(tip, 4, 1, TMT_BORDERCOLOR, &colour), E_FAIL);
    EXPECT_EQ(theme::GetThemeColor(tip, 4, 1, TMT_BORDERCOLORHINT, &colour), S_OK);
    theme::CloseThemeData(tip);
}

TEST_F(Theme, BalloonRegionsAreARoundedBodyAndATriangularStem) {
    HTHEME tip = theme::OpenThemeData(nullptr, u"TOOLTIP");
    const RECT body{0, 20, 100, 60};
    HRGN r = nullptr;
    ASSERT_EQ(theme::GetThemeBackgroundRegion(tip, nullptr, TTP_BALLOON, 1, &body, &r), S_OK);
    // The body's top left corner is cut off by the rounding, whereas the middle of the same top
    // edge belongs to the region.
    EXPECT_FALSE(PtInRegion(r, 0, 20));
    EXPECT_TRUE(PtInRegion(r, 50, 20));
    // Each successful call hands over a new region, which has to be deleted before `r` is used for
    // the next one.
    DeleteObject(r);
    const RECT stem{10, 0, 30, 20};
    ASSERT_EQ(theme::GetThemeBackgroundRegion(tip, nullptr, TTP_BALLOONSTEM, 3, &stem, &r), S_OK);
    // Near the top of the stem, which spans x from 10 to 30, the point at 28 is inside and the one
    // at 11 is not, so the tip is on the right.
    EXPECT_TRUE(PtInRegion(r, 28, 2)) << "state 3 points up at the right";
    EXPECT_FALSE(PtInRegion(r, 11, 2));
    DeleteObject(r);
    theme::CloseThemeData(tip);
}

TEST_F(Theme, TextIsDrawnAndMeasuredInTheContextsFont) {
    gdi_test::Canvas c(200, 40);
    HTHEME style = theme::OpenThemeData(nullptr, u"TEXTSTYLE");
    RECT extent{};
    const RECT bounds{0, 0, 200, 40};
    // A length of -1 means the text ends at its terminator. The GDI call below needs the count
    // itself, 10 for "Learn more".
    ASSERT_EQ(theme::GetThemeTextExtent(style, c.dc(), TEXT_HYPERLINKTEXT, 2, u"Learn more", -1,
                                        DT_SINGLELINE, &bounds, &extent),
              S_OK);
    SIZE size{};
    GetTextExtentPoint32W(c.dc(), u"Learn more", 10, &size);
    // The bounds start at x = 0, so the extent's right edge equals the text's width.
    EXPECT_EQ(extent.right, size.cx);
    ASSERT_EQ(theme::DrawThemeText(style, c.dc(), TEXT_HYPERLINKTEXT, 2, u"Learn more", -1, DT_SINGLELINE, 0,
                                   &bounds),
              S_OK);
    EXPECT_FALSE(c.Where(RGB(0, 102, 204)).empty()) << "the hyperlink colour";
    theme::CloseThemeData(style);
}

TEST_F(Theme, BufferedAnimationsEndAtOnceOnTheTarget) {
    gdi_test::Canvas c(20, 20);
    ASSERT_EQ(theme::BufferedPaintInit(), S_OK);
    const RECT r{5, 5, 15, 15};
    // The last field is the duration in milliseconds. With 0 there is nothing to blend, and just
    // the target picture gets a device context.
    BP_ANIMATIONPARAMS still{sizeof(BP_ANIMATIONPARAMS), 0, BPAS_LINEAR, 0};
    HDC from = nullptr, to = nullptr;
    HANIMATIONBUFFER a = theme::BeginBufferedAnimation(nullptr, c.dc(), &r, BPBF_COMPATIBLEBITMAP, nullptr,
                                                       &still, &from, &to);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(from, nullptr) << "nothing to fade from in 0 ms";
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(to, &r, red);
    DeleteObject(red);
    // No animation is under way, so FALSE tells the caller to paint for itself.
    EXPECT_FALSE(theme::BufferedPaintRenderAnimation(nullptr, c.dc()));
    ASSERT_EQ(theme::EndBufferedAnimation(a, TRUE), S_OK);
    // The fill used the canvas's own coordinates, and the pixels arrive at those same places, not
    // moved to the buffer's origin.
    EXPECT_EQ(c.Where(RGB(255, 0, 0)), gdi_test::RectPoints(5, 5, 15, 15));
    theme::BufferedPaintUnInit();
    EXPECT_EQ(theme::BufferedPaintSessions(), 0);
}

TEST_F(Theme, AnAnimationWithADurationCrossFadesOnTheTestClock) {
    user::Desktop::Reset();
    // The animation is tied to a window: the same handle is passed when it begins and when its
    // later frames are rendered.
    HWND w = CreateWindowExW(0, u"Static", u"", WS_POPUP | WS_VISIBLE, 0, 0, 20, 20, nullptr, nullptr,
                             nullptr, nullptr);
    gdi_test::Canvas c(20, 20);
    theme::BufferedPaintInit();
    const RECT r{0, 0, 10, 10};
    BP_ANIMATIONPARAMS fade{sizeof(BP_ANIMATIONPARAMS), 0, BPAS_LINEAR, 80};
    HDC from = nullptr, to = nullptr;
    HANIMATIONBUFFER a =
        theme::BeginBufferedAnimation(w, c.dc(), &r, BPBF_COMPATIBLEBITMAP, nullptr, &fade, &from, &to);
    ASSERT_NE(from, nullptr);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0)), blue = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(from, &r, red);
    FillRect(to, &r, blue);
    DeleteObject(red);
    DeleteObject(blue);
    ASSERT_EQ(theme::EndBufferedAnimation(a, TRUE), S_OK);
    EXPECT_EQ(GetPixel(c.dc(), 5, 5), RGB(255, 0, 0)) << "the first frame is the old picture";
    // 40 of 80 ms is half way on a linear fade, so red and blue are both about 255 / 2 = 127.5.
    // The tolerance of 2 allows for rounding.
    user::Desktop::Current().Advance(40);
    ASSERT_TRUE(theme::BufferedPaintRenderAnimation(w, c.dc()));
    const COLORREF half = GetPixel(c.dc(), 5, 5);
    EXPECT_NEAR(GetRValue(half), 128, 2);
    EXPECT_NEAR(GetBValue(half), 127, 2);
    user::Desktop::Current().Advance(40);
    // At 80 ms the duration is used up, and the call returns FALSE instead of drawing a last
    // frame.
    EXPECT_FALSE(theme::BufferedPaintRenderAnimation(w, c.dc())) << "over: the window paints itself";
    theme::BufferedPaintUnInit();
    DestroyWindow(w);
}

} // namespace
