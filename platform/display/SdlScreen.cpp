// The desktop's top-level windows as SDL windows. A window with a caption is
// framed by the window manager, and its native window shows the client area;
// any other (pop-up menus, tooltips, balloons, borderless pop-ups) is a native
// window without decoration over the whole window rectangle. Pixels go to the
// screen when the desktop is idle, for the windows painted since last time.

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/Display.h"
#include "platform/display/Keys.h"
#include "platform/display/X11Clipboard.h"
#include "platform/display/XErrors.h"
#include "platform/user/Desktop.h"
#include "platform/user/Input.h"
#include "platform/user/Screen.h"
#include "platform/user/WindowSurfaces.h"
#include "platform/user/icon_api.h"
#include "platform/user/input_api.h"
#include "platform/user/message_api.h"
#include "platform/user/messages.h"
#include "platform/user/rect_math.h"
#include "platform/user/window_api.h"
#include "platform/win32/utf.h"

namespace display {
namespace {

struct Native {
    SDL_Window* window = nullptr;
    RECT content{0, 0, 0, 0}; // what the native window shows, in screen coordinates
    bool framed = false;
    bool popup = false; // a menu, tooltip or other owned pop-up: never takes the focus
    bool shown = false;
    std::uint64_t version = ~std::uint64_t{0};
    std::u16string title;
    std::vector<RECT> shape; // the window region's rectangles given to X, in content coordinates
};

bool Visible(const user::Window& w) {
    return (w.style & WS_VISIBLE) != 0 && (w.style & WS_MINIMIZE) == 0;
}

bool Framed(const user::Window& w) {
    return (w.style & WS_CAPTION) == WS_CAPTION;
}

// A window with a region (a balloon with its stem) shows only that on X: the screen under the rest
// shows through, as on Windows, not the unpainted pixels there.
void ApplyShape(const user::Window& w, Native& n) {
    std::vector<RECT> shape;
    if (w.region)
        for (RECT r : w.region->Rects())
            shape.push_back(
                RECT{r.left + w.window.left - n.content.left, r.top + w.window.top - n.content.top,
                     r.right + w.window.left - n.content.left, r.bottom + w.window.top - n.content.top});
    const auto same = [](const RECT& a, const RECT& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    };
    if (shape.size() == n.shape.size() && std::equal(shape.begin(), shape.end(), n.shape.begin(), same))
        return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(n.window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return;
    int event = 0, error = 0;
    if (!XShapeQueryExtension(info.info.x11.display, &event, &error))
        return;
    n.shape = shape;
    if (!w.region) {
        XShapeCombineMask(info.info.x11.display, info.info.x11.window, ShapeBounding, 0, 0, None, ShapeSet);
    } else {
        std::vector<XRectangle> rects;
        for (const RECT& r : shape)
            rects.push_back(XRectangle{static_cast<short>(r.left), static_cast<short>(r.top),
                                       static_cast<unsigned short>(r.right - r.left),
                                       static_cast<unsigned short>(r.bottom - r.top)});
        XShapeCombineRectangles(info.info.x11.display, info.info.x11.window, ShapeBounding, 0, 0,
                                rects.data(), static_cast<int>(rects.size()), ShapeSet, Unsorted);
    }
    XFlush(info.info.x11.display);
}

// Tells the window manager that window belongs to owner (WM_TRANSIENT_FOR): kept above it, raised and
// iconified with it. On X11 only.
void KeepAbove(SDL_Window* window, SDL_Window* owner) {
    SDL_SysWMinfo of, by;
    SDL_VERSION(&of.version);
    SDL_VERSION(&by.version);
    if (SDL_GetWindowWMInfo(window, &of) != SDL_TRUE || SDL_GetWindowWMInfo(owner, &by) != SDL_TRUE ||
        of.subsystem != SDL_SYSWM_X11 || by.subsystem != SDL_SYSWM_X11)
        return;
    XSetTransientForHint(of.info.x11.display, of.info.x11.window, by.info.x11.window);
    XFlush(of.info.x11.display);
}

// Tells the window manager which of its buttons and commands a framed window has, as Windows draws
// them from its style (_MOTIF_WM_HINTS functions): minimise and maximise only with their boxes,
// resize only with a sizing frame; moving and closing always. A modal dialog so shows a close button
// alone. On X11 only.
void OfferFunctions(SDL_Window* window, DWORD style) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return;
    constexpr unsigned long kFunctions = 1, kDecorations = 2;
    constexpr unsigned long kResize = 2, kMove = 4, kMinimise = 8, kMaximise = 16, kClose = 32;
    constexpr unsigned long kAllDecorations = 1;
    const unsigned long hints[5] = {kFunctions | kDecorations,
                                    kMove | kClose | ((style & WS_THICKFRAME) != 0 ? kResize : 0) |
                                        ((style & WS_MINIMIZEBOX) != 0 ? kMinimise : 0) |
                                        ((style & WS_MAXIMIZEBOX) != 0 ? kMaximise : 0),
                                    kAllDecorations, 0, 0};
    ::Display* display = info.info.x11.display;
    const Atom atom = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(display, info.info.x11.window, atom, atom, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(hints), 5);
    XFlush(display);
}

// The X connection and window of a native window; false where SDL does not draw on X11.
bool X11Of(SDL_Window* window, ::Display** display, Window* xwindow) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return false;
    *display = info.info.x11.display;
    *xwindow = info.info.x11.window;
    return true;
}

SDL_SystemCursor CursorFor(const std::u16string& name) {
    if (name == u"IDC_IBEAM")
        return SDL_SYSTEM_CURSOR_IBEAM;
    if (name == u"IDC_WAIT")
        return SDL_SYSTEM_CURSOR_WAIT;
    if (name == u"IDC_CROSS")
        return SDL_SYSTEM_CURSOR_CROSSHAIR;
    if (name == u"IDC_SIZEWE")
        return SDL_SYSTEM_CURSOR_SIZEWE;
    if (name == u"IDC_SIZENS")
        return SDL_SYSTEM_CURSOR_SIZENS;
    if (name == u"IDC_SIZEALL")
        return SDL_SYSTEM_CURSOR_SIZEALL;
    if (name == u"IDC_HAND")
        return SDL_SYSTEM_CURSOR_HAND;
    return SDL_SYSTEM_CURSOR_ARROW;
}

int ButtonKey(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_RIGHT:
        return VK_RBUTTON;
    case SDL_BUTTON_MIDDLE:
        return VK_MBUTTON;
    default:
        return VK_LBUTTON;
    }
}

class SdlScreen final : public user::Screen {
public:
    SdlScreen() : mStart(SDL_GetTicks64()) {}
    ~SdlScreen() override {
        for (auto& [hwnd, native] : mNatives)
            SDL_DestroyWindow(native.window);
        for (auto& [shape, cursor] : mCursors)
            SDL_FreeCursor(cursor);
        // The video subsystem stays up for the process: the X libraries it
        // loads keep state that does not survive being unloaded and loaded again.
    }
    SdlScreen(const SdlScreen&) = delete;
    SdlScreen& operator=(const SdlScreen&) = delete;

    std::uint64_t Now() override { return SDL_GetTicks64() - mStart; }

    // Windows gives GetKeyState the keys as they were when the message being handled was sent: a
    // key waits while those before it are queued, so that Ctrl+C arrives with Ctrl still down
    // however fast the keys came.
    void Poll() override {
        SDL_Event e;
        while (!KeysQueued() && SDL_PollEvent(&e) != 0)
            Handle(e);
    }

    static bool KeysQueued() {
        return user::Desktop::Current()
            .Queue()
            .Next([](const MSG& m) { return m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST; }, false)
            .has_value();
    }

    void Present() override {
        if (mPresenting)
            return;
        mPresenting = true;
        Sync();
        ShowCursorShape();
        mPresenting = false;
    }

    void Wait(std::optional<std::uint64_t> until) override {
        Present();
        SDL_Event e;
        int got = 0;
        if (!until) {
            got = SDL_WaitEvent(&e);
        } else {
            const std::uint64_t now = Now();
            if (*until <= now)
                return;
            got = SDL_WaitEventTimeout(&e, static_cast<int>(std::min<std::uint64_t>(*until - now, 1000)));
        }
        if (got != 0)
            Handle(e);
        Poll();
    }

    // On X11 the clipboard has a connection of its own (every format); elsewhere SDL's text.
    void SetClipboard(std::vector<user::ClipboardFormat> formats) override {
        if (mClipboard) {
            mClipboard->Set(std::move(formats));
            return;
        }
        for (const user::ClipboardFormat& f : formats)
            if (f.type == user::kClipboardText) {
                mPublished = std::string(f.bytes.begin(), f.bytes.end());
                SDL_SetClipboardText(mPublished.c_str());
            }
    }

    bool OwnsClipboard() override {
        if (mClipboard)
            return mClipboard->Owned();
        return SdlText() == std::optional<std::string>(mPublished);
    }

    std::optional<std::vector<std::uint8_t>> ClipboardBytes(const std::string& type) override {
        if (mClipboard)
            return mClipboard->Get(type);
        if (type != user::kClipboardText)
            return std::nullopt;
        const std::optional<std::string> text = SdlText();
        if (!text)
            return std::nullopt;
        return std::vector<std::uint8_t>(text->begin(), text->end());
    }

    unsigned long X11Window(HWND hwnd) {
        Present();
        auto it = mNatives.find(hwnd);
        if (it == mNatives.end() || !it->second.shown)
            return 0;
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (SDL_GetWindowWMInfo(it->second.window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
            return 0;
        return static_cast<unsigned long>(info.info.x11.window);
    }

private:
    // Native windows follow the desktop's top-level windows: made, placed,
    // shown, hidden and destroyed as those are, and given what was painted.
    void Sync() {
        user::Desktop& d = user::Desktop::Current();
        const std::vector<HWND> tops = d.Windows().TopLevel();
        std::vector<HWND> gone, hidden;
        for (const auto& [hwnd, native] : mNatives) {
            const user::Window* w = d.Windows().Find(hwnd);
            if (w == nullptr || w->destroyed)
                gone.push_back(hwnd);
            else if (!Visible(*w) && native.shown)
                hidden.push_back(hwnd);
        }
        if (!gone.empty() || !hidden.empty()) {
            std::vector<HWND> going = gone;
            going.insert(going.end(), hidden.begin(), hidden.end());
            HandOverKeyboard(d, tops, going);
        }
        SDL_Window* keyboard = SDL_GetKeyboardFocus();
        bool focusGone = false;
        std::vector<RECT> uncovered;
        for (HWND h : gone) {
            const auto it = mNatives.find(h);
            focusGone = focusGone || it->second.window == keyboard;
            if (it->second.shown)
                uncovered.push_back(it->second.content);
            mById.erase(SDL_GetWindowID(it->second.window));
            SDL_DestroyWindow(it->second.window);
            mNatives.erase(it);
        }
        // Hidden first, so that what they uncover is shown again in the same pass: X keeps no copy of
        // a window's covered pixels, and the windows below are not painted anew when uncovered.
        for (HWND h : hidden) {
            uncovered.push_back(mNatives[h].content);
            focusGone = SyncOne(d, *d.Windows().Find(h), keyboard) || focusGone;
        }
        for (auto& [hwnd, native] : mNatives)
            for (const RECT& r : uncovered)
                if (!user::IsEmpty(user::Intersect(native.content, r)))
                    native.version = ~std::uint64_t{0};
        // Bottom of the z-order first, so that the topmost window is shown last.
        for (auto h = tops.rbegin(); h != tops.rend(); ++h) {
            const user::Window* w = d.Windows().Find(*h);
            if (w != nullptr && !w->destroyed)
                focusGone = SyncOne(d, *w, keyboard) || focusGone;
        }
        mRefocus = mRefocus || focusGone;
        if (mRefocus)
            FocusActive(d, tops);
    }

    // The native window the keyboard goes to: the active window's, else the topmost enabled framed
    // one, shown and not among those about to go.
    SDL_Window* KeyboardTarget(user::Desktop& d, const std::vector<HWND>& tops,
                               const std::vector<HWND>& leaving = {}) const {
        std::vector<HWND> order{GetActiveWindow()};
        order.insert(order.end(), tops.begin(), tops.end());
        for (HWND h : order) {
            const user::Window* w = d.Windows().Find(h);
            auto it = mNatives.find(h);
            if (w != nullptr && !w->destroyed && (w->style & WS_DISABLED) == 0 && Visible(*w) &&
                it != mNatives.end() && it->second.shown && it->second.framed &&
                std::find(leaving.begin(), leaving.end(), h) == leaving.end())
                return it->second.window;
        }
        return nullptr;
    }

    // X gives the keyboard of a window that goes to no window (SDL focuses with RevertToNone) and
    // drops the keys typed until the program gives it to another one; without a window manager, every
    // window SDL shows takes the keyboard so. Windows moves the keyboard to the next window as the
    // one that had it goes: here it moves before the going windows are taken down.
    void HandOverKeyboard(user::Desktop& d, const std::vector<HWND>& tops, const std::vector<HWND>& going) {
        ::Display* x = nullptr;
        Window focus = None, xwindow = None;
        int revert = 0;
        if (!X11Of(mNatives.find(going.front())->second.window, &x, &xwindow))
            return;
        XGetInputFocus(x, &focus, &revert);
        for (HWND h : going)
            if (X11Of(mNatives.find(h)->second.window, &x, &xwindow) && xwindow == focus) {
                if (SDL_Window* target = KeyboardTarget(d, tops, going))
                    SDL_SetWindowInputFocus(target);
                return;
            }
    }

    // The native window SDL had the keyboard in went (where no window could take it before): as
    // Windows activates the next window when the active one goes, the keyboard goes to the active
    // window, else to the topmost enabled framed one, once shown.
    void FocusActive(user::Desktop& d, const std::vector<HWND>& tops) {
        if (SDL_Window* target = KeyboardTarget(d, tops)) {
            SDL_SetWindowInputFocus(target);
            mRefocus = false;
        }
    }

    // Whether the window hid the native window that had the keyboard.
    bool SyncOne(user::Desktop& d, const user::Window& w, SDL_Window* keyboard) {
        auto it = mNatives.find(w.handle);
        if (!Visible(w)) {
            if (it != mNatives.end() && it->second.shown) {
                SDL_HideWindow(it->second.window);
                it->second.shown = false;
                return it->second.window == keyboard;
            }
            return false;
        }
        const RECT content = user::ShownArea(w);
        const int width = std::max<int>(1, content.right - content.left);
        const int height = std::max<int>(1, content.bottom - content.top);
        if (it == mNatives.end()) {
            Native n;
            n.framed = Framed(w);
            Uint32 flags = SDL_WINDOW_HIDDEN;
            n.popup =
                !n.framed && (w.owner != nullptr || (w.exStyle & (WS_EX_TOOLWINDOW | WS_EX_TOPMOST)) != 0);
            if (n.framed)
                flags |= (w.style & WS_THICKFRAME) != 0 ? SDL_WINDOW_RESIZABLE : 0;
            else if (n.popup)
                flags |= SDL_WINDOW_POPUP_MENU | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_ALWAYS_ON_TOP;
            else
                flags |= SDL_WINDOW_BORDERLESS;
            n.window = SDL_CreateWindow(win32::Utf16ToUtf8(w.text).c_str(), content.left, content.top, width,
                                        height, flags);
            if (n.window == nullptr)
                return false;
            n.title = w.text;
            n.content = content;
            // Its surface first: SDL may make the X window anew for it, without what it was told.
            SDL_GetWindowSurface(n.window);
            if (n.framed)
                OfferFunctions(n.window, w.style);
            // Windows keeps an owned window above its owner: the window manager is told so, and keeps a
            // modal dialog above the main window it disables however the main window is raised. A
            // task-modal box without an owner is kept above the window that was active so.
            if (const HWND above = w.owner != nullptr ? w.owner : w.above; n.framed && above != nullptr)
                if (const user::Window* owner = d.Windows().Find(above)) {
                    const auto top = mNatives.find(d.Windows().TopLevelOf(*owner).handle);
                    if (top != mNatives.end())
                        KeepAbove(n.window, top->second.window);
                }
            mById[SDL_GetWindowID(n.window)] = w.handle;
            it = mNatives.emplace(w.handle, n).first;
        }
        Native& n = it->second;
        if (!user::Equal(n.content, content)) {
            if (n.content.left != content.left || n.content.top != content.top)
                SDL_SetWindowPosition(n.window, content.left, content.top);
            if (n.content.right - n.content.left != width || n.content.bottom - n.content.top != height)
                SDL_SetWindowSize(n.window, width, height);
            n.content = content;
            n.version = ~std::uint64_t{0};
        }
        if (!n.framed)
            ApplyShape(w, n);
        if (n.title != w.text) {
            n.title = w.text;
            SDL_SetWindowTitle(n.window, win32::Utf16ToUtf8(w.text).c_str());
        }
        if (!n.shown) {
            SDL_ShowWindow(n.window);
            if (n.framed)
                SDL_RaiseWindow(n.window);
            n.shown = true;
            n.version = ~std::uint64_t{0};
        }
        const std::uint64_t version = d.Paint().Version(w.handle);
        if (version != n.version) {
            n.version = version;
            Show(d, w, n);
        }
        return false;
    }

    // Copies the window's pixels under the native window's content to it.
    void Show(user::Desktop& d, const user::Window& w, Native& n) {
        const std::shared_ptr<const gdi::Surface> surface = d.Paint().SurfaceOfTop(w.handle);
        SDL_Surface* target = SDL_GetWindowSurface(n.window);
        if (surface == nullptr || target == nullptr)
            return;
        const auto& pixels = surface->Pixels();
        SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<gdi::Pixel*>(pixels.data()), surface->Width(), surface->Height(), 32,
            surface->Width() * 4, SDL_PIXELFORMAT_RGB888);
        if (source == nullptr)
            return;
        SDL_Rect from{static_cast<int>(n.content.left - w.window.left),
                      static_cast<int>(n.content.top - w.window.top),
                      static_cast<int>(n.content.right - n.content.left),
                      static_cast<int>(n.content.bottom - n.content.top)};
        SDL_BlitSurface(source, &from, target, nullptr);
        SDL_FreeSurface(source);
        SDL_UpdateWindowSurface(n.window);
    }

    void ShowCursorShape() {
        user::Desktop& d = user::Desktop::Current();
        SDL_CaptureMouse(GetCapture() != nullptr ? SDL_TRUE : SDL_FALSE);
        const HCURSOR shape = d.Input().shape;
        if (shape == mShape)
            return;
        mShape = shape;
        const SDL_SystemCursor id = CursorFor(user::IconName(reinterpret_cast<HICON>(shape)));
        SDL_Cursor*& cursor = mCursors[id];
        if (cursor == nullptr)
            cursor = SDL_CreateSystemCursor(id);
        if (cursor != nullptr)
            SDL_SetCursor(cursor);
    }

    const Native* NativeOf(Uint32 windowId, HWND* hwnd) const {
        auto id = mById.find(windowId);
        if (id == mById.end())
            return nullptr;
        auto it = mNatives.find(id->second);
        if (it == mNatives.end())
            return nullptr;
        *hwnd = id->second;
        return &it->second;
    }

    // A point of a native window on the desktop's screen.
    std::optional<POINT> ScreenPoint(Uint32 windowId, int x, int y) const {
        HWND hwnd = nullptr;
        const Native* n = NativeOf(windowId, &hwnd);
        if (n == nullptr)
            return std::nullopt;
        return POINT{n->content.left + x, n->content.top + y};
    }

    void MoveTo(POINT p) {
        POINT now{};
        GetCursorPos(&now);
        if (now.x != p.x || now.y != p.y)
            user::MoveMouse(p);
    }

    void Handle(const SDL_Event& e) {
        switch (e.type) {
        case SDL_MOUSEMOTION:
            if (auto p = ScreenPoint(e.motion.windowID, e.motion.x, e.motion.y))
                MoveTo(*p);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (auto p = ScreenPoint(e.button.windowID, e.button.x, e.button.y)) {
                MoveTo(*p);
                if (e.type == SDL_MOUSEBUTTONDOWN)
                    user::PressButton(ButtonKey(e.button.button));
                else
                    user::ReleaseButton(ButtonKey(e.button.button));
            }
            break;
        case SDL_MOUSEWHEEL:
            if (e.wheel.y != 0)
                user::Wheel((e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y) *
                            WHEEL_DELTA);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (const int vk = VirtualKey(e.key.keysym)) {
                if (e.type == SDL_KEYDOWN)
                    user::KeyDown(vk);
                else
                    user::KeyUp(vk);
            }
            break;
        case SDL_TEXTINPUT:
            user::TypeText(win32::Utf8ToUtf16(e.text.text));
            break;
        case SDL_WINDOWEVENT:
            HandleWindow(e.window);
            break;
        case SDL_QUIT:
            // SIGINT or SIGTERM (closing the last window does not quit): the message loops end,
            // modal ones first, and the program closes its windows as on its own way out.
            PostQuitMessage(0);
            break;
        default:
            break;
        }
    }

    void HandleWindow(const SDL_WindowEvent& e) {
        HWND hwnd = nullptr;
        const Native* found = NativeOf(e.windowID, &hwnd);
        if (found == nullptr)
            return;
        Native& n = mNatives[hwnd];
        user::Desktop& d = user::Desktop::Current();
        const user::Window* w = d.Windows().Find(hwnd);
        if (w == nullptr)
            return;
        switch (e.event) {
        case SDL_WINDOWEVENT_MOVED:
            if (e.data1 != n.content.left || e.data2 != n.content.top) {
                const LONG dx = e.data1 - n.content.left, dy = e.data2 - n.content.top;
                n.content = RECT{e.data1, e.data2, n.content.right + dx, n.content.bottom + dy};
                SetWindowPos(hwnd, nullptr, w->window.left + dx, w->window.top + dy, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (e.data1 != n.content.right - n.content.left || e.data2 != n.content.bottom - n.content.top) {
                const LONG frameX = (w->window.right - w->window.left) - (n.content.right - n.content.left);
                const LONG frameY = (w->window.bottom - w->window.top) - (n.content.bottom - n.content.top);
                n.content.right = n.content.left + e.data1;
                n.content.bottom = n.content.top + e.data2;
                SetWindowPos(hwnd, nullptr, 0, 0, e.data1 + frameX, e.data2 + frameY,
                             SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            n.version = ~std::uint64_t{0};
            break;
        case SDL_WINDOWEVENT_CLOSE:
            PostMessageW(hwnd, WM_CLOSE, 0, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: {
            // The window manager activated the window: the focus moves into it
            // unless it is already there, the window is disabled (a modal
            // dialog's owner) or it is a pop-up, which X focuses as it maps it
            // where Windows leaves the active window as it was (an open menu).
            if (n.popup)
                break;
            HWND focus = GetFocus();
            const user::Window* f = d.Windows().Find(focus);
            if ((w->style & WS_DISABLED) == 0 && (f == nullptr || d.Windows().TopLevelOf(*f).handle != hwnd))
                SetFocus(hwnd);
            break;
        }
        case SDL_WINDOWEVENT_LEAVE:
            if (GetCapture() == nullptr)
                user::MoveMouse(POINT{-32000, -32000});
            break;
        default:
            break;
        }
    }

    static std::optional<std::string> SdlText() {
        if (SDL_HasClipboardText() != SDL_TRUE)
            return std::nullopt;
        char* text = SDL_GetClipboardText();
        if (text == nullptr)
            return std::nullopt;
        std::string out = text;
        SDL_free(text);
        return out;
    }

    std::uint64_t mStart;
    std::unique_ptr<X11Clipboard> mClipboard =
        std::string_view(SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "") == "x11"
            ? X11Clipboard::Open()
            : nullptr;
    std::string mPublished;
    std::map<HWND, Native> mNatives;
    std::map<Uint32, HWND> mById;
    // A native window that had the keyboard went; the active window takes it when it can.
    bool mRefocus = false;
    HCURSOR mShape = nullptr;
    std::map<SDL_SystemCursor, SDL_Cursor*> mCursors;
    bool mPresenting = false;
};

SdlScreen* Current() {
    return dynamic_cast<SdlScreen*>(user::Desktop::Current().Display());
}

// The screen's displays, the primary first, with the area their panels leave free.
std::vector<user::Monitor> ScreenMonitors() {
    std::vector<user::Monitor> monitors;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect all, usable;
        if (SDL_GetDisplayBounds(i, &all) != 0)
            continue;
        if (SDL_GetDisplayUsableBounds(i, &usable) != 0)
            usable = all;
        monitors.push_back(user::Monitor{RECT{all.x, all.y, all.x + all.w, all.y + all.h},
                                         RECT{usable.x, usable.y, usable.x + usable.w, usable.y + usable.h}});
    }
    return monitors;
}

// Why no named display was reached, naming it.
std::string UnreachedDisplay() {
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* name = std::getenv(variable); name != nullptr && *name != '\0')
            return std::string("the display \"") + name + "\" (" + variable + ") cannot be reached";
    return "no display is named (DISPLAY, WAYLAND_DISPLAY)";
}

} // namespace

bool Start(std::string* error) {
    if (Current() != nullptr)
        return true;
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // The windows' pixels are drawn in memory and copied to the screen as they are: SDL's own window
    // framebuffer (MIT-SHM on X11) takes them. Left to itself, SDL would make and drop an OpenGL
    // context for every window surface it makes, to see whether a GPU texture would be faster, which
    // costs tens of milliseconds for each menu or tooltip shown on a software renderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error != nullptr)
            *error = SDL_GetError();
        return false;
    }
    const std::string_view driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
    // Where the named display cannot be reached, SDL falls back to screens no one sees (offscreen, a
    // console's frame buffer): those only when SDL_VIDEODRIVER asks for them.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (driver != "x11" && driver != "wayland" && (asked == nullptr || *asked == '\0')) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (error != nullptr)
            *error = UnreachedDisplay();
        return false;
    }
    if (driver == "x11") {
        DropWakeupsToGoneXWindows();
        EndWhenTheConnectionIsLost();
    }
    SDL_StartTextInput();
    user::Desktop& d = user::Desktop::Current();
    d.SetMonitors(ScreenMonitors());
    d.Attach(std::make_unique<SdlScreen>());
    return true;
}

void Stop() {
    if (Current() != nullptr)
        user::Desktop::Current().Attach(nullptr);
}

bool Started() {
    return Current() != nullptr;
}

unsigned long NativeWindow(HWND hwnd) {
    SdlScreen* screen = Current();
    return screen != nullptr ? screen->X11Window(hwnd) : 0;
}

} // namespace display
