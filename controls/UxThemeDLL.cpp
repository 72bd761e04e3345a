/*
 * Sends theme calls to uxtheme.dll through one table of function addresses that fills as entries
 * are needed. A static wrapper asks Bound for its entry; on a miss Bound gets the library from
 * Instance, looks the name up and stores the address in the Binding held by State. Failing to load
 * or bind surfaces as an exception, while a theme call that fails shows it only in its return
 * value. StartBufferedPainting and EndBufferedPainting absorb such exceptions themselves.
 */
#include "controls/UxThemeDLL.h"

#include <array>
#include <exception>

#include "core/SystemVersionInfo.h"
#include "platform/owl/TModuleProc.h"

namespace OvoLinkingUtils {

bool BufferedPaintingAvailable() {
    static const bool available = [] {
        const OSVERSIONINFOW& v = Ovo::GetSystemVersionInfo().version;
        // Only the major number counts: 5.1 gives false, 6.0 and 10.0 give true.
        return v.dwPlatformId == VER_PLATFORM_WIN32_NT && v.dwMajorVersion >= 6;
    }();
    return available;
}

void StartBufferedPainting() {
    if (!BufferedPaintingAvailable())
        return;
    // A library or entry that cannot be bound throws here; the exception is swallowed because
    // buffered painting is optional. The HRESULT is dropped too, so the caller learns of neither
    // failure.
    try {
        UxThemeDLL::BufferedPaintInit();
    } catch (const std::exception&) {
    }
}

void EndBufferedPainting() {
    // The same test as in StartBufferedPainting keeps the two calls paired, which the system
    // expects on each thread that paints buffered.
    if (!BufferedPaintingAvailable())
        return;
    try {
        UxThemeDLL::BufferedPaintUnInit();
    } catch (const std::exception&) {
    }
}

namespace {

// The values index both kNames and Binding::entries, so a new entry takes the same position in the
// enum and in kNames: kOpen is 0 and finds "OpenThemeData", kEndAnimation is 16 and finds
// "EndBufferedAnimation". kEntryCount, 17, sizes both arrays and must stay last. A swapped pair
// would still compile but call the wrong function.
enum Entry {
    kOpen,
    kClose,
    kDrawBackground,
    kDrawText,
    kPartSize,
    kTextExtent,
    kBackgroundRegion,
    kColor,
    kSetWindowTheme,
    kIsThemeActive,
    kIsAppThemed,
    kParentBackground,
    kBeginAnimation,
    kPaintInit,
    kRenderAnimation,
    kPaintUnInit,
    kEndAnimation,
    kEntryCount
};

constexpr std::array<const char*, kEntryCount> kNames{"OpenThemeData",
                                                      "CloseThemeData",
                                                      "DrawThemeBackground",
                                                      "DrawThemeText",
                                                      "GetThemePartSize",
                                                      "GetThemeTextExtent",
                                                      "GetThemeBackgroundRegion",
                                                      "GetThemeColor",
                                                      "SetWindowTheme",
                                                      "IsThemeActive",
                                                      "IsAppThemed",
                                                      "DrawThemeParentBackground",
                                                      "BeginBufferedAnimation",
                                                      "BufferedPaintInit",
                                                      "BufferedPaintRenderAnimation",
                                                      "BufferedPaintUnInit",
                                                      "EndBufferedAnimation"};

// The addresses are valid only while module keeps the library loaded, so the two are held and
// reset together.
struct Binding {
    std::unique_ptr<UxThemeDLL> module;
    std::array<void*, kEntryCount> entries{};
};

Binding& State() {
    static Binding binding;
    return binding;
}

// The entry's address, bound on first use; a failed bind keeps nothing.
template <class F> F* Bound(Entry e) {
    // A reference, so the address found below lands in the table itself.
    void*& slot = State().entries[e];
    if (slot == nullptr)
        slot = OWL::TModuleProc(UxThemeDLL::Instance(), kNames[e]).Address();
    // The cast is unchecked: F must match the exported function's real signature, parameter for
    // parameter, or the call passes garbage.
    return reinterpret_cast<F*>(slot);
}

} // namespace

UxThemeDLL::UxThemeDLL() : OWL::TModule(u"uxtheme.dll", true, true, false) {}

UxThemeDLL& UxThemeDLL::Instance() {
    Binding& b = State();
    // The constructor is private, out of make_unique's reach, hence the plain new. If it throws,
    // reset never runs and module stays null.
    if (!b.module)
        b.module.reset(new UxThemeDLL());
    return *b.module;
}

void UxThemeDLL::Unload() {
    // Moving in an empty Binding deletes the module and nulls the addresses together; an address
    // left behind would point into unloaded code. A wrapper called afterwards loads the library
    // again, so EndBufferedPainting belongs before this.
    State() = Binding{};
}

HTHEME UxThemeDLL::OpenThemeData(HWND hwnd, LPCWSTR classList) {
    return Bound<HTHEME(HWND, LPCWSTR)>(kOpen)(hwnd, classList);
}

HRESULT UxThemeDLL::CloseThemeData(HTHEME theme) {
    return Bound<HRESULT(HTHEME)>(kClose)(theme);
}

HRESULT UxThemeDLL::DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect) {
    return Bound<HRESULT(HTHEME, HDC, int, int, const RECT*, const RECT*)>(kDrawBackground)(
        theme, dc, part, state, rect, nullptr);
}

HRESULT UxThemeDLL::DrawThemeText(HTHEME theme, HDC dc, int part, int state, LPCWSTR text, DWORD flags,
                                  const RECT* rect) {
    return Bound<HRESULT(HTHEME, HDC, int, int, LPCWSTR, int, DWORD, DWORD, const RECT*)>(kDrawText)(
        theme, dc, part, state, text, -1, flags, 0, rect);
}

HRESULT UxThemeDLL::GetThemePartSize(HTHEME theme, HDC dc, int part, int state, const RECT* rect, int kind,
                                     SIZE* size) {
    return Bound<HRESULT(HTHEME, HDC, int, int, const RECT*, int, SIZE*)>(kPartSize)(theme, dc, part, state,
                                                                                     rect, kind, size);
}

HRESULT UxThemeDLL::GetThemeTextExtent(HTHEME theme, HDC dc, int part, int state, LPCWSTR text, DWORD flags,
                                       const RECT* bounds, RECT* extent) {
    return Bound<HRESULT(HTHEME, HDC, int, int, LPCWSTR, int, DWORD, const RECT*, RECT*)>(kTextExtent)(
        theme, dc, part, state, text, -1, flags, bounds, extent);
}

// On success the caller owns the region and must delete it.
HRESULT UxThemeDLL::GetThemeBackgroundRegion(HTHEME theme, HDC dc, int part, int state, const RECT* rect,
                                             HRGN* region) {
    return Bound<HRESULT(HTHEME, HDC, int, int, const RECT*, HRGN*)>(kBackgroundRegion)(theme, dc, part,
                                                                                        state, rect, region);
}

HRESULT UxThemeDLL::GetThemeColor(HTHEME theme, int property, COLORREF* color) {
    return Bound<HRESULT(HTHEME, int, int, int, COLORREF*)>(kColor)(theme, 4, 1, property, color);
}

HRESULT UxThemeDLL::SetWindowTheme(HWND hwnd) {
    return Bound<HRESULT(HWND, LPCWSTR, LPCWSTR)>(kSetWindowTheme)(hwnd, u"Explorer", nullptr);
}

BOOL UxThemeDLL::IsThemeActive() {
    return Bound<BOOL()>(kIsThemeActive)();
}

BOOL UxThemeDLL::IsAppThemed() {
    return Bound<BOOL()>(kIsAppThemed)();
}

HRESULT UxThemeDLL::DrawThemeParentBackground(HWND hwnd, HDC dc, const RECT* rect) {
    return Bound<HRESULT(HWND, HDC, const RECT*)>(kParentBackground)(hwnd, dc, rect);
}

HANIMATIONBUFFER UxThemeDLL::BeginBufferedAnimation(HWND hwnd, HDC target, const RECT* rect,
                                                    BP_ANIMATIONPARAMS* animation, HDC* from, HDC* to) {
    return Bound<HANIMATIONBUFFER(HWND, HDC, const RECT*, int, BP_PAINTPARAMS*, BP_ANIMATIONPARAMS*, HDC*,
                                  HDC*)>(kBeginAnimation)(hwnd, target, rect, BPBF_COMPATIBLEBITMAP, nullptr,
                                                          animation, from, to);
}

HRESULT UxThemeDLL::BufferedPaintInit() {
    return Bound<HRESULT()>(kPaintInit)();
}

BOOL UxThemeDLL::BufferedPaintRenderAnimation(HWND hwnd, HDC target) {
    return Bound<BOOL(HWND, HDC)>(kRenderAnimation)(hwnd, target);
}

HRESULT UxThemeDLL::BufferedPaintUnInit() {
    return Bound<HRESULT()>(kPaintUnInit)();
}

HRESULT UxThemeDLL::EndBufferedAnimation(HANIMATIONBUFFER buffer) {
    return Bound<HRESULT(HANIMATIONBUFFER, BOOL)>(kEndAnimation)(buffer, TRUE);
}

} // namespace OvoLinkingUtils
