/*
 * Draws a strip that shows either its own text, wrapped over several lines, or the progress of a
 * running operation with a bar and a Cancel button. The progress depth decides which of the two is
 * painted. New text is only stored and invalidated; it is measured when a height is asked for or
 * at the next paint, and that layout is cached by width. The paint compares the height the text
 * needs with the one the strip has and calls the owner back if they differ.
 */
#include "host/desktop/StatusLine.h"

#include <algorithm>
#include <utility>

#include "platform/gdi/gdi.h"
#include "platform/user/button.h"
#include "platform/user/user.h"

namespace Vantrel {

namespace {

constexpr int kButtonWidth = 70, kBarWidth = 180, kStatusGap = 8, kTextMargin = 8;
constexpr WORD kCancelId = 1;

} // namespace

StatusLine::StatusLine(HWND parent) {
    Create(u"VantrelStatusLine", 0, u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 100, kHeight}, parent,
           COLOR_BTNFACE);
    mCancel = CreateWindowExW(0, u"Button", u"Cancel", WS_CHILD | BS_PUSHBUTTON, 0, 0, kButtonWidth,
                              kHeight - 4, Handle(),
                              reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kCancelId)), nullptr, nullptr);
}

void StatusLine::SetText(std::u16string text) {
    if (text == mText)
        return;
    // Width -1 matches no real width, so the next LinesAt measures afresh; the height is compared
    // in the next paint, so several texts set between two paints cost one layout.
    mText = std::move(text);
    mLaidOutWidth = -1;
    mHeightToCheck = true;
    InvalidateRect(Handle(), nullptr, FALSE);
}

int StatusLine::LinesAt(int width, int* lineHeight) const {
    if (width == mLaidOutWidth) {
        *lineHeight = mLaidOutLineHeight;
        return mLaidOutLines;
    }
    ++mLayouts;
    HDC dc = GetDC(Handle());
    HGDIOBJ old = SelectObject(dc, UiFont());
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    *lineHeight = std::max<int>(1, metrics.tmHeight);
    // The width is kept at 1 or more, since a narrow window would otherwise give an empty or
    // inverted rectangle to wrap in.
    RECT text{0, 0, std::max(1, width - 2 * kTextMargin), 0};
    if (!mText.empty())
        DrawTextW(dc, mText.c_str(), static_cast<int>(mText.size()), &text,
                  DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(Handle(), dc);
    mLaidOutWidth = width;
    mLaidOutLineHeight = *lineHeight;
    // Rounds up to whole lines: a measured height of 33 with lines of 16 gives (33 + 15) / 16 = 3.
    // Empty text leaves the height 0 and still counts as one line.
    mLaidOutLines = std::clamp<int>((text.bottom - text.top + *lineHeight - 1) / *lineHeight, 1, kMostLines);
    return mLaidOutLines;
}

int StatusLine::HeightAt(int width) const {
    int lineHeight = 0;
    const int lines = LinesAt(width, &lineHeight);
    // kHeight already holds the first line and its margins, so only further lines add to it: three
    // lines of 16 give 22 + 2 * 16 = 54.
    return lines == 1 ? kHeight : kHeight + (lines - 1) * lineHeight;
}

void StatusLine::BeginProgress(std::u16string text) {
    // Only the outermost begin resets the cancel flag and the percentage; a nested one replaces
    // the text and keeps a cancel already made. The button is placed here because WM_SIZE moves it
    // only while progress shows.
    if (mDepth++ == 0) {
        mCancelled = false;
        mPercent = 0;
        const RECT button = ButtonRect();
        MoveWindow(mCancel, button.left, button.top, button.right - button.left, button.bottom - button.top,
                   TRUE);
        ShowWindow(mCancel, SW_SHOW);
    }
    mProgressText = std::move(text);
    InvalidateRect(Handle(), nullptr, FALSE);
}

void StatusLine::SetProgressText(std::u16string text) {
    mProgressText = std::move(text);
    InvalidateRect(Handle(), nullptr, FALSE);
}

void StatusLine::SetProgress(long percent) {
    percent = std::clamp(percent, 0L, 100L);
    if (percent == mPercent)
        return;
    mPercent = percent;
    const RECT bar = BarRect();
    InvalidateRect(Handle(), &bar, FALSE);
}

void StatusLine::EndProgress() {
    // An end without a begin is ignored, and a nested end leaves the latest text standing. The
    // cancel flag is not cleared here, so it can still be read until the next outermost begin.
    if (mDepth == 0 || --mDepth > 0)
        return;
    ShowWindow(mCancel, SW_HIDE);
    mProgressText.clear();
    InvalidateRect(Handle(), nullptr, FALSE);
}

RECT StatusLine::ButtonRect() const {
    RECT all{};
    GetClientRect(Handle(), &all);
    // Measured from the right edge: in a client 800 wide the button spans 722 to 792, and the bar,
    // placed from it, 534 to 714.
    return RECT{all.right - kStatusGap - kButtonWidth, all.top + 2, all.right - kStatusGap, all.bottom - 1};
}

RECT StatusLine::BarRect() const {
    const RECT button = ButtonRect();
    return RECT{button.left - kStatusGap - kBarWidth, button.top + 3, button.left - kStatusGap,
                button.bottom - 3};
}

LRESULT StatusLine::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // The paint fills the whole client area itself, so erasing first would only add flicker.
    if (message == WM_ERASEBKGND)
        return 1;
    if (message == WM_COMMAND && LOWORD(wParam) == kCancelId) {
        CancelProgress();
        return 0;
    }
    if (message == WM_SIZE && ProgressShown()) {
        const RECT button = ButtonRect();
        MoveWindow(mCancel, button.left, button.top, button.right - button.left, button.bottom - button.top,
                   TRUE);
    }
    if (message != WM_PAINT)
        return Default(message, wParam, lParam);
    // Done before BeginPaint, as the callback may resize the strip; the client rectangle is read
    // again afterwards. The flag is cleared before the call, so a paint that arrives during it
    // does not call back again.
    if (std::exchange(mHeightToCheck, false) && mHeightChanged) {
        RECT now{};
        GetClientRect(Handle(), &now);
        if (HeightAt(now.right) != now.bottom - now.top)
            mHeightChanged();
    }
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(Handle(), &ps);
    RECT all{};
    GetClientRect(Handle(), &all);
    FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
    RECT line{all.left, all.top, all.right, all.top + 1};
    FillRect(dc, &line, GetSysColorBrush(COLOR_BTNSHADOW));
    HGDIOBJ old = SelectObject(dc, UiFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    const bool progress = ProgressShown();
    const RECT bar = BarRect();
    RECT text{all.left + kTextMargin, all.top + 1, progress ? bar.left - kStatusGap : all.right - kTextMargin,
              all.top + kHeight};
    int lineHeight = 0;
    // During progress the text's layout is not needed and LinesAt is skipped, leaving lineHeight
    // at 0; only the branch for several lines uses it.
    if (progress || LinesAt(all.right, &lineHeight) == 1) {
        const std::u16string& shown = progress ? mProgressText : mText;
        DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &text,
                  DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    } else {
        // The first line where a single one lies, the others below it.
        text.top += (kHeight - 1 - lineHeight) / 2;
        text.bottom = all.bottom;
        DrawTextW(dc, mText.c_str(), static_cast<int>(mText.size()), &text, DT_WORDBREAK | DT_NOPREFIX);
    }
    if (progress) {
        FillRect(dc, &bar, GetSysColorBrush(COLOR_WINDOW));
        RECT done = bar;
        // Multiplies before dividing, as mPercent / 100 alone would be 0 until the end: 45 percent
        // of a 180 wide bar fills 81.
        done.right = bar.left + (bar.right - bar.left) * mPercent / 100;
        FillRect(dc, &done, GetSysColorBrush(COLOR_HIGHLIGHT));
        FrameRect(dc, &bar, GetSysColorBrush(COLOR_BTNSHADOW));
    }
    SelectObject(dc, old);
    EndPaint(Handle(), &ps);
    return 0;
}

} // namespace Vantrel
