/*
 * Asks for a width and a height in pixels and shows, as the fields change, how large they come out
 * on paper. Both fields are read through SizeIn, by ShowMillimetres for the running display and by
 * the accept step for the final answer; only the accept step applies the smallest and largest
 * size. The accepted size leaves the dialog through a local that the accept lambda captures by
 * reference, so that local has to outlive RunDialog.
 */
#include "host/desktop/PictureSizeDialog.h"

#include <cmath>
#include <string>

#include "host/desktop/HostDialogs.h"
#include "platform/user/msgbox_api.h"
#include "platform/user/user.h"
#include "platform/win32/utf.h"

namespace Vantrel {

namespace {

enum : WORD { kWidth = 101, kHeight, kMillimetres };

std::u16string Whole(LONG n) {
    return win32::Utf8ToUtf16(std::to_string(n));
}

// The size in the fields; none when either is no whole number of pixels.
std::optional<SIZE> SizeIn(HWND dialog) {
    // The bound of ten times the largest picture, 200000, keeps the casts below within a LONG;
    // not-a-number fails the floor comparison and infinity fails the bound. It is wider than the
    // accepted range, so a size such as 25000 still shows its 2117 mm although OK refuses it.
    const std::optional<double> width = NumberIn(dialog, kWidth), height = NumberIn(dialog, kHeight);
    if (!width || !height || *width != std::floor(*width) || *height != std::floor(*height) ||
        std::abs(*width) > kLargestPicture * 10.0 || std::abs(*height) > kLargestPicture * 10.0)
        return std::nullopt;
    return SIZE{static_cast<LONG>(*width), static_cast<LONG>(*height)};
}

// What the size comes to on paper at the figure's resolution.
void ShowMillimetres(HWND dialog) {
    const std::optional<SIZE> size = SizeIn(dialog);
    std::u16string text;
    if (size) {
        // At 300 dpi, 3000 pixels give 3000 * 25.4 / 300 = 254 mm.
        const auto mm = [](LONG pixels) { return std::lround(pixels * 25.4 / kPictureDpi); };
        text = Whole(mm(size->cx)) + u" x " + Whole(mm(size->cy)) + u" mm at " + Whole(kPictureDpi) + u" dpi";
    }
    // The text is empty when SizeIn gave none, which clears the figure left by an earlier size.
    SetDlgItemTextW(dialog, kMillimetres, text.c_str());
}

} // namespace

std::optional<SIZE> AskPictureSize(HWND owner, SIZE proposed) {
    user::DialogTemplate t = ModalTemplate(u"Picture Size", 180, 82);
    const DWORD child = WS_CHILD | WS_VISIBLE;
    const DWORD field = child | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
    t.items = {
        {u"Static", u"&Width:", 0xFFFF, child | SS_LEFT, 7, 9, 40, 8},
        {u"Edit", u"", kWidth, field, 50, 7, 60, 12},
        {u"Static", u"pixels", 0xFFFF, child | SS_LEFT, 115, 9, 50, 8},
        {u"Static", u"&Height:", 0xFFFF, child | SS_LEFT, 7, 25, 40, 8},
        {u"Edit", u"", kHeight, field, 50, 23, 60, 12},
        {u"Static", u"pixels", 0xFFFF, child | SS_LEFT, 115, 25, 50, 8},
        {u"Static", u"", kMillimetres, child | SS_LEFT, 7, 42, 166, 8},
        {u"Button", u"OK", IDOK, child | WS_TABSTOP | BS_DEFPUSHBUTTON, 68, 61, 50, 14},
        {u"Button", u"Cancel", IDCANCEL, child | WS_TABSTOP | BS_PUSHBUTTON, 123, 61, 50, 14},
    };
    std::optional<SIZE> chosen;
    DialogActions actions;
    actions.init = [proposed](HWND dialog) {
        SetDlgItemTextW(dialog, kWidth, Whole(proposed.cx).c_str());
        SetDlgItemTextW(dialog, kHeight, Whole(proposed.cy).c_str());
        ShowMillimetres(dialog);
    };
    // Any notification from either field recomputes the millimetres, whatever its code; other
    // commands are reported as not handled.
    actions.command = [](HWND dialog, WORD command) {
        if (command != kWidth && command != kHeight)
            return false;
        ShowMillimetres(dialog);
        return true;
    };
    actions.accept = [&chosen](HWND dialog) {
        const std::optional<SIZE> size = SizeIn(dialog);
        if (!size || size->cx < kSmallestPicture || size->cy < kSmallestPicture ||
            size->cx > kLargestPicture || size->cy > kLargestPicture) {
            const std::u16string why = u"The width and the height are whole numbers of pixels from " +
                                       Whole(kSmallestPicture) + u" to " + Whole(kLargestPicture) + u".";
            MessageBoxW(dialog, why.c_str(), u"Picture Size", MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        chosen = size;
        return true;
    };
    if (!RunDialog(t, owner, actions))
        return std::nullopt;
    return chosen;
}

} // namespace Vantrel
