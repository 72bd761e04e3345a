/*
 * Draws buttons with an image, a text or both, on a theme background when a theme is open and with
 * the base class's border otherwise. The constructors share Initialise; the image is loaded later,
 * once the gadget has a window to name the module. Mouse handlers only change bits in mLook and
 * invalidate, and ThemeState turns those bits and the button state into the theme's state number
 * at paint time. Command enabling runs through an enabler object that writes the answer back into
 * the gadget.
 */
#include "controls/UxSizableButtonGadget.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "controls/GdiPlusBitmap.h"
#include "controls/GdiplusStarter.h"
#include "controls/ThemeOpen.h"
#include "controls/UxThemeDLL.h"
#include "module/HostServices.h"
#include "platform/owl/TClientDC.h"
#include "platform/owl/TGadgetWindow.h"
#include "platform/owl/TModule.h"
#include "platform/owl/TXOwl.h"

using OvoLinkingUtils::UxThemeDLL;

namespace {

constexpr int kGap = 2;
// Alpha 0x14 is 20 of 255, about 8 percent, so the themed face stays visible beneath.
constexpr Gdiplus::ARGB kPressedOverlay = 0x14007ED2;

LPCWSTR ClassList(int choice) {
    return choice == UxSizableButtonGadget::kButtonClass ? u"BUTTON" : u"TOOLBAR";
}

// Null without a host application, or when the host supplies no window.
HWND HostMainWindow() {
    IHostApplication* application = Tarvik::GetHostApplication();
    HWND main = nullptr;
    if (application != nullptr)
        application->GetMainWindow(&main);
    return main;
}

// Each output channel s_c x (R + G + B) + 0.4, alpha kept: s = 0.4 x (cos 38
// cos 45, cos 38 sin 45, sin 38) degrees.
const Gdiplus::ColorMatrix& DisabledMatrix() {
    // Rows are inputs and columns outputs; row 4 is the constant added. Black becomes 0.4 in each
    // channel, a mid grey, while white exceeds 1 in each (3 x 0.223 + 0.4 = 1.07 for red) and is
    // clamped to white.
    static const Gdiplus::ColorMatrix m = [] {
        const double a = 0.6632251157578453, b = 0.7853981633974483;
        const float s[3] = {static_cast<float>(0.4 * std::cos(a) * std::cos(b)),
                            static_cast<float>(0.4 * std::cos(a) * std::sin(b)),
                            static_cast<float>(0.4 * std::sin(a))};
        Gdiplus::ColorMatrix out{};
        for (int in = 0; in < 3; ++in)
            for (int c = 0; c < 3; ++c)
                out.m[in][c] = s[c];
        out.m[3][3] = 1;
        for (int c = 0; c < 3; ++c)
            out.m[4][c] = 0.4f;
        return out;
    }();
    return m;
}

// The image of a PNG resource (copied into a premultiplied bitmap), else of a
// bitmap resource; null when neither loads.
std::unique_ptr<Gdiplus::Image> LoadGlyph(int id, HINSTANCE module) {
    // Resource id 0 stands for a gadget without a glyph.
    if (id == 0)
        return nullptr;
    if (Gdiplus::Bitmap* png = LoadPngScaled(static_cast<WORD>(id), module))
        return std::unique_ptr<Gdiplus::Image>(png);
    std::unique_ptr<Gdiplus::Bitmap> bitmap(LoadGdiplusBitmapFromResource(static_cast<WORD>(id), module));
    // A bitmap object can exist although its loading failed, so its status is checked as well as
    // the pointer.
    if (!bitmap || bitmap->GetLastStatus() != Gdiplus::Ok)
        return nullptr;
    return bitmap;
}

} // namespace

UxSizableButtonGadget::UxSizableButtonGadget(int id, int glyphResourceId, TType type, TState state)
    : OWL::TButtonTextGadget(id, glyphResourceId, sBitmap, type, true, state, false, 4),
      mThemeClass(kButtonClass) {
    Initialise();
}

UxSizableButtonGadget::UxSizableButtonGadget(TextKind, int id, int glyphResourceId, TType type)
    : OWL::TButtonTextGadget(id, glyphResourceId, sBitmap, type, true, Up, false, 0),
      mThemeClass(kButtonClass) {
    Initialise();
    mFlags = 8;
}

UxSizableButtonGadget::UxSizableButtonGadget(int id, TStyle style, TType type, bool enabled, TState state,
                                             bool shared, UINT numChars, int themeClass,
                                             std::unique_ptr<Gdiplus::Image> image)
    : OWL::TButtonTextGadget(id, 0, style, type, enabled, state, shared, numChars), mThemeClass(themeClass),
      mImage0(std::move(image)) {
    Initialise();
}

UxSizableButtonGadget::~UxSizableButtonGadget() {
    CloseTheme(mTheme);
}

// GDI+ has to be running before images are loaded or drawn. The gadget has no window of its own
// yet, so the theme is opened for the host's main window; if that is not possible, Created tries
// again with the gadget window.
void UxSizableButtonGadget::Initialise() {
    EnsureGdiplusStarted();
    if (const HWND main = HostMainWindow(); main != nullptr && PlatformThemes())
        OpenTheme(main);
    UpdateImageSize();
}

// Does nothing while a theme is open, so a caller that wants a fresh one must close the old one
// first.
void UxSizableButtonGadget::OpenTheme(HWND window) {
    if (mTheme == nullptr)
        mTheme = TryOpenTheme(window, ClassList(mThemeClass));
}

// Does nothing once there is an image, so one passed to the constructor is never replaced by the
// resource. After a failed load mImage0 is still null, and the next measuring or painting tries
// again.
void UxSizableButtonGadget::EnsureImage() {
    if (mImage0 || mWindow == nullptr)
        return;
    OWL::TModule* module = mWindow->GetModule();
    mImage0 = LoadGlyph(mGlyphResourceId, module ? module->GetHandle() : nullptr);
    UpdateImageSize();
}

// The size comes from the first image alone; the second, shown while the button is down, is drawn
// at this size too.
void UxSizableButtonGadget::UpdateImageSize() {
    mImageSize = mImage0
                     ? SIZE{static_cast<LONG>(mImage0->GetWidth()), static_cast<LONG>(mImage0->GetHeight())}
                     : SIZE{0, 0};
}

void UxSizableButtonGadget::SetLook(UINT bits, bool on) {
    mLook = on ? mLook | bits : mLook & ~bits;
}

void UxSizableButtonGadget::GetImageDesiredSize(OWL::TSize& size) {
    OWL::TButtonTextGadget::GetDesiredSize(size);
    if (mShrinkWrapWidth)
        size.cx += mImageSize.cx;
    if (mShrinkWrapHeight)
        size.cy += mImageSize.cy;
}

// Adds the room for the text to the size of the rest, each direction only if it is shrink-wrapped.
// With 24 x 24 so far, a text of 50 x 13 and a frame of 6 x 6, text at the side gives 74 x max(24,
// 19) = 74 x 24, and text above or below gives max(24, 56) x 37 = 56 x 37.
void UxSizableButtonGadget::GetDesiredSize(OWL::TSize& size) {
    // A hidden gadget takes no room in the window's layout.
    if (!mVisible) {
        size = OWL::TSize(0, 0);
        return;
    }
    // Needed before the measuring, because mImageSize is zero until the image is loaded.
    EnsureImage();
    if (mStyle & sBitmap)
        GetImageDesiredSize(size);
    else
        OWL::TButtonTextGadget::GetDesiredSize(size);
    if (!(mStyle & sText))
        return;
    const OWL::TSize text = GetTextSize();
    const OWL::TSize frame = FrameSize();
    const LONG bw = frame.cx, bh = frame.cy;
    if (mLayout == lTextLeft || mLayout == lTextRight) {
        if (mShrinkWrapWidth)
            size.cx += text.cx;
        if (mShrinkWrapHeight)
            size.cy = std::max(size.cy, text.cy + bh);
    } else {
        if (mShrinkWrapWidth)
            size.cx = std::max(size.cx, text.cx + bw);
        if (mShrinkWrapHeight)
            size.cy += text.cy;
    }
}

void UxSizableButtonGadget::SetBounds(const OWL::TRect& bounds) {
    OWL::TButtonTextGadget::SetBounds(bounds);
    const OWL::TRect inner = GetInnerRect();
    // Centres the image: an inner width of 24 and an image of 16 leave 4 on the left. PaintFace
    // falls back on this point when it gets an empty rectangle.
    mImageOrigin = OWL::TPoint(inner.left + (inner.Width() - mImageSize.cx) / 2,
                               inner.top + (inner.Height() - mImageSize.cy) / 2);
}

// Splits the inner rectangle between text and image; with only one of them, that one gets it all
// and the other rectangle is left as passed in.
void UxSizableButtonGadget::Layout(const OWL::TRect& inner, OWL::TRect& text, OWL::TRect& image) {
    const bool bitmap = (mStyle & sBitmap) != 0, withText = (mStyle & sText) != 0;
    if (bitmap && !withText) {
        image = inner;
        return;
    }
    if (withText && !bitmap) {
        text = inner;
        return;
    }
    const OWL::TSize t = GetTextSize();
    const LONG iw = mImageSize.cx;
    const LONG L = inner.left, T = inner.top, R = inner.right, B = inner.bottom;
    switch (mLayout) {
    case lTextLeft:
        // With an inner width of 100 and a text of 40, the text takes 0 to 40 and the image 42 to
        // 100.
        text = OWL::TRect(L, T, L + t.cx, B);
        image = OWL::TRect(L + t.cx + kGap, T, R, B);
        break;
    case lTextTop:
        text = OWL::TRect(L, T, R, T + t.cy);
        image = OWL::TRect(L, T + t.cy + kGap, R, B + kGap);
        break;
    case lTextRight:
        // Here the image sets the split: one 16 wide puts the text at 18.
        text = OWL::TRect(L + iw + kGap, T, R, B);
        image = OWL::TRect(L, T, L + iw, B);
        break;
    default:
        // Text at the bottom, without a gap: a height of 40 and a text of 13 give the image 0 to
        // 27 and the text 27 to 40.
        text = OWL::TRect(L, B - t.cy, R, B);
        image = OWL::TRect(L, T, R, B - t.cy);
        break;
    }
}

void UxSizableButtonGadget::CommandEnable() {
    if (mWindow == nullptr || mWindow->GetHandle() == nullptr)
        return;
    // The enabler can live on the stack because SendMessage returns only after the message has
    // been handled. A handler calls its Enable, SetText or SetCheck, which change this gadget.
    UxSizableButtonGadgetEnabler enabler(mWindow->GetHandle(), *this);
    mWindow->SendMessage(OWL::WM_COMMAND_ENABLE, 0, reinterpret_cast<LPARAM>(&enabler));
}

void UxSizableButtonGadget::SysColorChange() {
    OWL::TButtonTextGadget::SysColorChange();
    try {
        if (!UxThemeDLL::IsAppThemed() || !UxThemeDLL::IsThemeActive())
            return;
    } catch (const OWL::TXOwl&) {
        return;
    }
    // OpenTheme ignores the call while a handle is held, so the old theme is closed first.
    CloseTheme(mTheme);
    if (mWindow != nullptr)
        OpenTheme(mWindow->GetHandle());
}

void UxSizableButtonGadget::Created() {
    OWL::TButtonTextGadget::Created();
    // Covers the case where Initialise found no main window or could not open a theme for it.
    if (mTheme == nullptr && mWindow != nullptr && PlatformThemes())
        OpenTheme(mWindow->GetHandle());
}

// Returns 4 disabled, 3 down or pressed, 2 hot, 1 normal; the first that applies wins. It also
// updates mLook: a disabled button loses its hot bit here, because MouseLeave does not clear it
// while the button is disabled and it would otherwise be hot again when enabled.
int UxSizableButtonGadget::ThemeState() {
    SetLook(kDisabled, !mEnabled);
    if (!mEnabled)
        SetLook(kHot, false);
    if (!mEnabled)
        return 4;
    if (mState == Down || (mLook & kPressed))
        return 3;
    return (mLook & kHot) ? 2 : 1;
}

// Down or pressed, and enabled: a faint blue over the rectangle inset by 2.
void UxSizableButtonGadget::PaintPressedOverlay(OWL::TDC& dc, const OWL::TRect& rect) {
    if ((mState != Down && !(mLook & kPressed)) || !mEnabled)
        return;
    Gdiplus::Graphics g(dc.GetHDC());
    Gdiplus::SolidBrush overlay{Gdiplus::Color(kPressedOverlay)};
    // A button of 30 x 24 gets an overlay of 26 x 20 starting at (2, 2).
    g.FillRectangle(&overlay, rect.left + 2, rect.top + 2, rect.Width() - 4, rect.Height() - 4);
}

void UxSizableButtonGadget::PaintThemedBackground(OWL::TDC& dc, const OWL::TRect& rect) {
    const int state = ThemeState();
    // The parent's background goes first, since a theme part may be partly transparent and would
    // otherwise show old pixels.
    UxThemeDLL::DrawThemeParentBackground(mWindow ? mWindow->GetHandle() : nullptr, dc, &rect);
    UxThemeDLL::DrawThemeBackground(mTheme, dc, 1, state, &rect);
    PaintPressedOverlay(dc, rect);
}

void UxSizableButtonGadget::PaintBorder(OWL::TDC& dc) {
    if (mTheme != nullptr)
        PaintThemedBackground(dc, OWL::TRect(0, 0, mBounds.Width(), mBounds.Height()));
    else
        OWL::TButtonTextGadget::PaintBorder(dc);
}

void UxSizableButtonGadget::Paint(OWL::TDC& dc) {
    if (!mVisible)
        return;
    // Comes before Layout, which uses the image width to place a text on the right. The background
    // follows before text and face because it covers the whole gadget.
    EnsureImage();
    PaintBorder(dc);
    OWL::TRect text, image;
    Layout(GetInnerRect(), text, image);
    if (mStyle & sText)
        PaintText(dc, text);
    if (mStyle & sBitmap)
        PaintFace(dc, image);
}

void UxSizableButtonGadget::PaintFace(OWL::TDC& dc, const OWL::TRect& rect) {
    if (!mImage0 || mState == Indeterminate)
        return;
    // The second image is optional; without one the first also serves the down state.
    Gdiplus::Image* image = mImage1 && mState == Down ? mImage1.get() : mImage0.get();
    // The image stands in the middle of its part of the button (beside a text, its own part).
    OWL::TPoint at = mImageOrigin;
    if (rect.Width() > 0 && rect.Height() > 0)
        at = OWL::TPoint(rect.left + (rect.Width() - mImageSize.cx) / 2,
                         rect.top + (rect.Height() - mImageSize.cy) / 2);
    // The face moves one pixel right and down only when all three conditions hold; a disabled
    // button stays in place.
    const bool flatOffset = mState == Down && (OWL::TGadgetWindow::GetFlatStyle() & 1) && mOffsetWhenPressed;
    if (mEnabled && flatOffset)
        at = at.Offset(1, 1);
    Gdiplus::ImageAttributes attributes;
    // Turns the opaque grey C0C0C0 into transparency for bitmaps that use it as their background.
    // Premultiplied images, such as the loaded PNGs, carry their own alpha and keep that grey.
    if (image->GetPixelFormat() != Gdiplus::PixelFormat32bppPARGB) {
        const Gdiplus::ColorMap grey{Gdiplus::Color(0xFFC0C0C0), Gdiplus::Color(0x00000000)};
        attributes.SetRemapTable(1, &grey, Gdiplus::ColorAdjustTypeBitmap);
    }
    if (!mEnabled)
        attributes.SetColorMatrix(&DisabledMatrix(), Gdiplus::ColorMatrixFlagsDefault,
                                  Gdiplus::ColorAdjustTypeBitmap);
    Gdiplus::Graphics g(dc.GetHDC());
    // Source and destination have the same pixel size, so the image is not scaled, whatever
    // resolution it declares.
    g.DrawImage(image, Gdiplus::Rect{at.x, at.y, mImageSize.cx, mImageSize.cy}, 0, 0, mImageSize.cx,
                mImageSize.cy, Gdiplus::UnitPixel, &attributes);
}

// Font, background mode and text colour are put back before returning, so the context is left as
// it was found. An indeterminate button shows no text, just as PaintFace shows no image.
void UxSizableButtonGadget::PaintText(OWL::TDC& dc, const OWL::TRect& rect) {
    if (mState == Indeterminate)
        return;
    HGDIOBJ old = SelectObject(dc, GetFont());
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const UINT align = mAlign == Left ? DT_LEFT : mAlign == Right ? DT_RIGHT : DT_CENTER;
    const UINT format = DT_SINGLELINE | DT_NOCLIP | DT_END_ELLIPSIS | DT_VCENTER | align;
    OWL::TRect r = rect;
    if (mEnabled) {
        const COLORREF old = ::SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        dc.DrawText(mText.c_str(), -1, r, format);
        ::SetTextColor(dc, old);
    } else { // etched: highlight one pixel down-right, then shadow
        const COLORREF old = ::SetTextColor(dc, GetSysColor(COLOR_3DHILIGHT));
        OWL::TRect below(r.left + 1, r.top + 1, r.right + 1, r.bottom + 1);
        dc.DrawText(mText.c_str(), -1, below, format);
        ::SetTextColor(dc, GetSysColor(COLOR_3DSHADOW));
        // Drawn second so that the shadow text lies over the highlight and only the highlight's
        // lower right edge shows.
        dc.DrawText(mText.c_str(), -1, r, format);
        ::SetTextColor(dc, old);
    }
    dc.SetBkMode(oldMode);
    SelectObject(dc, old);
}

// The gadget takes the new image and the caller gets the old one to keep or drop. Index 0 is the
// normal image, any other the one for the down state. Setting image 0 to null makes EnsureImage
// load the glyph resource again at the next measuring or painting.
std::unique_ptr<Gdiplus::Image> UxSizableButtonGadget::SetImage(int which,
                                                                std::unique_ptr<Gdiplus::Image> image) {
    std::unique_ptr<Gdiplus::Image> previous;
    if (which == 0) {
        previous = std::exchange(mImage0, std::move(image));
        UpdateImageSize();
    } else {
        previous = std::exchange(mImage1, std::move(image));
    }
    if (mWindow != nullptr && mWindow->GetHandle() != nullptr && (mStyle & sBitmap)) {
        OWL::TClientDC dc(mWindow->GetHandle());
        // Layout and PaintFace work relative to the gadget, so the window context's origin is
        // moved to its corner, as (0, 0) is expected there.
        dc.SetViewportOrg(OWL::TPoint(mBounds.left, mBounds.top));
        OWL::TRect text, imageRect;
        Layout(GetInnerRect(), text, imageRect);
        PaintFace(dc, imageRect);
    }
    return previous;
}

void UxSizableButtonGadget::MouseEnter(UINT modKeys, const OWL::TPoint& point) {
    OWL::TButtonTextGadget::MouseEnter(modKeys, point);
    // A disabled button does not turn hot. UxGadgetWindow calls this on every move over the
    // gadget, so the hot bit also returns with the first move after a click.
    if (mEnabled) {
        SetLook(kHot, true);
        Invalidate();
    }
}

void UxSizableButtonGadget::MouseLeave(UINT modKeys, const OWL::TPoint& point) {
    OWL::TButtonTextGadget::MouseLeave(modKeys, point);
    if (mEnabled) {
        SetLook(kHot, false);
        Invalidate();
    }
}

void UxSizableButtonGadget::LButtonDown(UINT modKeys, const OWL::TPoint& point) {
    OWL::TButtonTextGadget::LButtonDown(modKeys, point);
    // Pressed replaces hot, and LButtonUp clears only the pressed bit, so a released button looks
    // normal until MouseEnter is called again. On a disabled button the pressed bit has no visible
    // effect, as the painting tests mEnabled first.
    SetLook(kHot, false);
    SetLook(kPressed, true);
    Invalidate();
}

void UxSizableButtonGadget::LButtonUp(UINT modKeys, const OWL::TPoint& point) {
    OWL::TButtonTextGadget::LButtonUp(modKeys, point);
    SetLook(kPressed, false);
    Invalidate();
}

// Keeps a reference to the gadget, which must therefore outlive the enabler; the gadget's id
// serves as the command id.
UxSizableButtonGadgetEnabler::UxSizableButtonGadgetEnabler(HWND receiver, UxSizableButtonGadget& gadget)
    : OWL::TCommandEnabler(static_cast<UINT>(gadget.GetId()), receiver), mGadget(gadget) {}

void UxSizableButtonGadgetEnabler::Enable(bool enable) {
    OWL::TCommandEnabler::Enable(enable);
    mGadget.SetEnabled(enable);
}

void UxSizableButtonGadgetEnabler::SetText(LPCWSTR text) {
    OWL::TCommandEnabler::SetText(text);
    // Flag 16 keeps the gadget's text from being changed by command handlers, and a gadget without
    // the text style has none to change.
    if ((mGadget.GetFlags() & 16) != 0 || !(mGadget.GetStyle() & OWL::TButtonTextGadget::sText))
        return;
    const std::u16string value = text ? text : u"";
    // Enabling may run often, so an unchanged text is not set again. A null text counts as empty.
    if (value != mGadget.GetText())
        mGadget.SetText(value);
}

void UxSizableButtonGadgetEnabler::SetCheck(int state) {
    OWL::TCommandEnabler::SetCheck(state);
    // The check state is used directly as the button state, unless the gadget ignores checks.
    if (!mGadget.IgnoresCheck())
        mGadget.SetButtonState(static_cast<OWL::TButtonGadget::TState>(state));
}

// Unlike the base version it does not draw the parent's background first, and without a window it
// paints nothing, not even the pressed overlay.
void UxCustomButtonGadget::PaintThemedBackground(OWL::TDC& dc, const OWL::TRect& rect) {
    if (mWindow == nullptr)
        return;
    const int state = ThemeState();
    UxThemeDLL::DrawThemeBackground(mTheme, dc, 1, state, &rect);
    PaintPressedOverlay(dc, rect);
}
