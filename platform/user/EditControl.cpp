// The system edit control, single line: its text lives in the window's own
// text; the control keeps the selection, the limit, the modified flag, the
// font and how far the text is scrolled.

#include <algorithm>
#include <memory>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/user/ClassRegistry.h"
#include "platform/user/Clipboard.h"
#include "platform/user/Desktop.h"
#include "platform/user/clipboard_api.h"
#include "platform/user/dialog_api.h"
#include "platform/user/edit.h"
#include "platform/user/input_api.h"
#include "platform/user/message_api.h"
#include "platform/user/messages.h"
#include "platform/user/paint_api.h"
#include "platform/user/window_api.h"
#include "platform/user/window_ops.h"
#include "platform/win32/global.h"

namespace user {
namespace {

constexpr std::size_t kDefaultLimit = 32767;
// What EM_LIMITTEXT with 0 sets.
constexpr std::size_t kNoLimit = 0x7FFFFFFE;
constexpr int kMargin = 1; // pixels between the client edge and the text

// One per window, kept in Window::control. anchor is the end of the selection that stays put and
// caret the end that moves, both as indexes into the window's text, in either order: anchor 5 and
// caret 2 select characters 2 to 4. Neither may pass the text's length, so code that changes the
// text must set both again.
struct EditState {
    std::size_t anchor = 0;
    std::size_t caret = 0;
    std::size_t limit = kDefaultLimit;
    bool modified = false;
    bool dragging = false;
    int scroll = 0; // pixels of text scrolled out at the left
    HFONT font = nullptr;
};

// Creates the state at the first message that needs it. The cast is right only as long as nothing
// but this control stores an object in w.control.
EditState& StateOf(Window& w) {
    if (!w.control)
        w.control = std::make_shared<EditState>();
    return *static_cast<EditState*>(w.control.get());
}

std::size_t SelStart(const EditState& s) {
    return std::min(s.anchor, s.caret);
}
std::size_t SelEnd(const EditState& s) {
    return std::max(s.anchor, s.caret);
}

// The parent's handler has run by the time this returns. The control's id travels in the low word
// and the code in the high word.
void Notify(HWND hwnd, const Window& w, WORD code) {
    SendMessageW(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(static_cast<int>(w.id), code),
                 reinterpret_cast<LPARAM>(hwnd));
}

HFONT FontOf(const EditState& s) {
    return s.font ? s.font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

// The width of the text's first n characters in the control's font.
int Extent(HWND hwnd, const EditState& s, const std::u16string& text, std::size_t n) {
    if (n == 0)
        return 0;
    // A fresh device context does not have the control's font, so it is selected for the
    // measurement; the former one goes back before the release.
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, FontOf(s));
    SIZE size{0, 0};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(std::min(n, text.size())), &size);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return size.cx;
}

// Pixels between the two margins: a client width of 100 leaves 98, and one too narrow for the
// margins leaves 0, not a negative width.
int Room(const Window& w) {
    return std::max<int>(w.ClientWidth() - 2 * kMargin, 0);
}

// Where the text starts in the client area (alignment, scrolling).
int TextLeft(HWND hwnd, const Window& w, const EditState& s) {
    // Alignment counts only while the text is narrower than the room. With room 98 and a text of
    // 40, free is 58: centred text starts at 1 + 29 = 30, right-aligned text at 59. A text that
    // fills the room is placed by the scroll offset instead.
    const int free = Room(w) - Extent(hwnd, s, w.text, w.text.size());
    if (free > 0 && (w.style & ES_CENTER) != 0)
        return kMargin + free / 2;
    if (free > 0 && (w.style & ES_RIGHT) != 0)
        return kMargin + free;
    return kMargin - s.scroll;
}

// Scrolls by the least that brings the caret into view. With room 98 and scroll 0, a caret at
// pixel 120 makes scroll 22; if the caret then goes to pixel 10, scroll becomes 10. Without
// ES_AUTOHSCROLL the text stays put, and Type refuses input that would not fit.
void KeepCaretShown(HWND hwnd, Window& w, EditState& s) {
    if ((w.style & ES_AUTOHSCROLL) == 0) {
        s.scroll = 0;
        return;
    }
    const int x = Extent(hwnd, s, w.text, s.caret);
    if (x - s.scroll > Room(w))
        s.scroll = x - Room(w);
    if (x < s.scroll)
        s.scroll = x;
    s.scroll = std::max(0, std::min(s.scroll, Extent(hwnd, s, w.text, w.text.size())));
}

// The last step of every edit. Callers set text, selection and modified flag first, so a parent
// that reads the control while handling EN_CHANGE finds the new state.
void Changed(HWND hwnd, Window& w, EditState& s) {
    KeepCaretShown(hwnd, w, s);
    InvalidateRect(hwnd, nullptr, TRUE);
    Notify(hwnd, w, EN_CHANGE);
}

// Clamps both ends to the text, so callers may pass positions beyond it. It repaints but sends the
// parent nothing, as the text is unchanged.
void Select(HWND hwnd, Window& w, EditState& s, std::size_t anchor, std::size_t caret) {
    s.anchor = std::min(anchor, w.text.size());
    s.caret = std::min(caret, w.text.size());
    KeepCaretShown(hwnd, w, s);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// The two cases of an ASCII letter lie 32 apart, as in 'a' 97 and 'A' 65. Other letters pass
// unchanged.
char16_t Converted(const Window& w, char16_t c) {
    if ((w.style & ES_UPPERCASE) && c >= u'a' && c <= u'z')
        return static_cast<char16_t>(c - 32);
    if ((w.style & ES_LOWERCASE) && c >= u'A' && c <= u'Z')
        return static_cast<char16_t>(c + 32);
    return c;
}

// Replaces the selection by text as the user does: refused (EN_MAXTEXT) when
// the result would pass the limit or, without ES_AUTOHSCROLL, the width.
bool Type(HWND hwnd, Window& w, EditState& s, const std::u16string& text) {
    const std::size_t start = SelStart(s);
    // The edit is tried on a copy, so a refusal leaves text and selection as they were. Limit and
    // width are tested on the result: at the limit, typing over a selected character still works.
    std::u16string result = w.text;
    result.replace(start, SelEnd(s) - start, text);
    const bool tooWide = (w.style & ES_AUTOHSCROLL) == 0 && Extent(hwnd, s, result, result.size()) > Room(w);
    if (result.size() > s.limit || tooWide) {
        Notify(hwnd, w, EN_MAXTEXT);
        return false;
    }
    w.text = std::move(result);
    s.anchor = s.caret = start + text.size();
    s.modified = true;
    Changed(hwnd, w, s);
    return true;
}

// Without a selection it first makes one of a single character by moving the anchor: to the left
// if before is true (Backspace), otherwise to the right (Delete). With the caret at 3, Backspace
// puts the anchor at 2, and character 2 goes. At the text's edge it returns with no EN_CHANGE. It
// does not look at ES_READONLY; its callers do that.
void Erase(HWND hwnd, Window& w, EditState& s, bool before) {
    if (SelStart(s) == SelEnd(s)) {
        if (before && s.caret == 0)
            return;
        if (!before && s.caret == w.text.size())
            return;
        s.anchor = before ? s.caret - 1 : s.caret + 1;
    }
    const std::size_t start = SelStart(s);
    w.text.erase(start, SelEnd(s) - start);
    s.anchor = s.caret = start;
    s.modified = true;
    Changed(hwnd, w, s);
}

bool ReadOnly(const Window& w) {
    return (w.style & ES_READONLY) != 0;
}

// --- The clipboard ----------------------------------------------------------------------------------

LRESULT Copy(HWND hwnd, const Window& w, const EditState& s) {
    // An empty selection returns before the clipboard is opened, so the former contents stay.
    if (SelStart(s) == SelEnd(s) || !OpenClipboard(hwnd))
        return 0;
    const std::u16string text = w.text.substr(SelStart(s), SelEnd(s) - SelStart(s));
    EmptyClipboard();
    if (const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t))) {
        auto* chars = static_cast<char16_t*>(GlobalLock(block));
        std::copy(text.begin(), text.end(), chars);
        chars[text.size()] = u'\0';
        GlobalUnlock(block);
        // Once SetClipboardData succeeds the block belongs to the system; only after a failure is
        // it still ours to free.
        if (SetClipboardData(CF_UNICODETEXT, block) == nullptr)
            GlobalFree(block);
    }
    CloseClipboard();
    return 0;
}

// The clipboard's text up to its first line break, as Windows pastes into a single-line edit; the
// characters are converted as typed ones and what passes the limit is dropped.
LRESULT Paste(HWND hwnd, Window& w, EditState& s) {
    if (ReadOnly(w) || !OpenClipboard(hwnd))
        return 0;
    Clipboard& clipboard = Desktop::Current().ClipboardState();
    clipboard.TakeFromDisplay(); // another program's text
    std::u16string text = clipboard.Text().value_or(u"");
    // Closed before anything is sent to the parent, whose handler may want to open the clipboard
    // itself.
    CloseClipboard();
    // The cut must come before control characters are removed, or the line breaks would vanish and
    // the lines run together. "ab\r\ncd" gives "ab"; without a break, find_first_of returns npos
    // and min keeps the whole text.
    text.resize(std::min(text.find_first_of(u"\r\n"), text.size()));
    std::erase_if(text, [](char16_t c) { return c < 0x20; });
    // A single character that is not a digit refuses the whole paste; the digits are not picked
    // out.
    if ((w.style & ES_NUMBER) && text.find_first_not_of(u"0123456789") != std::u16string::npos)
        return 0;
    for (char16_t& c : text)
        c = Converted(w, c);
    // The characters that stay once the selection is replaced. With limit 10 and 8 characters of
    // which 3 are selected, kept is 5 and up to 5 can come in.
    const std::size_t kept = w.text.size() - (SelEnd(s) - SelStart(s));
    if (kept + text.size() > s.limit) {
        // The limit may have been set below the present length, and the unsigned subtraction would
        // then wrap round.
        text.resize(s.limit > kept ? s.limit - kept : 0);
        Notify(hwnd, w, EN_MAXTEXT);
    }
    // An empty text still has to reach Type when there is a selection, which it deletes. With
    // neither, Type would set the modified flag and send EN_CHANGE for nothing.
    if (!text.empty() || SelStart(s) != SelEnd(s))
        Type(hwnd, w, s, text);
    return 0;
}

// The test for a selection matters: without one, Erase would delete the character after the caret.
LRESULT Clear(HWND hwnd, Window& w, EditState& s) {
    if (!ReadOnly(w) && SelStart(s) != SelEnd(s))
        Erase(hwnd, w, s, false);
    return 0;
}

LRESULT Char(HWND hwnd, Window& w, EditState& s, WPARAM wParam) {
    const auto c = static_cast<char16_t>(wParam);
    if (ReadOnly(w))
        return 0;
    // Backspace arrives as character 8, so it is tested before the filter below. That filter also
    // drops the control characters Ctrl makes with letters, such as 0x16 for Ctrl+V, which KeyDown
    // has already acted on.
    if (c == 8) {
        Erase(hwnd, w, s, true);
        return 0;
    }
    if (c < 0x20 || ((w.style & ES_NUMBER) && (c < u'0' || c > u'9')))
        return 0;
    Type(hwnd, w, s, std::u16string(1, Converted(w, c)));
    return 0;
}

LRESULT KeyDown(HWND hwnd, Window& w, EditState& s, WPARAM key) {
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    // The clipboard keys of Windows' edit control: Ctrl+C, X, V and A, and the older Ctrl+Insert,
    // Shift+Delete and Shift+Insert.
    if ((control && key == 'C') || (control && key == VK_INSERT))
        return SendMessageW(hwnd, WM_COPY, 0, 0);
    // Shift+Delete has to be caught before the switch, where VK_DELETE would erase without
    // copying. Read-only is left to the message handlers.
    if ((control && key == 'X') || (shift && key == VK_DELETE))
        return SendMessageW(hwnd, WM_CUT, 0, 0);
    if ((control && key == 'V') || (shift && key == VK_INSERT))
        return SendMessageW(hwnd, WM_PASTE, 0, 0);
    if (control && key == 'A') {
        Select(hwnd, w, s, 0, w.text.size());
        return 0;
    }
    std::size_t to = s.caret;
    switch (key) {
    case VK_LEFT:
        // Without Shift an arrow key first collapses the selection to its own side: with 2 to 5
        // selected, Left goes to 2 and Right to 5.
        if (!shift && SelStart(s) != SelEnd(s))
            to = SelStart(s);
        else if (to > 0)
            --to;
        break;
    case VK_RIGHT:
        if (!shift && SelStart(s) != SelEnd(s))
            to = SelEnd(s);
        else if (to < w.text.size())
            ++to;
        break;
    case VK_HOME:
        to = 0;
        break;
    case VK_END:
        to = w.text.size();
        break;
    case VK_DELETE:
        if (!ReadOnly(w))
            Erase(hwnd, w, s, false);
        return 0;
    default:
        return 0;
    }
    // With Shift the anchor stays and the selection stretches to the new caret; without it both
    // ends move and nothing is selected.
    Select(hwnd, w, s, shift ? s.anchor : to, to);
    return 0;
}

// The character boundary nearest the client x.
std::size_t IndexAt(HWND hwnd, const Window& w, const EditState& s, int x) {
    const int left = TextLeft(hwnd, w, s);
    // Measures each prefix and keeps the nearest boundary; on a tie the earlier one stays. With
    // left 1 and characters 10 wide, x 17 is 16, 6 and 4 away from boundaries 0, 1 and 2, so the
    // answer is 2.
    std::size_t best = 0;
    int bestDistance = std::abs(x - left);
    for (std::size_t i = 1; i <= w.text.size(); ++i) {
        const int distance = std::abs(x - (left + Extent(hwnd, s, w.text, i)));
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

LRESULT Mouse(HWND hwnd, Window& w, EditState& s, UINT message, LPARAM lParam) {
    const int x = GET_X_LPARAM(lParam);
    switch (message) {
    case WM_LBUTTONDOWN: {
        SetFocus(hwnd);
        // SetFocus sends messages, and the parent hears EN_SETFOCUS, so the window may be gone by
        // now. It is looked up again before its state is used.
        Window* again = Lookup(hwnd);
        if (again == nullptr)
            return 0;
        const std::size_t at = IndexAt(hwnd, *again, s, x);
        // A click with Shift held extends the selection from the old anchor; a plain click starts
        // a new one.
        Select(hwnd, *again, s, GetKeyState(VK_SHIFT) < 0 ? s.anchor : at, at);
        s.dragging = true;
        // Capture keeps the moves and the button's release coming here when the pointer leaves the
        // control; otherwise a drag might not end.
        SetCapture(hwnd);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (s.dragging)
            Select(hwnd, w, s, s.anchor, IndexAt(hwnd, w, s, x));
        return 0;
    case WM_LBUTTONUP:
        if (s.dragging) {
            s.dragging = false;
            // Another window may have taken the capture meanwhile, and that one must not be
            // released.
            if (GetCapture() == hwnd)
                ReleaseCapture();
        }
        return 0;
    // A double click selects the whole text, not a word.
    default: // WM_LBUTTONDBLCLK
        Select(hwnd, w, s, 0, w.text.size());
        return 0;
    }
}

// Draws the whole text in the colours Paint and the parent have set, then the selected part again
// over it in the highlight colours. The selection is hidden while the focus is elsewhere, unless
// ES_NOHIDESEL is set.
void PaintText(HWND hwnd, const Window& w, const EditState& s, HDC dc) {
    const bool showSelection = GetFocus() == hwnd || (w.style & ES_NOHIDESEL) != 0;
    const int left = TextLeft(hwnd, w, s);
    const int top = kMargin;
    TextOutW(dc, left, top, w.text.c_str(), static_cast<int>(w.text.size()));
    if (!showSelection || SelStart(s) == SelEnd(s))
        return;
    const int x0 = left + Extent(hwnd, s, w.text, SelStart(s));
    const int x1 = left + Extent(hwnd, s, w.text, SelEnd(s));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    const RECT band{x0, top, x1, top + tm.tmHeight};
    SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    SetBkMode(dc, OPAQUE);
    const std::size_t start = SelStart(s);
    // ETO_OPAQUE fills the band with the highlight colour, and ETO_CLIPPED keeps the glyphs from
    // spilling over the neighbours.
    ExtTextOutW(dc, x0, top, ETO_OPAQUE | ETO_CLIPPED, &band, w.text.c_str() + start,
                static_cast<int>(SelEnd(s) - start), nullptr);
}

LRESULT Paint(HWND hwnd, Window& w, EditState& s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (dc == nullptr)
        return 0;
    // A read-only or disabled edit is coloured like a static control, down to the message the
    // parent gets. Only a disabled one has grey text.
    const bool plain = ReadOnly(w) || (w.style & WS_DISABLED) != 0;
    SetTextColor(dc, GetSysColor((w.style & WS_DISABLED) ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(plain ? COLOR_BTNFACE : COLOR_WINDOW));
    const HWND parent = GetParent(hwnd);
    // The default colours are already in the dc, so the parent may replace them while handling the
    // message; the brush it returns fills the background.
    auto brush = reinterpret_cast<HBRUSH>(
        parent ? SendMessageW(parent, plain ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT,
                              reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd))
               : 0);
    if (brush == nullptr)
        brush = GetSysColorBrush(plain ? COLOR_BTNFACE : COLOR_WINDOW);
    const RECT client = ClientArea(w);
    FillRect(dc, &client, brush);
    HGDIOBJ old = SelectObject(dc, FontOf(s));
    // Lets the brush just painted show behind the characters.
    SetBkMode(dc, TRANSPARENT);
    PaintText(hwnd, w, s, dc);
    SelectObject(dc, old);
    EndPaint(hwnd, &ps);
    return 0;
}

// Either pointer may be null. The result has only 16 bits for each end, so it stops at 65535 and
// larger positions come only through the pointers. A selection from 2 to 5 returns 0x00050002.
LRESULT GetSel(const EditState& s, WPARAM wParam, LPARAM lParam) {
    if (auto* start = reinterpret_cast<DWORD*>(wParam))
        *start = static_cast<DWORD>(SelStart(s));
    if (auto* end = reinterpret_cast<DWORD*>(lParam))
        *end = static_cast<DWORD>(SelEnd(s));
    return MAKELRESULT(static_cast<int>(std::min<std::size_t>(SelStart(s), 0xFFFF)),
                       static_cast<int>(std::min<std::size_t>(SelEnd(s), 0xFFFF)));
}

// A negative start drops the selection at the caret, and a negative end means the end of the text,
// so 0 and -1 select everything. start becomes the anchor and end the caret, unsorted: 5 and 2
// leave the caret at 2.
LRESULT SetSel(HWND hwnd, Window& w, EditState& s, WPARAM wParam, LPARAM lParam) {
    const auto start = static_cast<int>(wParam);
    const auto end = static_cast<int>(lParam);
    const std::size_t caret = end < 0 ? w.text.size() : static_cast<std::size_t>(end);
    if (start < 0)
        Select(hwnd, w, s, s.caret, s.caret);
    else
        Select(hwnd, w, s, static_cast<std::size_t>(start), caret);
    return 0;
}

// The program's way to insert, unlike Type: read-only and width are not looked at, and text beyond
// the limit is cut without EN_MAXTEXT. With limit 10 and 8 characters kept, 2 are inserted. A null
// text just deletes the selection.
LRESULT ReplaceSel(HWND hwnd, Window& w, EditState& s, LPARAM lParam) {
    const auto* text = reinterpret_cast<LPCWSTR>(lParam);
    std::u16string insert = text ? std::u16string(text) : std::u16string();
    const std::size_t kept = w.text.size() - (SelEnd(s) - SelStart(s));
    insert.resize(std::min(insert.size(), s.limit > kept ? s.limit - kept : 0));
    const std::size_t start = SelStart(s);
    w.text.replace(start, SelEnd(s) - start, insert);
    s.anchor = s.caret = start + insert.size();
    s.modified = true;
    Changed(hwnd, w, s);
    return 0;
}

LRESULT EditMessage(HWND hwnd, Window& w, EditState& s, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case EM_GETSEL:
        return GetSel(s, wParam, lParam);
    case EM_SETSEL:
        return SetSel(hwnd, w, s, wParam, lParam);
    case EM_GETMODIFY:
        return s.modified ? TRUE : FALSE;
    case EM_SETMODIFY:
        s.modified = wParam != 0;
        return 0;
    case EM_REPLACESEL:
        return ReplaceSel(hwnd, w, s, lParam);
    case EM_LIMITTEXT:
        // Applies to later input; text already longer than the new limit is not cut.
        s.limit = wParam == 0 ? kNoLimit : static_cast<std::size_t>(wParam);
        return 0;
    case EM_GETLIMITTEXT:
        return static_cast<LRESULT>(s.limit);
    case EM_SETREADONLY:
        SetWindowLongPtrW(hwnd, GWL_STYLE,
                          static_cast<LONG_PTR>(wParam ? (w.style | ES_READONLY) : (w.style & ~ES_READONLY)));
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    default:
        return 0;
    }
}

// The default procedure must store the text first, since Changed measures it. Zeroing the
// selection keeps it inside a shorter text. The modified flag is cleared because the program, not
// the user, set the text, yet the parent still gets EN_CHANGE.
LRESULT SetText(HWND hwnd, Window& w, EditState& s, WPARAM wParam, LPARAM lParam) {
    DefWindowProcW(hwnd, WM_SETTEXT, wParam, lParam);
    s.anchor = s.caret = 0;
    s.scroll = 0;
    s.modified = false;
    Changed(hwnd, w, s);
    return TRUE;
}

// Focus decides whether PaintText shows the selection, hence the repaint on both gain and loss.
LRESULT Focus(HWND hwnd, Window& w, UINT message) {
    InvalidateRect(hwnd, nullptr, TRUE);
    Notify(hwnd, w, message == WM_SETFOCUS ? EN_SETFOCUS : EN_KILLFOCUS);
    return 0;
}

LRESULT EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Lookup(hwnd);
    if (w == nullptr)
        return 0;
    EditState& s = StateOf(*w);
    // Messages in this range never reach DefWindowProcW: those EditMessage has no case for return
    // 0.
    if (message >= EM_GETSEL && message <= EM_GETLIMITTEXT)
        return EditMessage(hwnd, *w, s, message, wParam, lParam);
    switch (message) {
    case WM_SETTEXT:
        return SetText(hwnd, *w, s, wParam, lParam);
    case WM_CHAR:
        return Char(hwnd, *w, s, wParam);
    case WM_KEYDOWN:
        return KeyDown(hwnd, *w, s, wParam);
    case WM_COPY:
        return Copy(hwnd, *w, s);
    // Copy has to run while the selection still exists. In a read-only edit Clear then does
    // nothing, so cutting only copies.
    case WM_CUT:
        Copy(hwnd, *w, s);
        return Clear(hwnd, *w, s);
    case WM_PASTE:
        return Paste(hwnd, *w, s);
    case WM_CLEAR:
        return Clear(hwnd, *w, s);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
        return Mouse(hwnd, *w, s, message, lParam);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        return Focus(hwnd, *w, message);
    case WM_GETDLGCODE:
        // Tells the dialog that characters and arrow keys are for the control, not for moving
        // between controls, and that it understands EM_SETSEL.
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETFONT:
        s.font = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(static_cast<DWORD>(lParam)))
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        // Null while the system font is in use, as no font was set.
        return reinterpret_cast<LRESULT>(s.font);
    case WM_SIZE:
        KeepCaretShown(hwnd, *w, s);
        return 0;
    case WM_ENABLE: // a disabled edit is grey
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_PAINT:
        return Paint(hwnd, *w, s);
    case WM_ERASEBKGND:
        // Reports the background as erased, because Paint fills the whole client area itself;
        // erasing here too would flicker.
        return 1;
    case WM_NCDESTROY:
        // s refers to the object released here and must not be used afterwards.
        w->control.reset();
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace

void RegisterEditClass(ClassRegistry& classes) {
    WNDCLASSW c{};
    // Without this style the system sends no WM_LBUTTONDBLCLK, and Mouse would not get to select
    // all.
    c.style = CS_DBLCLKS;
    c.lpfnWndProc = &EditProc;
    c.lpszClassName = u"Edit";
    classes.Register(c);
}

} // namespace user
