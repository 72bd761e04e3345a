// Message boxes on a display: a modal dialog of our own drawing with the
// style's icon, the text wrapped to a readable width and the style's buttons.
// Return presses the default (first) button; Escape and the close box answer
// Cancel, or OK for a box with only OK.

#include "platform/user/MessageBoxWindow.h"

#include <algorithm>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/user/Desktop.h"
#include "platform/user/DialogTemplate.h"
#include "platform/user/button.h"
#include "platform/user/icon_api.h"
#include "platform/user/message_api.h"
#include "platform/user/messages.h"
#include "platform/user/metrics_api.h"
#include "platform/user/msgbox_api.h"
#include "platform/user/paint_api.h"
#include "platform/user/static.h"
#include "platform/user/sysparams_api.h"
#include "platform/user/window_api.h"

namespace user {
namespace {

constexpr int kMargin = 12;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 24;
constexpr int kGap = 8;
constexpr int kTextWidth = 360;
constexpr int kTextId = 0xFFFF;

struct Button {
    int id;
    const char16_t* label;
};

std::vector<Button> ButtonsOf(UINT style) {
    switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {{IDOK, u"OK"}, {IDCANCEL, u"Cancel"}};
    case MB_ABORTRETRYIGNORE:
        return {{IDABORT, u"&Abort"}, {IDRETRY, u"&Retry"}, {IDIGNORE, u"&Ignore"}};
    case MB_YESNOCANCEL:
        return {{IDYES, u"&Yes"}, {IDNO, u"&No"}, {IDCANCEL, u"Cancel"}};
    case MB_YESNO:
        return {{IDYES, u"&Yes"}, {IDNO, u"&No"}};
    case MB_RETRYCANCEL:
        return {{IDRETRY, u"&Retry"}, {IDCANCEL, u"Cancel"}};
    default:
        return {{IDOK, u"OK"}};
    }
}

LPCWSTR IconOf(UINT style) {
    switch (style & 0xF0) {
    case MB_ICONERROR:
        return IDI_ERROR;
    case MB_ICONQUESTION:
        return IDI_QUESTION;
    case MB_ICONWARNING:
        return IDI_WARNING;
    case MB_ICONINFORMATION:
        return IDI_INFORMATION;
    default:
        return nullptr;
    }
}

struct BoxState {
    const MessageBoxShown* box = nullptr;
    HWND above = nullptr;
    HICON icon = nullptr;
};

BoxState* StateOf(HWND dialog) {
    return reinterpret_cast<BoxState*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

// The width the box's caption takes in a window manager's title bar, beside its icon and buttons
// (minimise, maximise, close) and the gaps between them: a box is never narrower, so that its title
// shows whole. Window managers draw titles bold, in fonts of their own: a quarter wider than the bold
// caption font is allowed for.
int CaptionWidth(HDC dc, const std::u16string& caption) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    metrics.lfCaptionFont.lfWeight = FW_BOLD;
    HFONT font = CreateFontIndirectW(&metrics.lfCaptionFont);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
    SelectObject(dc, old);
    DeleteObject(font);
    return size.cx * 5 / 4 + 6 * GetSystemMetrics(SM_CYCAPTION) + 2 * kMargin;
}

// Lays the box out in pixels: icon, text, then the buttons right-aligned below.
void Layout(HWND dialog, BoxState& state) {
    const MessageBoxShown& box = *state.box;
    const auto font = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
    HDC dc = GetDC(dialog);
    HGDIOBJ old = SelectObject(dc, font);
    RECT text{0, 0, kTextWidth, 0};
    DrawTextW(dc, box.text.c_str(), static_cast<int>(box.text.size()), &text,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old);
    // A title too long for the screen is cut by the window manager rather than widen the box past it.
    const RECT work = WorkArea();
    const int captionWidth = std::min<int>(CaptionWidth(dc, box.caption), (work.right - work.left) * 3 / 4);
    ReleaseDC(dialog, dc);
    const int iconSide = state.icon != nullptr ? GetSystemMetrics(SM_CXICON) : 0;
    const int textLeft = kMargin + (iconSide > 0 ? iconSide + kMargin : 0);
    const std::vector<Button> buttons = ButtonsOf(box.style);
    const int buttonsWidth =
        static_cast<int>(buttons.size()) * kButtonWidth + static_cast<int>(buttons.size() - 1) * kGap;
    const int bodyHeight = std::max<int>(iconSide, text.bottom);
    const int width = std::max(
        {textLeft + static_cast<int>(text.right) + kMargin, buttonsWidth + 2 * kMargin, captionWidth});
    const int buttonsTop = kMargin + bodyHeight + kMargin + 4;
    const int height = buttonsTop + kButtonHeight + kMargin;

    CreateWindowExW(0, u"Static", box.text.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT, textLeft,
                    kMargin + std::max(0, (iconSide - static_cast<int>(text.bottom)) / 2), text.right,
                    text.bottom, dialog, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kTextId)), nullptr,
                    nullptr);
    int x = width - kMargin - buttonsWidth;
    bool first = true;
    for (const Button& b : buttons) {
        HWND h =
            CreateWindowExW(0, u"Button", b.label,
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | (first ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
                            x, buttonsTop, kButtonWidth, kButtonHeight, dialog,
                            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(b.id)), nullptr, nullptr);
        SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        x += kButtonWidth + kGap;
        first = false;
    }
    SendMessageW(GetDlgItem(dialog, kTextId), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

    // Centred on the owner, or on the work area without one.
    RECT outer, inner;
    GetWindowRect(dialog, &outer);
    GetClientRect(dialog, &inner);
    const RECT frame{0, 0, width + (outer.right - outer.left) - inner.right,
                     height + (outer.bottom - outer.top) - inner.bottom};
    RECT around = WorkArea();
    if (box.owner != nullptr && IsWindowVisible(box.owner))
        GetWindowRect(box.owner, &around);
    const int outerWidth = frame.right - frame.left, outerHeight = frame.bottom - frame.top;
    const int left = std::clamp<int>((around.left + around.right - outerWidth) / 2, work.left,
                                     std::max<int>(work.left, work.right - outerWidth));
    const int top = std::clamp<int>((around.top + around.bottom - outerHeight) / 2, work.top,
                                    std::max<int>(work.top, work.bottom - outerHeight));
    SetWindowPos(dialog, nullptr, left, top, outerWidth, outerHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    SetFocus(GetDlgItem(dialog, buttons.front().id));
}

// The answer to Escape and the close box.
int CancelAnswer(UINT style) {
    const std::vector<Button> buttons = ButtonsOf(style);
    for (const Button& b : buttons)
        if (b.id == IDCANCEL)
            return IDCANCEL;
    return buttons.size() == 1 ? buttons.front().id : 0;
}

INT_PTR BoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        auto* state = reinterpret_cast<BoxState*>(lParam);
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        if (Window* w = Desktop::Current().Windows().Find(dialog); w != nullptr && w->owner == nullptr)
            w->above = state->above;
        if (LPCWSTR icon = IconOf(state->box->style))
            state->icon = LoadIconW(nullptr, icon);
        Layout(dialog, *state);
        return FALSE;
    }
    case WM_PAINT: {
        BoxState* state = StateOf(dialog);
        if (state == nullptr || state->icon == nullptr)
            return FALSE;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(dialog, &ps);
        DrawIcon(dc, kMargin, kMargin, state->icon);
        EndPaint(dialog, &ps);
        return TRUE;
    }
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        BoxState* state = StateOf(dialog);
        if (state == nullptr || HIWORD(wParam) != BN_CLICKED)
            return FALSE;
        const int answer = id == IDCANCEL ? CancelAnswer(state->box->style) : id;
        if (answer != 0 && HasButton(state->box->style, answer))
            EndDialog(dialog, answer);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

} // namespace

int RunMessageBoxWindow(const MessageBoxShown& box, HWND above) {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.cx = 100;
    t.cy = 40;
    t.caption = box.caption;
    t.pointSize = 8;
    t.fontFace = u"MS Shell Dlg";
    const std::vector<BYTE> bytes = t.Build();
    BoxState state;
    state.box = &box;
    state.above = above;
    const INT_PTR answer =
        DialogBoxIndirectParamW(nullptr, reinterpret_cast<const DLGTEMPLATE*>(bytes.data()), box.owner,
                                &BoxProc, reinterpret_cast<LPARAM>(&state));
    return answer > 0 ? static_cast<int>(answer) : CancelAnswer(box.style);
}

} // namespace user
