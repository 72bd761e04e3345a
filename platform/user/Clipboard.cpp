/*
 * Keeps one data handle per format for this process and exchanges text and pictures with the
 * display's clipboard. A writer opens, empties, sets and closes; closing after an emptying is what
 * offers the contents to other programs. A reader first goes through TakeFromDisplay, which
 * replaces the held blocks when another program owns the display's clipboard and its contents
 * changed. The free functions at the end forward the platform calls to the current desktop's
 * clipboard.
 */
#include "platform/user/Clipboard.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "platform/gdi/Png.h"
#include "platform/gdi/bridge.h"
#include "platform/gdi/metafile.h"
#include "platform/gdi/structs.h"
#include "platform/user/Desktop.h"
#include "platform/user/clipboard_api.h"
#include "platform/win32/global.h"
#include "platform/win32/utf.h"

namespace user {
namespace {

void Free(UINT format, HANDLE data) {
    // A metafile handle is not a global memory block, so it needs its own release call.
    if (format == CF_ENHMETAFILE)
        DeleteEnhMetaFile(static_cast<HENHMETAFILE>(data));
    else
        GlobalFree(static_cast<HGLOBAL>(data));
}

// Returns a block the caller owns, or null when the allocation fails. Movable memory has to be
// locked to get at its address.
HGLOBAL Block(const void* bytes, std::size_t size) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (block != nullptr) {
        std::memcpy(GlobalLock(block), bytes, size);
        GlobalUnlock(block);
    }
    return block;
}

// A picture as a packed 32-bit bottom-up device-independent bitmap.
HGLOBAL PackedDib(const gdi::Surface& picture) {
    // The positive height declares bottom-up rows, which is why the loop below starts at the last
    // one. Pixels of four bytes need no row padding: a 3 by 2 picture takes 40 + 24 bytes.
    BITMAPINFOHEADER header{
        sizeof(BITMAPINFOHEADER), picture.Width(), picture.Height(), 1, 32, BI_RGB, 0, 3780, 3780, 0, 0};
    std::vector<std::uint8_t> bytes(sizeof header +
                                    static_cast<std::size_t>(picture.Width()) * picture.Height() * 4);
    std::memcpy(bytes.data(), &header, sizeof header);
    std::uint8_t* out = bytes.data() + sizeof header;
    for (int y = picture.Height() - 1; y >= 0; --y)
        for (int x = 0; x < picture.Width(); ++x) {
            // Written low byte first whatever the machine's byte order: 0x11223344 becomes 44 33
            // 22 11.
            const gdi::Pixel p = picture.Get(x, y);
            *out++ = static_cast<std::uint8_t>(p);
            *out++ = static_cast<std::uint8_t>(p >> 8);
            *out++ = static_cast<std::uint8_t>(p >> 16);
            *out++ = static_cast<std::uint8_t>(p >> 24);
        }
    return Block(bytes.data(), bytes.size());
}

std::vector<std::uint8_t> Bytes(const std::string& s) {
    return std::vector<std::uint8_t>(s.begin(), s.end());
}

} // namespace

Clipboard::~Clipboard() {
    FreeAll();
}

void Clipboard::FreeAll() {
    // The map owns its handles, so one obtained earlier from Get is invalid after this.
    for (const auto& [format, data] : mBlocks)
        Free(format, data);
    mBlocks.clear();
}

bool Clipboard::Open(HWND owner) {
    // Openings do not nest: a second one fails until Close. The two flags reset below describe a
    // single opening.
    if (mOpen || mRefuseOpen)
        return false;
    mOpen = true;
    mOpener = owner;
    mEmptied = false;
    mTaken = false;
    ++mOpens;
    return true;
}

void Clipboard::TakeFromDisplay() {
    Screen* screen = Desktop::Current().Display();
    // After an emptying, the display's contents must not overwrite what the program is setting.
    if (screen == nullptr || (mOpen && (mEmptied || mTaken)))
        return;
    // Marked before the checks below, so even a look that finds nothing counts for this opening.
    // While closed it stays false and the next call looks again.
    mTaken = mOpen;
    if (screen->OwnsClipboard())
        return;
    std::optional<std::vector<std::uint8_t>> text = screen->ClipboardBytes(kClipboardText);
    std::optional<std::vector<std::uint8_t>> picture = screen->ClipboardBytes(kClipboardPng);
    // Unchanged contents keep the present blocks, and with them the handles already given to
    // callers.
    if ((!text && !picture) || (text == mTakenText && picture == mTakenPicture))
        return;
    FreeAll();
    mOwner = nullptr;
    mTakenText = text;
    mTakenPicture = picture;
    if (text) {
        const std::u16string units = win32::Utf8ToUtf16(std::string(text->begin(), text->end()));
        // One unit more than the text copies the terminator: "abc" takes 8 bytes.
        if (HGLOBAL block = Block(units.c_str(), (units.size() + 1) * sizeof(char16_t)))
            mBlocks[CF_UNICODETEXT] = block;
    }
    if (picture) {
        try {
            if (HGLOBAL block = PackedDib(gdi::DecodePng(*picture)))
                mBlocks[CF_DIB] = block;
        } catch (const std::runtime_error&) {
            // Not a picture after all: the text, if any, is what there is.
        }
    }
}

std::vector<ClipboardFormat> Clipboard::Offered() const {
    std::vector<ClipboardFormat> out;
    if (const std::optional<std::u16string> text = Text())
        out.push_back(ClipboardFormat{kClipboardText, Bytes(win32::Utf16ToUtf8(*text))});
    // A metafile takes precedence over a bitmap, as both would supply the PNG.
    if (const HANDLE picture = Get(CF_ENHMETAFILE)) {
        const auto metafile = static_cast<HENHMETAFILE>(picture);
        out.push_back(ClipboardFormat{kClipboardSvg, Bytes(gdi::EnhMetaFileSvg(metafile))});
        out.push_back(ClipboardFormat{kClipboardPng, gdi::EncodePng(gdi::RenderEnhMetaFile(metafile))});
    } else if (const auto dib = static_cast<HGLOBAL>(Get(CF_DIB))) {
        const auto* bytes = static_cast<const BYTE*>(GlobalLock(dib));
        int depth = 0;
        const std::optional<gdi::Surface> bitmap = gdi::DecodePackedDib(bytes, GlobalSize(dib), &depth);
        GlobalUnlock(dib);
        if (bitmap)
            out.push_back(ClipboardFormat{kClipboardPng, gdi::EncodePng(*bitmap)});
    }
    return out;
}

bool Clipboard::Close() {
    if (!mOpen)
        return false;
    mOpen = false;
    Screen* screen = Desktop::Current().Display();
    // An opening that merely read offers nothing back. Forgetting what was taken lets the same
    // contents count as new when another program supplies them later.
    if (screen != nullptr && mEmptied) {
        mTakenText.reset();
        mTakenPicture.reset();
        screen->SetClipboard(Offered());
    }
    return true;
}

bool Clipboard::Empty() {
    if (!mOpen)
        return false;
    FreeAll();
    mOwner = mOpener;
    mEmptied = true;
    return true;
}

bool Clipboard::Set(UINT format, HANDLE data) {
    if (!mOpen)
        return false;
    // Ownership passes to the clipboard on success alone; after a false return the caller still
    // has to free the data.
    const bool valid = format == CF_ENHMETAFILE
                           ? GetEnhMetaFileHeader(static_cast<HENHMETAFILE>(data), 0, nullptr) != 0
                           : GlobalSize(static_cast<HGLOBAL>(data)) != 0;
    if (!valid)
        return false;
    auto it = mBlocks.find(format);
    // Setting the handle already held must not free it.
    if (it != mBlocks.end() && it->second != data)
        Free(format, it->second);
    mBlocks[format] = data;
    return true;
}

HANDLE Clipboard::Get(UINT format) const {
    auto it = mBlocks.find(format);
    return it == mBlocks.end() ? nullptr : it->second;
}

std::optional<std::u16string> Clipboard::Text() const {
    const auto block = static_cast<HGLOBAL>(Get(CF_UNICODETEXT));
    if (block == nullptr)
        return std::nullopt;
    const auto* units = static_cast<const char16_t*>(GlobalLock(block));
    // The block's size bounds the search, so text without a terminator ends at the block's end.
    const std::size_t most = GlobalSize(block) / sizeof(char16_t);
    std::size_t n = 0;
    while (n < most && units[n] != 0)
        ++n;
    std::u16string text(units, n);
    GlobalUnlock(block);
    return text;
}

} // namespace user

BOOL OpenClipboard(HWND owner) {
    return user::Desktop::Current().ClipboardState().Open(owner) ? TRUE : FALSE;
}

BOOL CloseClipboard() {
    return user::Desktop::Current().ClipboardState().Close() ? TRUE : FALSE;
}

BOOL EmptyClipboard() {
    return user::Desktop::Current().ClipboardState().Empty() ? TRUE : FALSE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
    return user::Desktop::Current().ClipboardState().Set(format, data) ? data : nullptr;
}

HANDLE GetClipboardData(UINT format) {
    user::Clipboard& c = user::Desktop::Current().ClipboardState();
    // Reading needs an opening, whereas IsClipboardFormatAvailable works without one. The handle
    // returned still belongs to the clipboard.
    if (!c.IsOpen())
        return nullptr;
    c.TakeFromDisplay();
    return c.Get(format);
}

BOOL IsClipboardFormatAvailable(UINT format) {
    user::Clipboard& c = user::Desktop::Current().ClipboardState();
    c.TakeFromDisplay();
    return c.Get(format) != nullptr ? TRUE : FALSE;
}
