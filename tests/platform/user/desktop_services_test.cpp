// Monitors, system parameters, window enumeration and regions, recorded
// effects, icons, image lists, pop-up menus and the standard controls.

#include "tests/platform/user/ProbeWindows.h"

#include "platform/gdi/gdi.h"
#include "platform/gdi/probe.h"
#include "platform/user/Input.h"
#include "platform/user/MenuTemplate.h"
#include "platform/win32/modules.h"
#include "platform/win32/resources.h"

namespace {

using Desktop = ProbeWindows;

// Two monitors stand side by side, each with 40 pixels less in its work area than in its full
// height. The first in the list acts as the primary one: the second's flags are 0, and
// SPI_GETWORKAREA answers with the first's bottom, 1040.
TEST_F(Desktop, MonitorsAnswerByContainmentLargestOverlapOrNearness) {
    user::Desktop::Current().SetMonitors({{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}},
                                          {RECT{1920, 0, 3200, 1024}, RECT{1920, 0, 3200, 984}}});
    EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
    const HMONITOR second = MonitorFromPoint({2000, 10}, MONITOR_DEFAULTTONULL);
    MONITORINFO info{};
    // GetMonitorInfoW goes by cbSize to know which structure it was given, so it must be set
    // before the call.
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetMonitorInfoW(second, &info));
    EXPECT_EQ(info.rcWork.bottom, 984);
    EXPECT_EQ(info.dwFlags, 0u);
    // x = 5000 lies beyond the right edge at 3200. Only the flag decides whether that gives no
    // monitor or the nearest one.
    EXPECT_EQ(MonitorFromPoint({5000, 10}, MONITOR_DEFAULTTONULL), nullptr);
    EXPECT_EQ(MonitorFromPoint({5000, 10}, MONITOR_DEFAULTTONEAREST), second);
    // Of its 300 pixels, 120 lie on the first monitor (1800..1920) and 180 on the second, so the
    // second wins.
    const RECT mostlyRight{1800, 0, 2100, 100};
    EXPECT_EQ(MonitorFromRect(&mostlyRight, MONITOR_DEFAULTTONULL), second);
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_EQ(work.bottom, 1040);
}

TEST_F(Desktop, SystemParametersFollowTheSettings) {
    BOOL fade = FALSE;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETTOOLTIPFADE, 0, &fade, 0));
    EXPECT_TRUE(fade);
    user::Desktop::Current().Settings().tooltipAnimation = false;
    // Starts as the opposite of the expected answer, so a call that wrote nothing would fail the
    // check.
    BOOL animation = TRUE;
    SystemParametersInfoW(SPI_GETTOOLTIPANIMATION, 0, &animation, 0);
    EXPECT_FALSE(animation);
    LOGFONTW font{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof font, &font, 0));
    EXPECT_EQ(std::u16string(font.lfFaceName), u"Segoe UI");
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = 500;
    EXPECT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, 0, &metrics, 0));
    // A negative lfHeight gives the height of the characters themselves, without the internal
    // leading that a positive cell height includes.
    EXPECT_EQ(metrics.lfMessageFont.lfHeight, -12);
}

// Collect only appends, so the list has to be cleared before each enumeration. It stands outside
// the test because EnumWindows calls a plain function, which can capture nothing.
std::vector<HWND> enumerated;
BOOL Collect(HWND hwnd, LPARAM) {
    enumerated.push_back(hwnd);
    // FALSE would stop the enumeration at this window.
    return TRUE;
}

// The window created last stands on top and is listed first. The child of the second window is
// left out, since only top-level windows are enumerated.
TEST_F(Desktop, EnumWindowsListsTopLevelWindowsOfThisProcessTopmostFirst) {
    const HWND first = Top();
    const HWND second = Top();
    Child(second, 1, {0, 0, 10, 10});
    enumerated.clear();
    ASSERT_TRUE(EnumWindows(&Collect, 0));
    EXPECT_EQ(enumerated, (std::vector<HWND>{second, first}));
    DWORD pid = 0;
    EXPECT_EQ(GetWindowThreadProcessId(first, &pid), GetCurrentThreadId());
    EXPECT_EQ(pid, GetCurrentProcessId());
}

TEST_F(Desktop, AWindowRegionClipsPaintingAndThePointer) {
    const HWND w = Top(WS_POPUP | WS_VISIBLE, {0, 0, 40, 40});
    // Once SetWindowRgn succeeds, the region belongs to the system, so the test must neither
    // delete nor reuse it. It leaves the left 20 of the window's 40 columns.
    EXPECT_TRUE(SetWindowRgn(w, CreateRectRgn(0, 0, 20, 40), FALSE));
    EXPECT_EQ(WindowFromPoint({10, 10}), w);
    EXPECT_EQ(WindowFromPoint({30, 10}), nullptr);
    HDC dc = GetDC(w);
    RECT all{0, 0, 40, 40};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // Fills the whole window on purpose: the right half must stay as it was because the region
    // clips the device context.
    FillRect(dc, &all, red);
    DeleteObject(red);
    ReleaseDC(w, dc);
    const gdi::Surface picture = user::WindowPicture(w);
    EXPECT_EQ(gdi::ColorFromPixel(picture.Get(10, 10)), RGB(255, 0, 0));
    EXPECT_NE(gdi::ColorFromPixel(picture.Get(30, 10)), RGB(255, 0, 0));
    // GetWindowRgn copies into a region that already exists, so an empty one is made first. The
    // copy stays the caller's and is deleted here.
    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(w, copy), SIMPLEREGION);
    DeleteObject(copy);
}

TEST_F(Desktop, AFramedWindowIsToldToPaintItsFrameBeforeItsClient) {
    // Created hidden, so that Forget() can drop the messages of creation and the log starts with
    // the showing.
    const HWND w = Top(WS_POPUP | WS_BORDER, {0, 0, 40, 40});
    Forget();
    ShowWindow(w, SW_SHOW);
    user::Desktop::Current().Pump();
    // To() is given the messages to leave out. Of the remaining two, WM_PAINT is logged first and
    // WM_NCPAINT after it.
    EXPECT_EQ(To(w, {WM_SHOWWINDOW, WM_ERASEBKGND}), (std::vector<UINT>{WM_PAINT, WM_NCPAINT}));
    EXPECT_EQ(gdi::ColorFromPixel(user::WindowPicture(w).Get(0, 0)), GetSysColor(COLOR_WINDOWFRAME));
}

TEST_F(Desktop, AnimationIsRecorded) {
    const HWND w = Top(WS_POPUP, {0, 0, 10, 10});
    EXPECT_TRUE(AnimateWindow(w, 200, AW_BLEND));
    EXPECT_TRUE(IsWindowVisible(w));
    // AW_HIDE turns the same effect into a hiding one. Without it the call shows the window, as
    // the first one did.
    AnimateWindow(w, 200, AW_BLEND | AW_HIDE);
    EXPECT_FALSE(IsWindowVisible(w));
    const auto& effects = user::Desktop::Current().Effects().Entries();
    // Guards the index below: with fewer than two entries, size() - 2 would wrap round to a huge
    // number.
    ASSERT_GE(effects.size(), 2u);
    // The second entry from the end belongs to the first animation: its time, 200, then its flags,
    // AW_BLEND being 0x80000 or 524288.
    EXPECT_EQ(effects[effects.size() - 2].detail, u"200 524288");
}

TEST_F(Desktop, SystemIconsAreSharedAndDrawThroughTheirMasks) {
    const HICON warning = LoadIconW(nullptr, IDI_WARNING);
    // IDI_WARNING and IDI_EXCLAMATION are the same identifier, and shared loading hands back the
    // same handle instead of a second icon.
    EXPECT_EQ(warning, LoadImageW(nullptr, IDI_EXCLAMATION, IMAGE_ICON, 32, 32, LR_SHARED));
    EXPECT_EQ(user::IconName(warning), u"IDI_WARNING");
    const HANDLE small = LoadImageW(nullptr, IDI_ASTERISK, IMAGE_ICON, 16, 16, LR_SHARED);
    ICONINFO info{};
    // GetIconInfo makes new bitmaps for the colours and the mask, and the caller has to delete
    // both.
    ASSERT_TRUE(GetIconInfo(static_cast<HICON>(small), &info));
    EXPECT_EQ(gdi::SurfaceOf(info.hbmColor)->Width(), 16);
    // A white mask pixel keeps what is already on the screen, so the corners do not show.
    EXPECT_EQ(gdi::SurfaceOf(info.hbmMask)->Get(0, 0) & gdi::kRgbMask, gdi::kRgbMask) << "corners are clear";
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);

    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP canvas = CreateBitmap(32, 32, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, canvas);
    // A known ground colour tells drawn pixels from untouched ones: (2, 2) must keep it and (16,
    // 28), near the triangle's base, must lose it.
    gdi::SurfaceOf(canvas)->Fill(0x00123456);
    ASSERT_TRUE(DrawIconEx(dc, 0, 0, warning, 32, 32, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(gdi::SurfaceOf(canvas)->Get(2, 2), 0x00123456u) << "outside the triangle";
    EXPECT_NE(gdi::SurfaceOf(canvas)->Get(16, 28), 0x00123456u);
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(dc, old);
    DeleteObject(canvas);
    DeleteDC(dc);
    // Destroying a shared icon reports success but leaves the icon alive, so its name can still be
    // looked up.
    EXPECT_TRUE(DestroyIcon(warning));
    EXPECT_EQ(user::IconName(warning), u"IDI_WARNING") << "shared icons stay";
}

// The cursor is set twice to the same shape, but only the first call changes what is shown, so
// exactly one entry is added.
TEST_F(Desktop, SetCursorRecordsEachChangeOfTheCursorShown) {
    const std::size_t before = user::Desktop::Current().Effects().Entries().size();
    SetCursor(LoadCursorW(nullptr, IDC_HAND));
    SetCursor(LoadCursorW(nullptr, IDC_HAND));
    EXPECT_EQ(user::IconName(GetCursor()), u"IDC_HAND");
    const auto& effects = user::Desktop::Current().Effects().Entries();
    ASSERT_EQ(effects.size(), before + 1);
    EXPECT_EQ(effects.back().detail, u"IDC_HAND");
}

TEST_F(Desktop, ImageListsKeepMaskedPictures) {
    const HIMAGELIST list = ImageList_Create(2, 2, ILC_COLOR24 | ILC_MASK, 1, 1);
    // The strip is 4 wide and the list's images are 2 wide, so it is cut into two images.
    // ImageList_AddMasked returns the index of the first, 0.
    HBITMAP strip = CreateBitmap(4, 2, 1, 32, nullptr);
    gdi::SurfaceOf(strip)->Fill(0x00FF0000);
    // Surface pixels hold red in the high byte and a COLORREF holds it in the low one. Green sits
    // in the middle of both, so 0x0000FF00 here and RGB(0, 255, 0) below are the same key.
    gdi::SurfaceOf(strip)->Set(0, 0, 0x0000FF00); // the key
    EXPECT_EQ(ImageList_AddMasked(list, strip, RGB(0, 255, 0)), 0);
    EXPECT_EQ(ImageList_GetImageCount(list), 2);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP canvas = CreateBitmap(2, 2, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, canvas);
    ASSERT_TRUE(ImageList_Draw(list, 0, dc, 0, 0, ILD_NORMAL));
    // Only image 0 is drawn. Its key pixel leaves the canvas at the 0 it started with, while the
    // rest arrives in red.
    EXPECT_EQ(gdi::SurfaceOf(canvas)->Get(0, 0), 0u) << "the key pixel is transparent";
    EXPECT_EQ(gdi::SurfaceOf(canvas)->Get(1, 1) & 0x00FFFFFFu, 0x00FF0000u);
    SelectObject(dc, old);
    DeleteObject(canvas);
    DeleteObject(strip);
    DeleteDC(dc);
    EXPECT_TRUE(ImageList_Destroy(list));
}

TEST_F(Desktop, PopUpMenusAreAnsweredByTheTestAndRecorded) {
    const HWND owner = Top();
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 11, u"&First");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING | MF_GRAYED, 12, u"Second");
    EXPECT_EQ(GetMenuItemCount(menu), 3);
    WCHAR text[8];
    // The count is 6 because the ampersand that marks the access key is part of the string.
    EXPECT_EQ(GetMenuStringW(menu, 0, text, 8, MF_BYPOSITION), 6);
    auto& menus = user::Desktop::Current().Menus();
    // An answer has to be queued before each menu is shown. The call then takes it at once, and a
    // menu without one throws, as the last call does.
    menus.Answer(12);
    // TPM_RETURNCMD makes the chosen id the return value. Without the flag, as in the next call,
    // the return value only tells success and the choice reaches the owner as WM_COMMAND.
    EXPECT_EQ(TrackPopupMenuEx(menu, TPM_RETURNCMD, 5, 6, owner, nullptr), 12);
    menus.Answer(11);
    Forget();
    TPMPARAMS exclude{sizeof exclude, RECT{1, 2, 3, 4}};
    EXPECT_TRUE(TrackPopupMenuEx(menu, TPM_VERTICAL, 5, 6, owner, &exclude));
    user::Desktop::Current().Pump();
    // The owner hears WM_INITMENUPOPUP before WM_COMMAND, which is the point where a program can
    // still adjust the menu's items.
    EXPECT_EQ(To(owner, {WM_PAINT, WM_ERASEBKGND}), (std::vector<UINT>{WM_INITMENUPOPUP, WM_COMMAND}));
    ASSERT_EQ(menus.Shown().size(), 2u);
    EXPECT_EQ(menus.Shown()[1].items[2].flags, MF_GRAYED);
    EXPECT_EQ(menus.Shown()[1].exclude->right, 3);
    EXPECT_THROW(TrackPopupMenu(menu, 0, 0, 0, 0, owner, nullptr), user::UnexpectedPopupMenu);
    EXPECT_TRUE(DestroyMenu(menu));
}

// An item's bitmaps go with it into the menu shown, the one of its check state; an item without them
// shows none, and an item that is not there takes none.
TEST_F(Desktop, AMenuItemShowsTheBitmapOfItsCheckState) {
    const HWND owner = Top();
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 11, u"Plain");
    AppendMenuW(menu, MF_STRING, 12, u"Unchecked");
    AppendMenuW(menu, MF_STRING | MF_CHECKED, 13, u"Checked");
    HBITMAP off = CreateBitmap(16, 16, 1, 32, nullptr), on = CreateBitmap(16, 16, 1, 32, nullptr);
    EXPECT_TRUE(SetMenuItemBitmaps(menu, 12, MF_BYCOMMAND, off, on));
    // Position 2 is the third item, id 13, which is checked and so must show the second bitmap of
    // the pair. The unchecked item 12 shows the first.
    EXPECT_TRUE(SetMenuItemBitmaps(menu, 2, MF_BYPOSITION, off, on));
    EXPECT_FALSE(SetMenuItemBitmaps(menu, 14, MF_BYCOMMAND, off, on));
    auto& menus = user::Desktop::Current().Menus();
    // Zero stands for a menu closed without a choice. It still has to be queued, since an
    // unanswered menu throws.
    menus.Answer(0);
    TrackPopupMenuEx(menu, TPM_RETURNCMD, 5, 6, owner, nullptr);
    ASSERT_EQ(menus.Shown().size(), 1u);
    const auto& items = menus.Shown()[0].items;
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].bitmap, nullptr);
    EXPECT_EQ(items[1].bitmap, off);
    EXPECT_EQ(items[2].bitmap, on);
    EXPECT_TRUE(DestroyMenu(menu));
    // The deletes come after DestroyMenu and still succeed, which shows that the bitmaps remained
    // the caller's to free.
    EXPECT_TRUE(DeleteObject(off));
    EXPECT_TRUE(DeleteObject(on)) << "the menu did not own them";
}

// A module's menu resource: its items (a pop-up with its own) come back as they were built; bytes
// that end inside an item, a wrong version or no resource at all give no menu.
TEST_F(Desktop, AMenuResourceGivesTheMenuItsTemplateDescribes) {
    const HMODULE module = reinterpret_cast<HMODULE>(std::uintptr_t{0x5A0000});
    user::MenuTemplate described;
    // Each item gives its flags, id, text and sub-items. The third has a sub-item, which makes it
    // a pop-up, and it carries no id of its own.
    described.items = {{MF_STRING, 7, u"  x2 ", {}},
                       {MF_GRAYED, 8, u"Off", {}},
                       {MF_STRING, 0, u"More", {{MF_CHECKED, 9, u"Inner", {}}}}};
    std::vector<BYTE> bytes = described.Build();
    RegisterResource(module, RT_MENU, u"SAMPLEMENU", 0, bytes);
    // Registered in capitals and asked for in small letters: resource names are compared without
    // regard to case.
    HMENU menu = LoadMenuW(module, u"samplemenu");
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(GetMenuItemCount(menu), 3);
    EXPECT_EQ(GetMenuItemID(menu, 0), 7u);
    WCHAR text[16]{};
    GetMenuStringW(menu, 7, text, 16, MF_BYCOMMAND);
    EXPECT_EQ(std::u16string(text), u"  x2 ") << "blanks kept";
    EXPECT_NE(GetMenuState(menu, 8, MF_BYCOMMAND) & MF_GRAYED, 0u);
    HMENU inner = GetSubMenu(menu, 2);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(GetMenuItemID(inner, 0), 9u);
    EXPECT_NE(GetMenuState(inner, 9, MF_BYCOMMAND) & MF_CHECKED, 0u);
    // Destroying a menu destroys its sub-menus with it, so inner must be neither destroyed
    // separately nor used after this.
    DestroyMenu(menu);

    // Dropping three bytes leaves the last item incomplete. The length is passed along with the
    // data, so the reader can notice this and give up.
    const std::vector<BYTE> cut(bytes.begin(), bytes.end() - 3);
    std::vector<BYTE> version = bytes;
    // The template starts with its version in a 16-bit word, low byte first, so this turns version
    // 0 into 1.
    version[0] = 1;
    for (const auto& [name, data] : {std::pair{"cut inside its last item", cut}, {"version 1", version}}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(LoadMenuIndirectW(data.data(), data.size()), nullptr);
    }
    EXPECT_EQ(LoadMenuW(module, u"NOSUCHMENU"), nullptr);
    UnregisterResources(module);
}

TEST_F(Desktop, AButtonClickedInsideTellsItsParent) {
    const HWND top = Top(WS_POPUP | WS_VISIBLE, {0, 0, 200, 200});
    const HWND button = CreateWindowExW(0, u"Button", u"OK", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 10, 10,
                                        80, 20, top, reinterpret_cast<HMENU>(7), nullptr, nullptr);
    Forget();
    // The point is given in the parent's coordinates and falls inside the button, which covers x
    // 10..89 and y 10..29, so the click must find its way to the child.
    user::Click(top, {20, 15});
    user::Desktop::Current().Pump();
    ASSERT_EQ(Only({WM_COMMAND}).size(), 1u);
    EXPECT_EQ(SendMessageW(button, BM_GETCHECK, 0, 0), BST_CHECKED);
    user::MoveMouseTo(top, {20, 15});
    user::PressButton(VK_LBUTTON);
    // The button acts when it is released, and only if the pointer is still over it. The log is
    // not cleared in between, so the count has to stay at 1.
    user::MoveMouseTo(top, {150, 150}); // released outside: no click
    user::ReleaseButton(VK_LBUTTON);
    user::Desktop::Current().Pump();
    EXPECT_EQ(Only({WM_COMMAND}).size(), 1u);
}

} // namespace
