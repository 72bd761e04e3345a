// Dialogs from templates: the dialog class, creation, the modal loop and the
// helpers that reach a dialog's controls by id.

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/user/ClassRegistry.h"
#include "platform/user/Desktop.h"
#include "platform/user/DialogTemplate.h"
#include "platform/user/button.h"
#include "platform/user/dialog_api.h"
#include "platform/user/message_api.h"
#include "platform/user/messages.h"
#include "platform/user/monitor_api.h"
#include "platform/user/msgbox_api.h"
#include "platform/user/paint_api.h"
#include "platform/user/window_api.h"
#include "platform/user/window_ops.h"
#include "platform/win32/utf.h"

namespace user {
namespace {

// What a dialog remembers beyond its window record. CreateFromTemplate fills it and hangs it on
// the record's control pointer, from where DefDlgProcW, EndDialog and the modal loop reach it
// through StateOf.
struct DialogState {
    HFONT font = nullptr;
    // True when the font was made for this dialog from its template; WM_NCDESTROY then deletes it.
    bool ownsFont = false;
    // Average character width and font height in pixels. A horizontal dialog unit is a quarter of
    // cx, a vertical one an eighth of cy.
    SIZE baseUnits{8, 16};
    // Set by DM_SETDEFID; 0 means none was set, and the controls are asked instead.
    WORD defaultId = 0;
    bool modal = false;
    // Raised by EndDialog and watched by the modal loop, which stops at its next check.
    bool ended = false;
    INT_PTR result = 0;
};

// The cast is unchecked: it relies on the record's control pointer holding a DialogState, so the
// handle must be a dialog's. Null when the window is gone or has no state attached yet.
DialogState* StateOf(HWND dialog) {
    Window* w = Lookup(dialog);
    return w != nullptr ? static_cast<DialogState*>(w->control.get()) : nullptr;
}

// The average width of the letters and the height of a font, as dialogs measure their units.
SIZE BaseUnitsOf(HFONT font) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SIZE letters{0, 0};
    static const char16_t kLetters[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    GetTextExtentPoint32W(dc, kLetters, 52, &letters);
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    // The mean width of the 52 letters, rounded to nearest: a total of 338 gives 338 / 26 = 13,
    // then (13 + 1) / 2 = 7 for a true mean of 6.5.
    return SIZE{(letters.cx / 26 + 1) / 2, metrics.tmHeight};
}

// The size is mapped by itself and added to the mapped corner, so controls of equal size stay
// equal wherever they stand. With a base width of 7, x 2 and cx 2 each round from 3.5 to 4, giving
// a right edge of 8, though mapping 4 directly would give 7.
RECT MapUnits(const SIZE& base, short x, short y, short cx, short cy) {
    const LONG left = MulDiv(x, base.cx, 4), top = MulDiv(y, base.cy, 8);
    return RECT{left, top, left + MulDiv(cx, base.cx, 4), top + MulDiv(cy, base.cy, 8)};
}

// The window rectangle around a client rectangle for the style.
RECT OuterRect(const RECT& client, DWORD style, DWORD exStyle) {
    // The frame's thickness is measured on a probe rectangle and added around the client. If the
    // probe shrinks to 3,25,997,997, a client of 0,0,200,100 becomes -3,-25,203,103.
    const RECT probe{0, 0, 1000, 1000};
    const RECT inner = DefaultClientRect(probe, style, exStyle);
    return RECT{client.left - inner.left, client.top - inner.top, client.right + (probe.right - inner.right),
                client.bottom + (probe.bottom - inner.bottom)};
}

LONG Width(const RECT& r) {
    return r.right - r.left;
}
LONG Height(const RECT& r) {
    return r.bottom - r.top;
}

// Where a dialog goes: a child in its parent's client area, a popup from its owner's client origin
// (the screen's with DS_ABSALIGN or without owner), or centred on the work area with DS_CENTER. As
// Windows does, a popup is then moved into its owner's monitor's work area, its top left corner
// kept inside when it is larger.
RECT PlaceDialog(const DialogTemplate& t, RECT client, HWND parent) {
    const bool child = (t.style & WS_CHILD) != 0;
    RECT outer = OuterRect(client, t.style, t.exStyle);
    POINT origin{0, 0};
    // A child keeps the origin 0,0 because its position is already relative to its parent's client
    // area.
    if (!child && parent != nullptr && (t.style & DS_ABSALIGN) == 0)
        ClientToScreen(parent, &origin);
    if (!child && (t.style & DS_CENTER) != 0) {
        MONITORINFO info{};
        info.cbSize = sizeof info;
        GetMonitorInfoW(MonitorFromWindow(parent, MONITOR_DEFAULTTOPRIMARY), &info);
        const RECT& work = info.rcWork;
        // Taking off outer.left and outer.top cancels the template's own position. On a work area
        // 0 to 1000 wide, an outer rectangle from 40 to 240 gets origin 400 - 40 = 360 and lands
        // at 400.
        origin = POINT{work.left + (Width(work) - Width(outer)) / 2 - outer.left,
                       work.top + (Height(work) - Height(outer)) / 2 - outer.top};
    }
    RECT placed{outer.left + origin.x, outer.top + origin.y, outer.right + origin.x, outer.bottom + origin.y};
    if (child)
        return placed;
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(MonitorFromWindow(parent, MONITOR_DEFAULTTONEAREST), &info);
    const RECT& work = info.rcWork;
    // The inner min pulls the dialog back from the right edge, and the outer max lets the left
    // edge win. For a work area of 0 to 1000, a dialog at 900 to 1100 moves by -100, one at -50 to
    // 150 by 50, and an oversized one at 100 to 1300 by -100, so its left side stays visible.
    const LONG dx = std::max(work.left - placed.left, std::min<LONG>(0, work.right - placed.right));
    const LONG dy = std::max(work.top - placed.top, std::min<LONG>(0, work.bottom - placed.bottom));
    return RECT{placed.left + dx, placed.top + dy, placed.right + dx, placed.bottom + dy};
}

// Messages whose result is the dialog procedure's return value itself instead of DWLP_MSGRESULT.
// The range test works because the WM_CTLCOLOR messages are numbered consecutively.
bool AnswersDirectly(UINT message) {
    return message == WM_INITDIALOG || (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) ||
           message == WM_COMPAREITEM || message == WM_VKEYTOITEM || message == WM_CHARTOITEM ||
           message == WM_QUERYDRAGICON;
}

// Asks the direct children in order and takes the first that calls itself the default push button;
// 0 means none did.
WORD FindDefaultButton(HWND dialog) {
    for (HWND c = GetWindow(dialog, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT))
        if ((SendMessageW(c, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) != 0)
            return static_cast<WORD>(GetDlgCtrlID(c));
    return 0;
}

LRESULT DefaultDialogMessage(HWND dialog, DialogState& state, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE:
        // Posted, not sent, so that WM_CLOSE has returned before the procedure acts on the cancel.
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(state.font);
    case DM_GETDEFID: {
        const WORD id = state.defaultId != 0 ? state.defaultId : FindDefaultButton(dialog);
        // The id goes in the low word and the DC_HASDEFID marker in the high word. A plain 0 lacks
        // the marker, which tells the caller there is no default button.
        return id != 0 ? MAKELRESULT(id, DC_HASDEFID) : 0;
    }
    case DM_SETDEFID:
        state.defaultId = static_cast<WORD>(wParam);
        return TRUE;
    case WM_SETFOCUS:
        // A dialog that takes the focus itself hands it to its first tab stop, as Windows' dialog
        // manager does: a modal dialog whose WM_INITDIALOG set no focus (answered FALSE) has the
        // keyboard in its first control once it is shown.
        if ((GetWindowLongW(dialog, GWL_STYLE) & WS_CHILD) == 0)
            if (HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE))
                SetFocus(first);
        return 0;
    case WM_NEXTDLGCTL: {
        // A nonzero lParam means wParam is the control to focus; otherwise wParam is a direction,
        // nonzero for the previous tab stop.
        HWND next = lParam != 0 ? reinterpret_cast<HWND>(wParam)
                                : GetNextDlgTabItem(dialog, GetFocus(), wParam != 0 ? TRUE : FALSE);
        if (next != nullptr)
            SetFocus(next);
        return 0;
    }
    case WM_NCDESTROY:
        // The controls share this font without owning it and are already destroyed when the dialog
        // gets WM_NCDESTROY, so it can be deleted here. Clearing the pointer keeps a later
        // WM_GETFONT from answering a dead handle.
        if (state.ownsFont && state.font != nullptr)
            DeleteObject(state.font);
        state.font = nullptr;
        return DefWindowProcW(dialog, message, wParam, lParam);
    default:
        return DefWindowProcW(dialog, message, wParam, lParam);
    }
}

// Creates the template's controls in order, in the dialog font; false when one cannot be made.
bool CreateControls(HWND dialog, const DialogTemplate& t, const DialogState& state, HINSTANCE instance) {
    for (const DialogItem& item : t.items) {
        const RECT r = MapUnits(state.baseUnits, item.x, item.y, item.cx, item.cy);
        // For a child window the menu parameter carries the control id, which is what GetDlgItem
        // later searches for.
        HWND control =
            CreateWindowExW(item.exStyle | WS_EX_NOPARENTNOTIFY, item.className.c_str(), item.text.c_str(),
                            item.style | WS_CHILD, r.left, r.top, Width(r), Height(r), dialog,
                            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)), instance, nullptr);
        // Controls already made are left in place; the caller destroys the dialog, and they go
        // with it.
        if (control == nullptr)
            return false;
        if (state.font != nullptr)
            SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(state.font), FALSE);
    }
    return true;
}

HWND CreateFromTemplate(HINSTANCE instance, const DialogTemplate& t, HWND parent, DLGPROC proc, LPARAM param,
                        bool modal) {
    // This local reference keeps the state alive to the end of the function even if WM_INITDIALOG
    // destroys the dialog, so state->ended can still be read below.
    auto state = std::make_shared<DialogState>();
    state->modal = modal;
    if ((t.style & DS_SETFONT) != 0) {
        HDC screen = GetDC(nullptr);
        // Points to pixels: 9 points at 96 dots per inch give 12. The negative sign asks for that
        // character height rather than the cell height.
        const int height = -MulDiv(t.pointSize, GetDeviceCaps(screen, LOGPIXELSY), 72);
        ReleaseDC(nullptr, screen);
        state->font = CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0,
                                  0, t.fontFace.c_str());
        state->ownsFont = state->font != nullptr;
    }
    // Without a template font, or when it could not be made, the units are measured in the system
    // font and no WM_SETFONT is sent.
    state->baseUnits =
        BaseUnitsOf(state->font != nullptr ? state->font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
    // WS_VISIBLE is held back until the controls exist and WM_INITDIALOG has run, so the dialog
    // does not appear half built.
    const DWORD style = t.style & ~WS_VISIBLE;
    // DS_CONTROL becomes WS_EX_CONTROLPARENT, which makes an outer dialog's tab order descend into
    // this dialog's controls.
    const DWORD exStyle = t.exStyle | ((t.style & DS_MODALFRAME) != 0 ? WS_EX_DLGMODALFRAME : 0) |
                          ((t.style & DS_CONTROL) != 0 ? WS_EX_CONTROLPARENT : 0);
    const RECT client = MapUnits(state->baseUnits, t.x, t.y, t.cx, t.cy);
    const RECT placed = PlaceDialog(t, RECT{client.left, client.top, client.right, client.bottom}, parent);
    const std::u16string className = t.className.empty() ? std::u16string(kDialogClassName) : t.className;
    HWND dialog =
        CreateWindowExW(exStyle, className.c_str(), t.caption.c_str(), style, placed.left, placed.top,
                        Width(placed), Height(placed), parent, nullptr, instance, nullptr);
    // No state was attached yet, so no WM_NCDESTROY will free the font; it is deleted here. Once
    // the state is attached, DestroyWindow is enough.
    if (dialog == nullptr) {
        if (state->ownsFont)
            DeleteObject(state->font);
        return nullptr;
    }
    // The state must be attached before the messages below are sent, because DefDlgProcW does not
    // call the dialog procedure without it. Messages sent during CreateWindowExW therefore do not
    // reach that procedure.
    Lookup(dialog)->control = state;
    SetWindowLongPtrW(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
    if (state->font != nullptr)
        SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(state->font), FALSE);
    if (!CreateControls(dialog, t, *state, instance)) {
        DestroyWindow(dialog);
        return nullptr;
    }
    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    // An answer of 0 means the procedure has dealt with the focus itself. It may also have
    // destroyed the dialog, hence the IsWindow checks from here on.
    if (SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param) != 0 &&
        IsWindow(dialog)) {
        // A control the dialog disabled or hid while it set itself up passes the focus on.
        if (first != nullptr && !(IsWindowEnabled(first) && (GetWindowLongW(first, GWL_STYLE) & WS_VISIBLE)))
            first = GetNextDlgTabItem(dialog, nullptr, FALSE);
        if (first != nullptr)
            SetFocus(first);
    }
    // A modal dialog is active: with no control of its own focused, it has the focus itself, so that
    // its keys (Tab, Enter, Esc) reach it.
    if (modal && IsWindow(dialog) && GetFocus() != dialog && !IsChild(dialog, GetFocus()))
        SetFocus(dialog);
    // A modal dialog that was already ended in WM_INITDIALOG is not shown.
    if (IsWindow(dialog) && (t.style & WS_VISIBLE) != 0 && !(modal && state->ended))
        ShowWindow(dialog, SW_SHOWNORMAL);
    return IsWindow(dialog) ? dialog : nullptr;
}

std::optional<DialogTemplate> TemplateAt(const DLGTEMPLATE* data) {
    if (data == nullptr)
        return std::nullopt;
    // The template's end is not known: read as far as the fields say (at most a megabyte).
    return DialogTemplate::Read(data, 1 << 20);
}

std::optional<DialogTemplate> TemplateResource(HINSTANCE instance, LPCWSTR name) {
    HRSRC found = FindResourceW(instance, name, RT_DIALOG);
    if (found == nullptr)
        return std::nullopt;
    const void* data = LockResource(LoadResource(instance, found));
    // Unlike a template in memory, a resource has a known size, which bounds the reading.
    return data != nullptr ? DialogTemplate::Read(data, SizeofResource(instance, found)) : std::nullopt;
}

std::u16string CaptionOf(HWND hwnd) {
    Window* w = Lookup(hwnd);
    return w != nullptr ? w->text : std::u16string();
}

// The window a modal dialog disables: Windows takes the top-level window of an owner that is a child.
HWND TopLevelOwner(HWND owner) {
    // A null or unknown owner is returned unchanged.
    Desktop& d = Desktop::Current();
    const Window* w = d.Windows().Find(owner);
    return w != nullptr ? d.Windows().TopLevelOf(*w).handle : owner;
}

// Enables the owner again and destroys the dialog when the modal run ends, however it ends.
class ModalRun {
public:
    ModalRun(HWND dialog, HWND owner) : mDialog(dialog), mOwner(TopLevelOwner(owner)) {
        // Remembers whether this run did the disabling: an owner that was already disabled, say by
        // an outer modal dialog, stays so afterwards.
        if (mOwner != nullptr && IsWindowEnabled(mOwner)) {
            EnableWindow(mOwner, FALSE);
            mDisabled = true;
        }
    }
    ~ModalRun() {
        // The owner is enabled before the dialog goes, since Windows would otherwise pass the
        // activation to some other window while the owner cannot take it.
        if (mDisabled && IsWindow(mOwner))
            EnableWindow(mOwner, TRUE);
        if (IsWindow(mDialog))
            DestroyWindow(mDialog);
    }
    // A copy would enable the owner and destroy the dialog a second time.
    ModalRun(const ModalRun&) = delete;
    ModalRun& operator=(const ModalRun&) = delete;

private:
    HWND mDialog;
    HWND mOwner;
    bool mDisabled = false;
};

// Creates the dialog, disables its owner, lets a script or the person at the display act, then
// dispatches messages until EndDialog has raised the ended flag. A missing template or failed
// creation gives -1.
INT_PTR RunModal(HINSTANCE instance, const std::optional<DialogTemplate>& t, HWND owner, DLGPROC proc,
                 LPARAM param) {
    if (!t)
        return -1;
    HWND dialog = CreateFromTemplate(instance, *t, owner, proc, param, true);
    if (dialog == nullptr)
        return -1;
    // Built after creation, so the owner is still enabled while WM_INITDIALOG runs. From here its
    // destructor cleans up on each way out, including the throw below.
    ModalRun run(dialog, owner);
    DialogState* state = StateOf(dialog);
    Desktop& desktop = Desktop::Current();
    // EndDialog may have been called in WM_INITDIALOG already; then nothing is shown or recorded,
    // the loop is skipped and the result is returned at once.
    if (!state->ended) {
        ShowWindow(dialog, SW_SHOWNORMAL);
        const DialogShown shown{dialog, owner, CaptionOf(dialog)};
        if (desktop.Display() != nullptr && desktop.Dialogs().Pending() == 0)
            desktop.Dialogs().Record(shown); // the person at the display answers it
        else
            desktop.Dialogs().Run(shown);
    }
    for (int dispatched = 0; !state->ended && IsWindow(dialog); ++dispatched) {
        // The program is ending: the dialog is cancelled, and ended if its procedure does not end it;
        // the quit request stays for the loop that owns it.
        if (desktop.Queue().QuitRequested()) {
            // Sent, not posted, so the procedure's reaction is known when the call returns.
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            DialogState* now = StateOf(dialog); // none once the procedure destroyed the dialog
            if (now == nullptr)
                return IDCANCEL;
            if (!now->ended)
                EndDialog(dialog, IDCANCEL);
            return now->result;
        }
        std::optional<MSG> message = desktop.Retrieve(nullptr, 0, 0, true, false);
        // With an empty queue, a successful wait means trying again; otherwise no more input can
        // come and the loop is left.
        if (!message && desktop.WaitForInput())
            continue;
        // The dispatch limit counts just where there is no display, so a headless dialog that
        // keeps producing messages comes to an end, while a person may take as long as they like.
        if (!message || (dispatched > Desktop::kPumpLimit && desktop.Display() == nullptr))
            break;
        // IsDialogMessageW refuses messages for windows outside the dialog; these are dispatched
        // normally so that the program's other windows keep working.
        if (!IsDialogMessageW(dialog, &*message)) {
            TranslateMessage(&*message);
            DispatchMessageW(&*message);
        }
    }
    if (!IsWindow(dialog) || !state->ended)
        throw UnexpectedDialog("the dialog \"" + win32::Utf16ToUtf8(CaptionOf(dialog)) +
                               "\" stayed open after its script");
    // The result is read before the destructor of run destroys the dialog and its state.
    return state->result;
}

} // namespace

LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    DialogState* state = StateOf(dialog);
    // During creation the state is not attached yet, so those messages get the plain window
    // defaults.
    if (state == nullptr)
        return DefWindowProcW(dialog, message, wParam, lParam);
    if (auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrW(dialog, DWLP_DLGPROC))) {
        const INT_PTR answer = proc(dialog, message, wParam, lParam);
        // Any nonzero answer means handled. Most messages then take their result from
        // DWLP_MSGRESULT, which the procedure must have set; the direct ones return the answer
        // itself.
        if (answer != 0)
            return AnswersDirectly(message) ? answer : GetWindowLongPtrW(dialog, DWLP_MSGRESULT);
        // For WM_INITDIALOG, FALSE is a real answer (leave the focus alone), not a request for
        // default processing.
        if (message == WM_INITDIALOG)
            return 0;
        if (StateOf(dialog) == nullptr) // gone while its procedure ran
            return 0;
    }
    return DefaultDialogMessage(dialog, *state, message, wParam, lParam);
}

void RegisterDialogClass(ClassRegistry& classes) {
    WNDCLASSW c{};
    c.style = CS_DBLCLKS;
    // The dialog procedure is called from DefDlgProcW, so a class that a template names instead
    // must pass its messages on to it.
    c.lpfnWndProc = &DefDlgProcW;
    // Room for the DWLP_ slots: the message result at 0, the procedure at 8 and the user value at
    // 16, eight bytes each, end at 24 of the 30.
    c.cbWndExtra = DLGWINDOWEXTRA;
    // A system colour is given as its index plus one, so that index 0 is not mistaken for no
    // brush.
    c.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    c.lpszClassName = kDialogClassName;
    classes.Register(c);
}

} // namespace user

using user::DialogState;

HWND CreateDialogIndirectParamW(HINSTANCE instance, const DLGTEMPLATE* dialogTemplate, HWND parent,
                                DLGPROC proc, LPARAM param) {
    const std::optional<user::DialogTemplate> t = user::TemplateAt(dialogTemplate);
    return t ? user::CreateFromTemplate(instance, *t, parent, proc, param, false) : nullptr;
}

HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc, LPARAM param) {
    const std::optional<user::DialogTemplate> t = user::TemplateResource(instance, templateName);
    return t ? user::CreateFromTemplate(instance, *t, parent, proc, param, false) : nullptr;
}

INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, const DLGTEMPLATE* dialogTemplate, HWND owner,
                                DLGPROC proc, LPARAM param) {
    return user::RunModal(instance, user::TemplateAt(dialogTemplate), owner, proc, param);
}

INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC proc, LPARAM param) {
    return user::RunModal(instance, user::TemplateResource(instance, templateName), owner, proc, param);
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
    DialogState* state = user::StateOf(dialog);
    if (state == nullptr)
        return FALSE;
    // Just marks the end and hides the window, so a procedure can call this and go on using the
    // dialog until it returns. For a modal dialog ModalRun destroys the window later; a modeless
    // one remains until its program destroys it.
    state->ended = true;
    state->result = result;
    ShowWindow(dialog, SW_HIDE);
    return TRUE;
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND control = GetDlgItem(dialog, id);
    // A missing control gives 0, which cannot be told apart from a control that answers 0.
    return control != nullptr ? SendMessageW(control, message, wParam, lParam) : 0;
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
    HWND control = GetDlgItem(dialog, id);
    return control != nullptr ? SetWindowTextW(control, text) : FALSE;
}

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int max) {
    // The buffer is emptied first, so a missing control leaves an empty string rather than old
    // contents.
    if (buffer != nullptr && max > 0)
        buffer[0] = u'\0';
    HWND control = GetDlgItem(dialog, id);
    return control != nullptr ? static_cast<UINT>(GetWindowTextW(control, buffer, max)) : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND control = GetDlgItem(dialog, id);
    if (control == nullptr)
        return FALSE;
    SendMessageW(control, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    // A missing control reads as 0, the same as BST_UNCHECKED.
    return static_cast<UINT>(SendDlgItemMessageW(dialog, id, BM_GETCHECK, 0, 0));
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int id) {
    // Ids without a control are skipped. An id outside first to last leaves the whole range
    // unchecked.
    for (int i = first; i <= last; ++i)
        if (HWND control = GetDlgItem(dialog, i))
            SendMessageW(control, BM_SETCHECK, i == id ? BST_CHECKED : BST_UNCHECKED, 0);
    return TRUE;
}

BOOL MapDialogRect(HWND dialog, RECT* rect) {
    DialogState* state = user::StateOf(dialog);
    if (state == nullptr || rect == nullptr)
        return FALSE;
    *rect = user::MapUnits(state->baseUnits, static_cast<short>(rect->left), static_cast<short>(rect->top),
                           static_cast<short>(rect->right - rect->left),
                           static_cast<short>(rect->bottom - rect->top));
    // The size was mapped apart from the position: with base units 6 by 13, the rectangle
    // 4,8,44,22 becomes 6,13,66,36, its height of 14 units rounding from 22.75 to 23.
    return TRUE;
}

LONG GetDialogBaseUnits() {
    const SIZE base = user::BaseUnitsOf(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
    return static_cast<LONG>(MAKELONG(base.cx, base.cy));
}
