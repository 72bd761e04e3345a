/*
 * Draws a push button with glyph and caption, themed or classic, and runs its hover, press, toggle
 * and tip behaviour. OpenTheme sets mClassic, which the paint methods and EvMouseMove use to
 * choose their branch; PaintFace also switches it on when a theme can no longer be opened. Mouse
 * handlers keep mHot, mClicked and the mouse capture in step, and EvLButtonUp notifies the parent
 * only if the capture is still held. The tip runs on a repeating timer that EvMouseMove starts and
 * EvTimer counts, while EvMouseLeave resets what the next visit needs.
 */
#include "controls/TBmpTxtButton.h"

#include <cmath>
#include <string>

#include "controls/GdiplusStarter.h"
#include "controls/ThemeOpen.h"
#include "controls/UxThemeDLL.h"
#include "core/XOvo.h"
#include "module/ModuleInstance.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/owl/TBtnBitmap.h"
#include "platform/owl/TUIBorder.h"
#include "platform/owl/TUIFace.h"
#include "platform/user/input_api.h"
#include "platform/user/window_api.h"

namespace OvoControls {
namespace {

constexpr UINT_PTR kTipTimer = 1;
// Serves both as the delay before the tip and as the step in which its display time is counted.
constexpr UINT kTipPeriod = 500;
constexpr int kButtonType = 16;

// The theme state of a push button: later checks win.
int ThemeState(const OWL::TGlyphButton& b) {
    // The values are states of the theme's push-button part. A default button that is focused and
    // pushed passes through 5 and 2 and ends at 3; disabled overrides them all.
    int state = 1;
    if (b.IsSet(OWL::TGlyphButton::biDefault))
        state = 5;
    if (b.IsSet(OWL::TGlyphButton::biFocus))
        state = 2;
    if (b.IsSet(OWL::TGlyphButton::biPushed))
        state = 3;
    if (b.IsSet(OWL::TGlyphButton::biDisabled))
        state = 4;
    return state;
}

OWL::TRect Offset(const OWL::TRect& r, int d) {
    return OWL::TRect(r.left + d, r.top + d, r.right + d, r.bottom + d);
}

std::u16string WithoutAmpersands(std::u16string text) {
    // DrawText would otherwise take an ampersand as a mark to underline the next character.
    std::erase(text, u'&');
    return text;
}

// The font the caption is drawn in: the button's, the parent's, or a new one
// of the default GUI font (created, to be deleted by the caller).
// An embossed caption shows only where the 3D highlight stands out from the face (not in a
// high-contrast scheme that gives both one colour); otherwise a disabled caption is grey text.
bool ThreeDimensionalDrawing() {
    return GetSysColor(COLOR_3DHILIGHT) != GetSysColor(COLOR_BTNFACE);
}

HFONT CaptionFont(const OWL::TWindow& button, bool& created) {
    created = false;
    if (HFONT own = button.GetWindowFont())
        return own;
    if (HWND parent = button.GetParentH())
        if (auto font = reinterpret_cast<HFONT>(SendMessageW(parent, WM_GETFONT, 0, 0)))
            return font;
    LOGFONTW lf{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    HFONT font = CreateFontIndirectW(&lf);
    // Stays false for a borrowed font, which the caller must not delete, and also when creation
    // fails and null is returned.
    created = font != nullptr;
    return font;
}

} // namespace

// The second press of a double-click goes to EvLButtonUp. The first release has already given up
// the capture, so neither that press nor its release notifies the parent again.
DEFINE_RESPONSE_TABLE1(TBmpTxtButton, OWL::TGlyphButton)
EV_WM_MOUSEMOVE, EV_WM_LBUTTONDOWN, EV_WM_LBUTTONUP, EV_WM_KEYUP, EV_WM_KEYDOWN,
    ::OWL::entries::Mouse<TMyClass>(WM_LBUTTONDBLCLK, &TMyClass::EvLButtonUp), EV_WM_MOUSELEAVE, EV_WM_TIMER,
    EV_WM_THEMECHANGED, EV_WM_RBUTTONDOWN, EV_WM_MBUTTONDOWN,
    ::OWL::entries::Void<TMyClass>(WM_CANCELMODE, &TMyClass::EvCancelMode), EV_WM_KILLFOCUS,
    EV_MESSAGE(WM_ENABLE, EvEnable), END_RESPONSE_TABLE;

TBmpTxtButton::TBmpTxtButton(OWL::TWindow* parent, int id, LPCWSTR text, OWL::TModule* module)
    : OWL::TGlyphButton(parent, id, text, 0, 0, 0, 0, kButtonType, false, module) {}

TBmpTxtButton::TBmpTxtButton(OWL::TWindow* parent, FromResource, int resourceId, OWL::TModule* module)
    : OWL::TGlyphButton(parent, resourceId, kButtonType, module) {}

TBmpTxtButton::~TBmpTxtButton() {
    CloseTheme(mTheme);
}

void TBmpTxtButton::SetGlyphBitmap(int resourceId) {
    SetGlyph(new OWL::TBtnBitmap(Tarvik::ModuleInstance(), MAKEINTRESOURCEW(resourceId)), gtUp);
    // Before the window exists there is nothing to repaint, so the glyph may be set right after
    // construction.
    if (GetHandle() != nullptr)
        Invalidate(true);
}

void TBmpTxtButton::OpenTheme() {
    // The old handle is closed first, as this runs again on each theme change. mClassic then
    // follows from whether a new one was opened.
    CloseTheme(mTheme);
    if (PlatformThemes())
        mTheme = TryOpenTheme(GetHandle(), mThemeClass);
    mClassic = mTheme == nullptr;
}

void TBmpTxtButton::SetupWindow() {
    OpenTheme();
    // A window that is created again must not inherit hover, click or tip state from its
    // predecessor.
    mHot = mClicked = mFocusCue = mTipShown = mTrackingLeave = false;
    mTipElapsed = 0;
    ModifyStyle(0, kSetupStyleBits);
    OWL::TGlyphButton::SetupWindow();
}

void TBmpTxtButton::EvThemeChanged() {
    OpenTheme();
    Invalidate(true);
}

// Leaves mTipShown alone: after a key or a right or middle press closes a visible tip, the flag
// keeps EvMouseMove from starting another until the mouse leaves. EvLButtonDown and EvMouseLeave
// clear it themselves.
void TBmpTxtButton::EndTip() {
    KillTimer(mTipTimer);
    mTipPopup.reset();
}

void TBmpTxtButton::Unpress() {
    // Only the button's own capture is released, so that of another window survives. In toggle
    // mode 1 the pushed look is the button's lasting state and is kept.
    if (::GetCapture() == GetHandle())
        ReleaseCapture();
    if (mToggleMode != 1)
        Clear(biPushed);
}

void TBmpTxtButton::EnterHot() {
    mHot = true;
    // Hover goes through the focus handlers: LeaveHot calls EvKillFocus, which clears biFocus, the
    // flag ThemeState shows as state 2. The flag therefore follows the mouse as well as the
    // keyboard.
    OWL::TGlyphButton::EvSetFocus(nullptr);
    Invalidate(false);
}

void TBmpTxtButton::LeaveHot() {
    mHot = false;
    // A button in toggle mode 1 that is switched on must stay down when the mouse goes, so only a
    // plain button is raised.
    if (mToggleMode == 0 && Pressed())
        SendMessage(BM_SETSTATE, 0);
    EvKillFocus(nullptr);
    Invalidate(false);
}

void TBmpTxtButton::EvKillFocus(HWND) {
    Clear(biFocus);
    if (Pressed())
        Unpress();
    Invalidate(false);
}

void TBmpTxtButton::EvMouseMove(UINT modKeys, const OWL::TPoint& point) {
    if (!mTrackingLeave) {
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, GetHandle(), 0};
        TrackMouseEvent(&track);
        mTrackingLeave = true;
    }
    if (!mTipShown && !mTipText.IsEmpty()) {
        // After a click the tip and the hover tests stay off until EvMouseLeave clears mClicked;
        // moves go straight to the base class.
        if (mClicked) {
            OWL::TGlyphButton::EvMouseMove(modKeys, point);
            return;
        }
        // Each move restarts the countdown, so the first tick comes only after 500 ms without one.
        // Once the tip is up, mTipShown stops the restarts and the ticks run on to time its
        // display.
        mTipTimer = SetTimer(kTipTimer, kTipPeriod);
    }
    if (mClicked) {
        OWL::TGlyphButton::EvMouseMove(modKeys, point);
        return;
    }
    // Moves outside the client area arrive only while the mouse is captured, that is, when it is
    // dragged off a held button.
    const bool inside = GetClientRect().Contains(point);
    if (!mClassic) {
        if (inside && !mHot)
            EnterHot();
        else if (!inside && mHot)
            LeaveHot();
    } else if (inside && !mHot) {
        // The classic face looks the same hot or not, so nothing is repainted here.
        mHot = true;
    } else if (!inside && mHot) {
        mHot = false;
        if (Pressed())
            SendMessage(BM_SETSTATE, 0);
    }
}

void TBmpTxtButton::EvLButtonDown(UINT modKeys, const OWL::TPoint& point) {
    OWL::TGlyphButton::EvLButtonDown(modKeys, point);
    // Brings the release here even when it happens outside the button; EvLButtonUp relies on this.
    SetCapture();
    if (!mTipText.IsEmpty() && mTipShown) {
        EndTip();
        mTipShown = false;
    }
    mHot = true;
    Invalidate(false);
}

void TBmpTxtButton::EvLButtonUp(UINT, const OWL::TPoint& point) {
    // Without the capture, for instance after EvCancelMode took it away, a release neither toggles
    // nor notifies.
    if (::GetCapture() == GetHandle()) {
        // Toggle example: the first release finds mToggleOn 0, leaves the button down and sets 1;
        // the second finds 1, raises it and sets 0. The flip comes before NotifyClicked, so a
        // parent handler already reads the new ToggleOn.
        if (mToggleMode == 0 || mToggleOn == 1)
            SendMessage(BM_SETSTATE, 0);
        if (mToggleMode == 1)
            mToggleOn = mToggleOn ? 0 : 1;
        if (GetClientRect().Contains(point))
            NotifyClicked();
    }
    ReleaseCapture();
    mClicked = true;
    Invalidate(false);
}

void TBmpTxtButton::EvKeyUp(UINT key, UINT repeat, UINT flags) {
    OWL::TGlyphButton::EvKeyUp(key, repeat, flags);
    // When Tab moves the focus here, its release arrives at this button. The cue then lets the
    // themed face draw a focus rectangle, which a mouse hover alone does not.
    if (key == VK_TAB) {
        mFocusCue = true;
        Clear(biDefault);
    }
    Invalidate(false);
}

void TBmpTxtButton::EvKeyDown(UINT key, UINT repeat, UINT flags) {
    OWL::TGlyphButton::EvKeyDown(key, repeat, flags);
    if (!mTipText.IsEmpty())
        EndTip();
    Invalidate(false);
}

void TBmpTxtButton::EvRButtonDown(UINT, const OWL::TPoint&) {
    DefaultProcessing();
    if (!mTipText.IsEmpty())
        EndTip();
}

void TBmpTxtButton::EvMButtonDown(UINT, const OWL::TPoint&) {
    DefaultProcessing();
    if (!mTipText.IsEmpty())
        EndTip();
}

void TBmpTxtButton::EvCancelMode() {
    Unpress();
    Invalidate(false);
}

LRESULT TBmpTxtButton::EvEnable(WPARAM enabled, LPARAM) {
    if (enabled) {
        Clear(biDisabled);
    } else {
        // A button disabled in mid-press must let go of the capture and the pushed state first.
        Unpress();
        Set(biDisabled);
    }
    Invalidate(false);
    return 0;
}

void TBmpTxtButton::EvTimer(UINT_PTR id) {
    if (id != kTipTimer)
        return;
    // Only a plain button counts as pressed here, since one toggled on stays pushed and should
    // still show its tip.
    if ((mToggleMode == 0 && Pressed()) || mClicked) {
        EndTip();
        return;
    }
    if (mTipText.IsEmpty())
        return;
    // Counted from zero, the tick at 500 opens the pop-up, 5000 is not yet above mTipDuration, and
    // 5500 closes it: 5 seconds on show.
    mTipElapsed += kTipPeriod;
    if (mTipElapsed > mTipDuration) {
        KillTimer(mTipTimer);
        mTipElapsed = 0;
        mTipPopup.reset();
    } else if (!mTipShown) {
        mTipShown = true;
        POINT at{};
        GetCursorPos(&at);
        // With the cursor at (100, 200) the pop-up is placed at (97, 219), below the pointer.
        mTipPopup = std::make_unique<Ovo::Popup>(POINT{at.x - 3, at.y + 19}, this, mTipText);
    }
}

void TBmpTxtButton::EvMouseLeave() {
    if (!mTipText.IsEmpty()) {
        EndTip();
        mTipShown = false;
    }
    if (mHot)
        LeaveHot();
    // Leave tracking works once per request, so the next move must ask again.
    mTrackingLeave = false;
    mClicked = false;
}

void TBmpTxtButton::PaintFrame(OWL::TDC& dc, OWL::TRect& face) {
    // A themed button gets its border from DrawThemeBackground in PaintFace. In classic mode face
    // is narrowed to the inside of the border, so later steps do not paint over it.
    if (!mClassic)
        return;
    const OWL::TUIBorder border(face, Pressed() ? OWL::TUIBorder::ButtonDn : OWL::TUIBorder::ButtonUp);
    border.Paint(dc);
    face = border.GetClientRect();
}

void TBmpTxtButton::PaintDefaultRect(OWL::TDC& dc, OWL::TRect& face) {
    if (mClassic)
        OWL::TGlyphButton::PaintDefaultRect(dc, face);
}

void TBmpTxtButton::PaintFace(OWL::TDC& dc, const OWL::TRect& face) {
    if (mClassic) {
        PaintClassicFace(dc, face);
        return;
    }
    // Opens a handle for this paint alone and closes it at the end. If that fails, the button
    // stays classic until OpenTheme runs again.
    HTHEME theme = TryOpenTheme(GetHandle(), mThemeClass);
    if (theme == nullptr) {
        mClassic = true;
        PaintClassicFace(dc, face);
        return;
    }
    mPaintedState = ThemeState(*this);
    try {
        // The background goes first because a themed button may leave parts such as its corners
        // see-through. The brush comes from the parent and is not deleted here.
        if (!mParentBrushBackground) {
            OvoLinkingUtils::UxThemeDLL::DrawThemeParentBackground(GetHandle(), dc, &face);
        } else {
            auto brush = reinterpret_cast<HBRUSH>(SendMessageW(GetParentH(), WM_CTLCOLORBTN,
                                                               reinterpret_cast<WPARAM>(dc.GetHDC()),
                                                               reinterpret_cast<LPARAM>(GetHandle())));
            dc.FillRect(face, brush);
        }
        OvoLinkingUtils::UxThemeDLL::DrawThemeBackground(theme, dc, BP_PUSHBUTTON, mPaintedState, &face);
    } catch (const std::exception&) { // the entries went away: the face stays plain
    }
    DrawGlyphAndCaption(dc, face, true);
    CloseTheme(theme);
}

void TBmpTxtButton::PaintClassicFace(OWL::TDC& dc, const OWL::TRect& face) {
    dc.FillRect(face, GetSysColorBrush(COLOR_3DFACE));
    DrawGlyphAndCaption(dc, face, false);
    if (IsSet(biFocus))
        PaintFocusRect(dc, face);
}

void TBmpTxtButton::PaintFocusRect(OWL::TDC& dc, const OWL::TRect& face) {
    const int inset = mClassic ? 2 : 3;
    dc.DrawFocusRect(
        OWL::TRect(face.left + inset, face.top + inset, face.right - inset, face.bottom - inset));
    // Uses up the cue: a themed face shows the rectangle for one paint after Tab, while a classic
    // one draws it whenever biFocus is set.
    mFocusCue = false;
}

void TBmpTxtButton::DrawGlyphAndCaption(OWL::TDC& dc, const OWL::TRect& face, bool themed) {
    const bool disabled = IsSet(biDisabled);
    // Image 1 is for pressed, 2 for disabled and 0 for the rest; a button without the matching
    // flag falls back to 0.
    const int cel = Pressed() && IsSet(biGlyphSelected) ? 1 : disabled && IsSet(biGlyphDisabled) ? 2 : 0;
    const OWL::TSize glyph = IsSet(biShowGlyph) ? GetCelSize() : OWL::TSize(0, 0);
    const std::u16string text =
        IsSet(biShowText) ? WithoutAmpersands(GetWindowTextString()) : std::u16string();
    bool created = false;
    HFONT font = text.empty() ? nullptr : CaptionFont(*this, created);
    HGDIOBJ oldFont = font ? ::SelectObject(dc, font) : nullptr;
    // DT_CALCRECT needs the wrapping width beforehand: the face less the glyph. The font must
    // already be selected, or the size would be that of another one.
    OWL::TRect measured(0, 0, face.Width() - glyph.cx, 0x7FFF);
    if (!text.empty())
        dc.DrawText(text.c_str(), -1, measured, DT_CALCRECT | DT_WORDBREAK);
    const OWL::TSize textSize = text.empty() ? OWL::TSize(0, 0) : measured.Size();
    OWL::TRect textRect, glyphRect;
    LayoutTextGlyph(face, textSize, glyph, textRect, glyphRect);
    // Text taller than its laid-out rectangle is centred on the face instead and may stick out
    // evenly. For a face from 0 to 22 and a height of 25, top is 11 - 13 = -2 and bottom is 23.
    if (themed && textRect.Height() < textSize.cy) {
        const int h = textSize.cy;
        textRect.top = (face.top + face.bottom) / 2 - static_cast<int>(std::floor(h * 0.5 + 0.5));
        textRect.bottom = textRect.top + h;
    }
    // The classic press moves the contents by one pixel; a separate pressed image is drawn in
    // place.
    if (!themed && Pressed()) {
        if (cel != 1)
            glyphRect = Offset(glyphRect, 1);
        textRect = Offset(textRect, 1);
    }
    if (OWL::TBitmap* bitmap = glyph.cx > 0 ? GetGlyph(cel) : nullptr) {
        if (!disabled) {
            HDC memory = CreateCompatibleDC(dc);
            HBITMAP copy = CreateCompatibleBitmap(dc, glyph.cx, glyph.cy);
            HGDIOBJ oldCopy = ::SelectObject(memory, copy);
            HDC source = CreateCompatibleDC(dc);
            HGDIOBJ oldSource = ::SelectObject(source, bitmap->GetHandle());
            // The glyph is copied so that its top left pixel can be read as the transparent
            // colour; pixels of that colour are left out below.
            BitBlt(memory, 0, 0, glyph.cx, glyph.cy, source, 0, 0, SRCCOPY);
            ::SelectObject(source, oldSource);
            DeleteDC(source);
            TransparentBlt(dc, glyphRect.left, glyphRect.top, glyph.cx, glyph.cy, memory, 0, 0, glyph.cx,
                           glyph.cy, ::GetPixel(memory, 0, 0));
            ::SelectObject(memory, oldCopy);
            // GDI does not delete a bitmap that is still selected into a device context, hence the
            // restore before this.
            DeleteObject(copy);
            DeleteDC(memory);
        } else {
            DrawDisabledGlyph(dc, *bitmap, glyphRect);
        }
    }
    if (!text.empty()) {
        if (disabled && ThreeDimensionalDrawing()) {
            const OWL::TUIFace caption(textRect, text, OWL::TColor::None,
                                       DT_CENTER | DT_VCENTER | DT_WORDBREAK);
            caption.Paint(dc, OWL::TUIFace::Disabled, OWL::TColor::Sys3dHilight);
        } else {
            dc.SetBkMode(TRANSPARENT);
            dc.SetTextColor(OWL::TColor::SysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
            // DrawText centres vertically only with DT_SINGLELINE, so the height of the text on
            // the face is decided by textRect.
            dc.DrawText(text.c_str(), -1, textRect, DT_CENTER | DT_VCENTER | DT_WORDBREAK);
        }
    }
    if (themed && IsSet(biFocus) && mFocusCue)
        PaintFocusRect(dc, face);
    // The old font goes back first, because a font must not be deleted while selected.
    if (font) {
        ::SelectObject(dc, oldFont);
        if (created)
            DeleteObject(font);
    }
}

void TBmpTxtButton::DrawDisabledGlyph(OWL::TDC& dc, OWL::TBitmap& glyph, const OWL::TRect& at) {
    // GDI+ must be running before the first of its objects is made.
    EnsureGdiplusStarted();
    std::unique_ptr<Gdiplus::Bitmap> image(Gdiplus::Bitmap::FromHBITMAP(glyph.GetHandle(), nullptr));
    if (image->GetLastStatus() != Gdiplus::Ok)
        return;
    Gdiplus::ImageAttributes attributes;
    if (image->GetPixelFormat() != Gdiplus::PixelFormat32bppPARGB) {
        const Gdiplus::ColorMap grey{Gdiplus::Color(0xFFC0C0C0), Gdiplus::Color(0x00000000)};
        attributes.SetRemapTable(1, &grey);
    }
    // The weights come to about 0.223 for wRG and 0.246 for wB. Red and green each become 0.223
    // times the sum of the three channels plus 0.4, and blue uses 0.246, so greys turn slightly
    // blue. Black ends at 0.4 in each channel (102 of 255), and white passes 1 and is clipped;
    // alpha is unchanged.
    const double pi = std::acos(-1.0);
    const auto wRG = static_cast<Gdiplus::REAL>(0.4 * std::cos(pi / 4) * std::cos(38 * pi / 180));
    const auto wB = static_cast<Gdiplus::REAL>(0.4 * std::sin(38 * pi / 180));
    const Gdiplus::ColorMatrix pale{{{wRG, wRG, wB, 0, 0},
                                     {wRG, wRG, wB, 0, 0},
                                     {wRG, wRG, wB, 0, 0},
                                     {0, 0, 0, 1, 0},
                                     {0.4f, 0.4f, 0.4f, 0, 1}}};
    attributes.SetColorMatrix(&pale);
    Gdiplus::Graphics graphics(dc);
    const int w = static_cast<int>(image->GetWidth()), h = static_cast<int>(image->GetHeight());
    // Only the top left corner of at is used; the glyph is drawn at its own pixel size.
    graphics.DrawImage(image.get(), Gdiplus::Rect{at.left, at.top, w, h}, 0, 0, w, h, Gdiplus::UnitPixel,
                       &attributes);
}

} // namespace OvoControls
