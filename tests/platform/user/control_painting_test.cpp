// How the system controls look on their parent: edges that survive the
// parent's repainting, check boxes, radio buttons, group boxes and labels on
// the brush the parent gives, etched lines, bitmaps the template names, the
// closed height of a drop-down combo box, the window's title in its caption
// and the standard scroll bars in a window's frame.

#include <cstring>

#include "ProbeWindows.h"
#include "platform/gdi/gdi.h"
#include "platform/user/Input.h"
#include "platform/user/WindowSurfaces.h"
#include "platform/user/combobox.h"
#include "platform/win32/resources.h"

namespace {

// A COLORREF holds red in its low byte, so this is red D0, green F0, blue C8. Where a test reads
// it back, the parent's brush shows through.
constexpr COLORREF kParentColour = 0x00C8F0D0; // a light green no control paints by itself

// Parent() has to run before Control(), which creates its window inside the parent member and
// relies on the hook to hand out the brush. Tests then call Pump() so that pending paints are
// carried out, and read single pixels with At(). Tests that install a hook of their own, or need
// no parent, leave the brush null.
class ControlPainting : public ProbeWindows {
protected:
    // A parent that paints its whole client area (children included, as a dialog without
    // WS_CLIPCHILDREN does) and gives its controls its own brush.
    HWND Parent() {
        brush = CreateSolidBrush(kParentColour);
        // Installed before the window exists, so messages sent during creation pass through it
        // too. It captures this and reads parent at each call, and until Top() returns that is
        // null, so no WM_PAINT is taken for the parent's.
        hook = [this](HWND h, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
            // The result of a WM_CTLCOLOR message is the brush the control uses for its
            // background, so the handle itself is returned as the LRESULT.
            if (message == WM_CTLCOLORSTATIC || message == WM_CTLCOLORBTN)
                return reinterpret_cast<LRESULT>(brush);
            if (message == WM_PAINT && h == parent) {
                PAINTSTRUCT ps;
                HDC dc = BeginPaint(h, &ps);
                RECT all{0, 0, 400, 300};
                FillRect(dc, &all, brush);
                EndPaint(h, &ps);
                return 0;
            }
            (void)wParam;
            return std::nullopt;
        };
        parent = Top(WS_POPUP | WS_VISIBLE, {0, 0, 400, 300});
        return parent;
    }
    void TearDown() override {
        // Tests that never called Parent() have no brush to delete.
        if (brush != nullptr)
            DeleteObject(brush);
        ProbeWindows::TearDown();
    }
    HWND Control(const char16_t* cls, const char16_t* text, DWORD style, RECT r, HINSTANCE instance = nullptr,
                 DWORD exStyle = 0) {
        // The rectangle gives edges while CreateWindowExW wants a size, so {20, 20, 100, 40}
        // becomes 80 by 20. The counter is raised before use, which makes the first control's id
        // 101.
        return CreateWindowExW(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                               r.right - r.left, r.bottom - r.top, parent,
                               reinterpret_cast<HMENU>(std::intptr_t{100 + ++made}), instance, nullptr);
    }
    // The colour at a point of the parent's client area.
    static COLORREF At(HWND window, int x, int y) {
        // The picture's pixel is turned into a COLORREF and its top byte dropped, so the result
        // compares directly with RGB values and GetSysColor. A frameless popup's client area
        // starts at the picture's corner, so the coordinates need no shift.
        return gdi::ColorFromPixel(user::WindowPicture(window).Get(x, y)) & 0x00FFFFFF;
    }
    void Pump() { user::Desktop::Current().Pump(); }

    HWND parent = nullptr;
    HBRUSH brush = nullptr;
    int made = 0;
};

// The edit covers x 20..99 and y 20..39: (20, 30) is on its left edge, (60, 20) on its top edge
// and (95, 25) inside.
TEST_F(ControlPainting, AnEditsBorderIsPaintedAgainWhenItsParentPaintsOverIt) {
    Parent();
    const HWND edit = Control(u"Edit", u"12", WS_BORDER, {20, 20, 100, 40});
    Pump();
    ASSERT_EQ(At(parent, 20, 30), GetSysColor(COLOR_WINDOWFRAME)) << "the edge, once shown";
    // The parent has no WS_CLIPCHILDREN, so its hook fills straight over the edit, border
    // included. The edge can be there afterwards only if the edit paints its frame again.
    InvalidateRect(parent, nullptr, TRUE);
    Pump();
    EXPECT_EQ(At(parent, 20, 30), GetSysColor(COLOR_WINDOWFRAME)) << "still there after the parent painted";
    EXPECT_EQ(At(parent, 60, 20), GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(At(parent, 95, 25), GetSysColor(COLOR_WINDOW)) << "the field inside";
    (void)edit;
}

TEST_F(ControlPainting, CheckBoxesRadioButtonsGroupBoxesAndLabelsStandOnTheParentsBrush) {
    Parent();
    Control(u"Button", u"Check", BS_AUTOCHECKBOX, {10, 10, 150, 26});
    const HWND radio = Control(u"Button", u"Radio", BS_AUTORADIOBUTTON, {10, 40, 150, 56});
    Control(u"Button", u"Group", BS_GROUPBOX, {10, 70, 200, 140});
    Control(u"Static", u"Label", SS_LEFT, {10, 150, 150, 166});
    // Checked before the first paint, so that the dot sampled at (16, 48) is there to be found.
    SendMessageW(radio, BM_SETCHECK, BST_CHECKED, 0);
    Pump();
    // The points to the right of each text lie inside the control but beyond its letters, so they
    // show the background the control used. The radio button spans y 40..55, which puts its
    // circle's middle at y 48.
    const struct {
        const char* what;
        int x, y;
        COLORREF expected;
    } points[] = {
        {"right of the check box's text", 140, 18, kParentColour},
        {"right of the radio button's text", 140, 48, kParentColour},
        {"the radio button's corner, outside its circle", 10, 42, kParentColour},
        {"the radio button's dot", 16, 48, GetSysColor(COLOR_WINDOWTEXT)},
        {"the group box's inside", 100, 110, kParentColour},
        {"the group box's frame, left", 10, 110, GetSysColor(COLOR_BTNSHADOW)},
        {"right of the label's text", 140, 158, kParentColour},
    };
    for (const auto& p : points)
        EXPECT_EQ(At(parent, p.x, p.y), p.expected) << p.what;
    // The top edge runs lower than the control's own top, so it is searched for down the column x
    // = 190, to the right of the title. The row found is then read at x = 16, where the title
    // interrupts the line.
    int line = 70;
    while (line < 100 && At(parent, 190, line) != GetSysColor(COLOR_BTNSHADOW))
        ++line;
    ASSERT_LT(line, 100) << "the group box's top edge";
    EXPECT_EQ(At(parent, 16, line), kParentColour) << "the edge is cut out behind the title";
}

TEST_F(ControlPainting, LabelsEtchedLinesAndNamedBitmaps) {
    Parent();
    // An invented handle: it serves only as the key under which the bitmap is registered and
    // looked up, and no module is loaded.
    const HMODULE module = reinterpret_cast<HMODULE>(std::uintptr_t{0x7720});
    // A 3 x 2 bitmap, 24 bits: its top-left pixel (the transparent key) magenta, the others blue.
    std::vector<BYTE> dib(40 + 2 * 12);
    // The height is positive, so the rows are stored from the bottom up.
    const BITMAPINFOHEADER header{40, 3, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    std::memcpy(dib.data(), &header, sizeof header);
    for (int row = 0; row < 2; ++row)
        for (int x = 0; x < 3; ++x) {
            BYTE* p = dib.data() + 40 + row * 12 + x * 3;
            const bool key = row == 1 && x == 0; // bottom-up: row 1 is the top row
            // Bytes go blue, green, red: FF 00 FF is the magenta key, FF 00 00 is blue.
            p[0] = 0xFF;
            p[1] = 0;
            p[2] = key ? 0xFF : 0;
        }
    RegisterResource(module, RT_BITMAP, MAKEINTRESOURCEW(126), 0, dib);
    // SS_CENTERIMAGE keeps the text on one line in the vertical middle. Wrapped text would start
    // at the top and could cover the point (30, 12) read below.
    const HWND single =
        Control(u"Static", u"A label too long for one line of the control", SS_CENTERIMAGE, {10, 10, 60, 40});
    Control(u"Static", u"", SS_ETCHEDHORZ, {10, 50, 110, 52});
    // A static's text of the form "#126" names the resource numbered 126 in the instance the
    // window was created with, which is why the module is passed. The 30 by 30 size asked for
    // gives way to the bitmap's 3 by 2.
    const HWND plain = Control(u"Static", u"#126", SS_BITMAP, {10, 60, 40, 90}, module);
    const HWND clear = Control(u"Static", u"#126", SS_BITMAP, {50, 60, 80, 90}, module, WS_EX_TRANSPARENT);
    Pump();
    RECT text{};
    GetClientRect(single, &text);
    EXPECT_EQ(At(parent, 30, 12), kParentColour) << "one line, centred: nothing at the top";
    EXPECT_EQ(At(parent, 60, 50), GetSysColor(COLOR_BTNSHADOW)) << "the etched line's shadow";
    EXPECT_EQ(At(parent, 60, 51), GetSysColor(COLOR_BTNHIGHLIGHT)) << "and its highlight";
    RECT shown{};
    GetWindowRect(plain, &shown);
    EXPECT_EQ(shown.right - shown.left, 3) << "a bitmap static takes its bitmap's size";
    EXPECT_EQ(shown.bottom - shown.top, 2);
    // Magenta has equal red and blue, so it reads the same in either byte order. The blue pixel
    // checked further down does not: as a COLORREF it is FF0000.
    EXPECT_EQ(At(parent, 10, 60), 0xFF00FFu) << "copied as it is";
    EXPECT_EQ(At(parent, 50, 60), kParentColour) << "its key colour transparent under WS_EX_TRANSPARENT";
    EXPECT_EQ(At(parent, 51, 60), 0xFF0000u);
    (void)clear;
    UnregisterResources(module);
}

TEST_F(ControlPainting, DisabledFieldsAreGreyAndPaintedAgainWhenEnabled) {
    Parent();
    const HWND edit = Control(u"Edit", u"", WS_BORDER | WS_DISABLED, {10, 10, 110, 30});
    const HWND combo = Control(u"ComboBox", u"", CBS_DROPDOWNLIST | WS_DISABLED, {10, 50, 110, 150});
    Pump();
    EXPECT_EQ(At(parent, 60, 20), kParentColour) << "the disabled edit, on its WM_CTLCOLORSTATIC brush";
    EXPECT_EQ(At(parent, 40, 55), GetSysColor(COLOR_BTNFACE)) << "the disabled combo box";
    // Nothing is invalidated by hand here: the change of colour after the next Pump() must come
    // from EnableWindow itself.
    EnableWindow(edit, TRUE);
    EnableWindow(combo, TRUE);
    Pump();
    EXPECT_EQ(At(parent, 60, 20), GetSysColor(COLOR_WINDOW)) << "the edit, enabled";
    EXPECT_EQ(At(parent, 40, 55), GetSysColor(COLOR_WINDOW)) << "the combo box, enabled";
}

// For a drop-down combo box the height given covers the list as well, here 120. The window keeps
// only the height of its closed field, on creation and again on resizing, while a new width is
// taken as given.
TEST_F(ControlPainting, ADropDownComboBoxKeepsItsClosedHeightWhenGivenItsListsHeight) {
    Parent();
    const HWND combo = Control(u"ComboBox", u"", CBS_DROPDOWNLIST | WS_VSCROLL, {10, 10, 110, 130});
    RECT r{};
    GetWindowRect(combo, &r);
    const LONG closed = r.bottom - r.top;
    EXPECT_LT(closed, 40) << "the template's height is its list's";
    SetWindowPos(combo, nullptr, 10, 10, 150, 120, SWP_NOZORDER);
    GetWindowRect(combo, &r);
    EXPECT_EQ(r.bottom - r.top, closed);
    EXPECT_EQ(r.right - r.left, 150) << "the width is the control's";
}

// A section that clips its children, with content inside, moved and grown as the workflow
// panel's sections are: the content is painted again where it now shows.
TEST_F(ControlPainting, AMovedOrGrownWindowPaintsItsChildrenAgain) {
    // The hook reads this by reference at each call, so it may stay null until the child is
    // created. From then on it tells the one blue window from the white ones.
    HWND content = nullptr;
    hook = [&](HWND h, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_PAINT)
            return std::nullopt;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        HBRUSH b = CreateSolidBrush(h == content ? RGB(0, 0, 255) : RGB(255, 255, 255));
        RECT all{0, 0, 400, 400};
        FillRect(dc, &all, b);
        DeleteObject(b);
        EndPaint(h, &ps);
        return 0;
    };
    // With WS_CLIPCHILDREN neither the top window nor the section paints over its children, so
    // blue appears only where the content painted itself.
    const HWND top = Top(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, {0, 0, 300, 300});
    const HWND section = Child(top, 1, {10, 10, 110, 30}, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN);
    // The content is 80 high in a section 20 high, so at first only its upper quarter shows, at y
    // 10..29 of the top window.
    content = Child(section, 2, {0, 0, 100, 80});
    Pump();
    ASSERT_EQ(At(top, 50, 20), RGB(0, 0, 255));
    // The section now reaches y 70, so the strip from 30 to 70 is new, and y = 55 falls within it.
    SetWindowPos(section, nullptr, 10, 10, 100, 60, SWP_NOZORDER); // grown
    Pump();
    EXPECT_EQ(At(top, 50, 55), RGB(0, 0, 255)) << "the content the section uncovered";
    // SWP_NOSIZE makes the two zeros count for nothing. The section keeps its height of 60 and now
    // covers y 100..159, and the place it left has to be filled white by the top window.
    SetWindowPos(section, nullptr, 10, 100, 0, 0, SWP_NOZORDER | SWP_NOSIZE); // moved
    Pump();
    EXPECT_EQ(At(top, 50, 110), RGB(0, 0, 255)) << "the content where the section moved";
    EXPECT_EQ(At(top, 50, 20), RGB(255, 255, 255)) << "and nothing left where it was";
}

TEST_F(ControlPainting, ACaptionShowsTheWindowsTitle) {
    const HWND titled = CreateWindowExW(0, kClass, u"Tarvik Settings", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0,
                                        0, 300, 100, nullptr, nullptr, nullptr, nullptr);
    const HWND untitled = CreateWindowExW(0, kClass, u"", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 200, 300,
                                          100, nullptr, nullptr, nullptr, nullptr);
    Pump();
    // Counts the pixels that differ from the caption's colour in a strip at its left, leaving out
    // the outermost row and column. The untitled window must give exactly 0, which shows that
    // whatever is counted in the other one comes from its title.
    const auto captionText = [](HWND w) {
        const gdi::Surface picture = user::WindowPicture(w);
        int text = 0;
        for (int y = 1; y < 18; ++y)
            for (int x = 1; x < 150; ++x)
                text +=
                    (gdi::ColorFromPixel(picture.Get(x, y)) & 0xFFFFFF) != GetSysColor(COLOR_ACTIVECAPTION);
        return text;
    };
    EXPECT_GT(captionText(titled), 50);
    EXPECT_EQ(captionText(untitled), 0);
}

} // namespace
