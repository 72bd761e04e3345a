#pragma once
// The clipboard's text (CF_UNICODETEXT), read with the clipboard opened for OWNER, and data and
// pictures put on it.

#include <string>

#include "platform/user/handles.h"

// Empty when the clipboard holds no text or cannot be opened.
std::u16string ClipboardText(HWND owner);

// The clipboard, opened for owner and emptied, takes data of a format (a global memory block, or a
// metafile for CF_ENHMETAFILE); false when it cannot, and what it did not take is freed.
bool PutOnClipboard(HWND owner, UINT format, HANDLE data);

// An enhanced metafile to record a picture of width x height pixels of window's screen in, its frame
// in hundredths of a millimetre as that screen measures them; null when it cannot be made.
HDC CreateScreenMetafile(HWND window, int width, int height);
