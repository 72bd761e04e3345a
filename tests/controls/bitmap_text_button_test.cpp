// The bitmap-and-text button: its looks themed, plain and without the theme
// library, its theme states, clicks and toggles, and the tip pop-up's timing.

#include <vector>

#include <gtest/gtest.h>

#include "controls/TBmpTxtButton.h"
#include "platform/user/Input.h"
#include "resources/ModuleImages.h"
#include "tests/controls/ControlsTest.h"
#include "tests/support/GoldenImage.h"

namespace {

using controls_test::ControlsTest;
using OvoControls::TBmpTxtButton;

// A frame that notes the buttons' clicks.
class ClickFrame : public OWL::TWindow {
public:
    using OWL::TWindow::TWindow;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // The high word holds the notification and the low word the button's id. BN_CLICKED is 0,
        // as is the high word of a menu command, so the frame must have no menu for this list to
        // hold only button clicks. The message still goes on to the base class.
        if (message == WM_COMMAND && HIWORD(static_cast<DWORD>(wParam)) == BN_CLICKED)
            clicks.push_back(LOWORD(static_cast<DWORD>(wParam)));
        return OWL::TWindow::WindowProc(message, wParam, lParam);
    }
    std::vector<int> clicks;
};

class BmpTxtButtons : public ControlsTest {
protected:
    // The frame is only described here and not created, so that buttons added beforehand are
    // created together with it.
    void SetUp() override {
        ControlsTest::SetUp();
        frame = std::make_unique<ClickFrame>(static_cast<OWL::TWindow*>(nullptr), u"frame");
        frame->Attr = {WS_POPUP | WS_VISIBLE, 0, 100, 100, 220, 40, 0};
    }
    // The buttons made by Add are children of the frame and go with it, so the fixture keeps no
    // pointers to them. The frame must go before the base takes down the host and the module.
    void TearDown() override {
        frame.reset();
        ControlsTest::TearDown();
    }
    TBmpTxtButton* Add(int id, const char16_t* text, int x) {
        auto* b = new TBmpTxtButton(frame.get(), id, text);
        b->Attr.X = x;
        b->Attr.Y = 8;
        b->Attr.W = 100;
        b->Attr.H = 24;
        b->SetGlyphBitmap(Tarvik::kWarningIconBitmap);
        return b;
    }
    // An enabled button and a disabled one.
    gdi::Surface Picture() {
        Add(9, u"&Options", 5);
        TBmpTxtButton* off = Add(10, u"Copy", 112);
        EXPECT_TRUE(frame->Create());
        // Disabling waits until Create has made the button's window, and the pump then paints both
        // buttons in their final state.
        off->EnableWindow(false);
        Pump();
        return user::WindowPicture(frame->GetHandle());
    }
    // Hot and pressed looks change only when the queued mouse messages are handled, hence the pump
    // after each move.
    void Move(HWND h, POINT p) {
        user::MoveMouseTo(h, p);
        Pump();
    }
    std::unique_ptr<ClickFrame> frame;
};

TEST_F(BmpTxtButtons, ThemedPlainAndWithoutTheThemeLibraryAgainstTheirReferences) {
    EXPECT_TRUE(golden::Matches(Picture(), "glyph-button-themed"));
    // The frame is destroyed before SetUp replaces the desktop its windows live on. The switch
    // comes after SetUp, which would reset it.
    frame.reset();
    SetUp();
    theme::CurrentSwitches().themeActive = false;
    EXPECT_TRUE(golden::Matches(Picture(), "glyph-button-plain"));
    frame.reset();
    SetUp();
    theme::CurrentSwitches().libraryPresent = false;
    EXPECT_TRUE(golden::Matches(Picture(), "glyph-button-no-theme-library"));
}

TEST_F(BmpTxtButtons, DisabledWinsOverPressedAndHotAndHotOverDefault) {
    TBmpTxtButton* b = Add(9, u"Go", 5);
    ASSERT_TRUE(frame->Create());
    ASSERT_FALSE(b->IsClassic());
    b->Set(OWL::TGlyphButton::biDefault);
    Move(*b, {10, 10});
    EXPECT_TRUE(b->IsHot());
    // State 2 is the hot push button of the Windows theme, and 5 would be the default one. The
    // button is both here, so 2 shows that hot wins.
    EXPECT_EQ(b->PaintedThemeState(), 2);
    // The pointer still rests on the button, so disabled, pressed, hot and default now all hold at
    // once, and 4, the disabled state, must win. The button is invalidated and pumped so that the
    // state is read after a new painting.
    b->Set(OWL::TGlyphButton::biPushed | OWL::TGlyphButton::biDisabled);
    b->Invalidate(false);
    Pump();
    EXPECT_EQ(b->PaintedThemeState(), 4);
}

TEST_F(BmpTxtButtons, SetUpAddsItsStyleBits) {
    TBmpTxtButton* b = Add(9, u"Go", 5);
    ASSERT_TRUE(frame->Create());
    // Comparing with the mask itself demands all of its bits; a plain test for nonzero would pass
    // with just one.
    EXPECT_EQ(b->GetStyle() & OvoControls::kSetupStyleBits, OvoControls::kSetupStyleBits);
}

// Where the 3D highlight is the face's colour (a high-contrast scheme) an embossed caption would
// vanish: a disabled button writes its caption in the grey-text colour instead.
TEST_F(BmpTxtButtons, ADisabledCaptionIsGreyTextWhereNothingCanBeEmbossed) {
    theme::CurrentSwitches().themeActive = false;
    const int indices[] = {COLOR_3DHILIGHT, COLOR_GRAYTEXT};
    // System colours are shared by the whole test process, so the old values are kept and put back
    // before the final check.
    const COLORREF before[] = {GetSysColor(COLOR_3DHILIGHT), GetSysColor(COLOR_GRAYTEXT)};
    // The highlight takes the face's colour, and grey text becomes pure blue, a colour that can be
    // told apart from the greys around it.
    const COLORREF flat[] = {GetSysColor(COLOR_BTNFACE), RGB(0, 0, 255)};
    SetSysColors(2, indices, flat);
    TBmpTxtButton* b = Add(9, u"WWWW", 5);
    // Without its picture the button has no other coloured pixels that could be counted as
    // caption.
    b->SetGlyph(nullptr);
    ASSERT_TRUE(frame->Create());
    b->EnableWindow(false);
    Pump();
    const gdi::Surface picture = user::WindowPicture(*b);
    int grey = 0; // pixels of the caption, blue (the text is smoothed at its edges)
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            const COLORREF c = gdi::ColorFromPixel(picture.Get(x, y));
            // Blue must lead both other channels by more than 60. Greys have equal channels and
            // never count, while a half-smoothed edge does: pure blue mixed evenly with a face of
            // grey 240 gives about (120, 120, 247), a lead of 127.
            grey += GetBValue(c) > GetRValue(c) + 60 && GetBValue(c) > GetGValue(c) + 60;
        }
    SetSysColors(2, indices, before);
    EXPECT_GT(grey, 10) << "the caption in the grey-text colour";
}

TEST_F(BmpTxtButtons, AClickCountsOnlyWhenReleasedOverTheButtonButAToggleFlipsEitherWay) {
    theme::CurrentSwitches().themeActive = false; // themed, leaving the hot state lets the capture go
    TBmpTxtButton* push = Add(9, u"Push", 5);
    TBmpTxtButton* toggle = Add(10, u"Toggle", 112);
    toggle->SetToggleMode(1);
    ASSERT_TRUE(frame->Create());
    user::Click(*push, {10, 10});
    Pump();
    EXPECT_EQ(frame->clicks, std::vector<int>{9});
    user::Desktop::Current().Advance(1000); // no double click
    Move(*push, {10, 10});
    user::PressButton(VK_LBUTTON);
    Pump();
    // The button is 24 pixels high, so y = 100 is well outside while the mouse button is still
    // held.
    Move(*push, {10, 100});
    user::ReleaseButton(VK_LBUTTON);
    Pump();
    EXPECT_EQ(frame->clicks, std::vector<int>{9}) << "released outside";
    user::Desktop::Current().Advance(1000);
    Move(*toggle, {10, 10});
    user::PressButton(VK_LBUTTON);
    Pump();
    Move(*toggle, {10, 100});
    user::ReleaseButton(VK_LBUTTON);
    Pump();
    // The toggle flips although the release was outside, but no click with id 10 reaches the
    // frame: the list still holds only the 9 from the first button.
    EXPECT_EQ(toggle->ToggleOn(), 1);
    EXPECT_EQ(frame->clicks, std::vector<int>{9});
}

TEST_F(BmpTxtButtons, DraggingOffAClassicPushButtonReleasesItsPressedLook) {
    theme::CurrentSwitches().themeActive = false;
    TBmpTxtButton* b = Add(9, u"Push", 5);
    ASSERT_TRUE(frame->Create());
    ASSERT_TRUE(b->IsClassic());
    Move(*b, {10, 10});
    user::PressButton(VK_LBUTTON);
    Pump();
    EXPECT_TRUE(b->IsSet(OWL::TGlyphButton::biPushed));
    // The button is 100 pixels wide, so x = 150 is off it. The look must change while the mouse
    // button is still down; the release comes only after the check.
    Move(*b, {150, 10});
    EXPECT_FALSE(b->IsSet(OWL::TGlyphButton::biPushed));
    user::ReleaseButton(VK_LBUTTON);
    Pump();
}

TEST_F(BmpTxtButtons, TheTipComesAfter500MsGoesAfterFiveSecondsAndNotAgainUntilTheMouseLeaves) {
    TBmpTxtButton* b = Add(9, u"Tip", 5);
    TBmpTxtButton* quiet = Add(10, u"No tip", 112);
    b->SetTipText(Ovo::String(u"Shows the options"));
    ASSERT_TRUE(frame->Create());
    Move(*b, {20, 10});
    // 499 ms and then one more pin the delay to exactly 500.
    user::Desktop::Current().Advance(499);
    EXPECT_EQ(b->TipPopup(), nullptr);
    user::Desktop::Current().Advance(1);
    ASSERT_NE(b->TipPopup(), nullptr);
    EXPECT_EQ(b->TipPopup()->GetText().ToU16String(), u"Shows the options");
    POINT cursor{};
    GetCursorPos(&cursor);
    // With the button at (5, 8) in the frame at (100, 100), the cursor stands at (125, 118), which
    // puts the anchor at (124, 139).
    EXPECT_EQ(b->TipPopup()->Anchor().x, cursor.x - 3 + 2); // the pop-up stands 2 pixels off its anchor
    EXPECT_EQ(b->TipPopup()->Anchor().y, cursor.y + 19 + 2);
    user::Desktop::Current().Advance(5000);
    EXPECT_EQ(b->TipPopup(), nullptr);
    // This move stays inside the button, so it does not count as leaving and must not start the
    // delay again.
    Move(*b, {22, 10});
    user::Desktop::Current().Advance(1000);
    EXPECT_EQ(b->TipPopup(), nullptr) << "not again before the mouse left";
    // One move tests two things: it leaves the first button, which allows its tip again, and it
    // rests on a button without tip text, which must show none even after a full second.
    Move(*quiet, {20, 10}); // leaves b
    user::Desktop::Current().Advance(1000);
    EXPECT_EQ(quiet->TipPopup(), nullptr);
    Move(*b, {20, 10});
    user::Desktop::Current().Advance(500);
    ASSERT_NE(b->TipPopup(), nullptr);
    user::KeyDown(VK_SHIFT); // a key goes to the focus: nothing here has it
    user::Click(*b, {20, 10});
    Pump();
    EXPECT_EQ(b->TipPopup(), nullptr) << "a press ends it";
}

} // namespace
