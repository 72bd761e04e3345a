#include "tests/support/TextFit.h"

#include <algorithm>
#include <optional>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/user/button.h"
#include "platform/user/static.h"
#include "platform/user/user.h"
#include "platform/win32/utf.h"

namespace TarvikTest {

namespace {

// The room a control leaves its text and how it lays the text out there.
struct Room {
    LONG width;
    LONG height;
    UINT format;
};

// A check box or radio button draws its box (13 pixels) and a gap of 4 before its text; a group box
// its title from 6 pixels in, with 2 pixels cut out of the frame each side; a push button its text
// centred between its 2-pixel edges. Static text wraps at blanks unless it is one line
// (SS_CENTERIMAGE). Other controls show no text of their own here.
std::optional<Room> RoomOf(HWND control, LONG width, LONG height) {
    WCHAR name[32] = {};
    GetClassNameW(control, name, 32);
    const std::u16string_view kind(name);
    const DWORD style = static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE));
    if (kind == u"Button") {
        const DWORD type = style & BS_TYPEMASK;
        if ((style & BS_BITMAP) != 0)
            return std::nullopt;
        if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
            type == BS_AUTORADIOBUTTON)
            return Room{width - 17, height, DT_SINGLELINE};
        if (type == BS_GROUPBOX)
            return Room{width - 10, height, DT_SINGLELINE};
        if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON)
            return Room{width - 4, height - 4, DT_SINGLELINE};
        return std::nullopt;
    }
    if (kind == u"Static") {
        if ((style & SS_TYPEMASK) > SS_RIGHT)
            return std::nullopt;
        const UINT prefix = (style & SS_NOPREFIX) != 0 ? DT_NOPREFIX : 0;
        return Room{width, height, prefix | ((style & SS_CENTERIMAGE) != 0 ? DT_SINGLELINE : DT_WORDBREAK)};
    }
    return std::nullopt;
}

std::u16string TextOf(HWND control) {
    const int length = GetWindowTextLengthW(control);
    std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), length + 1)));
    return text;
}

// How far right the text's ink reaches, laid out in the room as the control lays it out but not
// clipped: the advance of a last letter (a colon's) may pass the edge with nothing drawn there.
LONG InkRight(HDC dc, HGDIOBJ font, const std::u16string& text, const Room& room, LONG laidOutWidth,
              LONG height) {
    const LONG width = std::max(room.width, laidOutWidth) + 8;
    HDC paper = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
    HGDIOBJ oldBitmap = SelectObject(paper, bitmap);
    HGDIOBJ oldFont = SelectObject(paper, font);
    const RECT all{0, 0, width, height};
    FillRect(paper, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetBkMode(paper, TRANSPARENT);
    SetTextColor(paper, RGB(0, 0, 0));
    RECT area{0, 0, std::max<LONG>(room.width, 0), height};
    DrawTextW(paper, text.c_str(), -1, &area, (room.format & ~DT_VCENTER) | DT_NOCLIP);
    LONG right = 0;
    for (LONG x = width - 1; x >= 0 && right == 0; --x)
        for (LONG y = 0; y < height; ++y)
            if (GetPixel(paper, x, y) != RGB(255, 255, 255)) {
                right = x + 1;
                break;
            }
    SelectObject(paper, oldFont);
    SelectObject(paper, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(paper);
    return right;
}

// The control's line when its text does not fit, else empty.
std::string Cut(HWND control) {
    const std::u16string text = TextOf(control);
    if (text.empty())
        return {};
    RECT client{};
    GetClientRect(control, &client);
    const std::optional<Room> room = RoomOf(control, client.right, client.bottom);
    if (!room)
        return {};
    HDC dc = GetDC(nullptr);
    const auto own = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    const HGDIOBJ font = own != nullptr ? static_cast<HGDIOBJ>(own) : GetStockObject(SYSTEM_FONT);
    HGDIOBJ old = SelectObject(dc, font);
    RECT need{0, 0, std::max<LONG>(room->width, 0), 0};
    DrawTextW(dc, text.c_str(), -1, &need, room->format | DT_CALCRECT);
    const LONG ink = need.right > room->width ? InkRight(dc, font, text, *room, need.right, need.bottom) : 0;
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    if (ink <= room->width && need.bottom <= room->height)
        return {};
    WCHAR name[32] = {};
    GetClassNameW(control, name, 32);
    return std::to_string(GetDlgCtrlID(control)) + " " + win32::Utf16ToUtf8(name) + " \"" +
           win32::Utf16ToUtf8(text) + "\": " + std::to_string(std::max(ink, need.right)) + " x " +
           std::to_string(need.bottom) + " pixels in " + std::to_string(room->width) + " x " +
           std::to_string(room->height) + "\n";
}

void Gather(HWND window, std::string& cuts) {
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        cuts += Cut(child);
        Gather(child, cuts);
    }
}

} // namespace

std::string CutTexts(HWND window) {
    std::string cuts;
    Gather(window, cuts);
    return cuts;
}

} // namespace TarvikTest
