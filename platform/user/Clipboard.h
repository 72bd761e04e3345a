#pragma once
// The desktop's clipboard state behind clipboard_api.h. On a display it is the
// display's clipboard, shared with other programs: closing it after
// EmptyClipboard offers what it holds to them (text as UTF-8 text, a bitmap as
// PNG, a metafile as SVG and PNG), and while another program owns the
// display's clipboard, reading takes that program's text and PNG picture.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/user/Screen.h"
#include "platform/user/handles.h"

namespace user {

class Clipboard {
public:
    Clipboard() = default;
    ~Clipboard();
    Clipboard(const Clipboard&) = delete;
    Clipboard& operator=(const Clipboard&) = delete;

    // OpenClipboard fails while set, as when another program holds it.
    void SetRefuseOpen(bool refuse) { mRefuseOpen = refuse; }

    bool Open(HWND owner);
    bool Close();
    bool Empty();
    // Takes a global memory block, or a metafile for CF_ENHMETAFILE.
    bool Set(UINT format, HANDLE data);
    HANDLE Get(UINT format) const;
    bool IsOpen() const { return mOpen; }
    HWND Owner() const { return mOwner; }
    // The CF_UNICODETEXT text up to its terminator; none when there is none.
    std::optional<std::u16string> Text() const;
    int Opens() const { return mOpens; }

    // While another program owns the display's clipboard, its text and picture replace what this one
    // holds (once an opening, or on every call while closed).
    void TakeFromDisplay();
    // What the clipboard holds, as it is offered to other programs.
    std::vector<ClipboardFormat> Offered() const;

private:
    void FreeAll();

    std::map<UINT, HANDLE> mBlocks;
    bool mOpen = false;
    bool mRefuseOpen = false;
    HWND mOpener = nullptr;
    HWND mOwner = nullptr;
    int mOpens = 0;
    bool mEmptied = false; // this opening took the clipboard over
    bool mTaken = false;   // this opening looked at the display's clipboard
    // What was last taken from another program, so that it is not taken twice.
    std::optional<std::vector<std::uint8_t>> mTakenText;
    std::optional<std::vector<std::uint8_t>> mTakenPicture;
};

} // namespace user
