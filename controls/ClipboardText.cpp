/*
 * Moves data to and from the clipboard, holding it open only for the one transfer, and starts
 * enhanced metafiles sized in screen pixels.
 */
#include "controls/ClipboardText.h"

#include "platform/gdi/gdi.h"
#include "platform/gdi/metafile.h"
#include "platform/user/clipboard_api.h"
#include "platform/user/paint_api.h"
#include "platform/win32/global.h"

std::u16string ClipboardText(HWND owner) {
    std::u16string text;
    if (!OpenClipboard(owner))
        return text;
    if (const auto block = static_cast<HGLOBAL>(GetClipboardData(CF_UNICODETEXT))) {
        if (const auto* chars = static_cast<const char16_t*>(GlobalLock(block))) {
            // The clipboard keeps the block, so the text is copied, up to its first null, before
            // closing and the block is never freed.
            text = chars;
            GlobalUnlock(block);
        }
    }
    CloseClipboard();
    return text;
}

bool PutOnClipboard(HWND owner, UINT format, HANDLE data) {
    bool put = false;
    if (OpenClipboard(owner)) {
        EmptyClipboard();
        put = SetClipboardData(format, data) != nullptr;
        CloseClipboard();
    }
    // The system owns the data only after a successful put; otherwise it is freed here, so callers
    // must not free it either way.
    if (!put && format == CF_ENHMETAFILE)
        DeleteEnhMetaFile(static_cast<HENHMETAFILE>(data));
    else if (!put)
        GlobalFree(static_cast<HGLOBAL>(data));
    return put;
}

HDC CreateScreenMetafile(HWND window, int width, int height) {
    const HDC reference = GetDC(window);
    // The frame is in hundredths of a millimetre: 192 pixels on a screen 1920 pixels and 480 mm
    // wide give 192 * 480 * 100 / 1920 = 4800.
    const RECT frame{0, 0,
                     width * GetDeviceCaps(reference, HORZSIZE) * 100 / GetDeviceCaps(reference, HORZRES),
                     height * GetDeviceCaps(reference, VERTSIZE) * 100 / GetDeviceCaps(reference, VERTRES)};
    const HDC dc = CreateEnhMetaFileW(reference, nullptr, &frame, nullptr);
    ReleaseDC(window, reference);
    return dc;
}
