/*
 * Wraps the common open and save dialogs: a title and filter go in, and a path or nothing comes
 * out.
 */
#include "host/desktop/FileDialogs.h"

#include "platform/user/commdlg_api.h"
#include "platform/win32/utf.h"

namespace Vantrel {

std::optional<std::filesystem::path> AskForFile(HWND owner, bool save, const char16_t* title,
                                                const std::u16string& filter, const char16_t* extension) {
    // Starting with a NUL, the buffer offers no file name; its size also limits the path that can
    // come back.
    std::u16string buffer(1024, u'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = buffer.data();
    dialog.nMaxFile = static_cast<DWORD>(buffer.size());
    dialog.lpstrTitle = title;
    dialog.lpstrDefExt = extension;
    dialog.Flags = save ? OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST : OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    if (!(save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog)))
        return std::nullopt;
    // Going through c_str() cuts the text at its first NUL, dropping the rest of the buffer.
    return std::filesystem::path(win32::Utf16ToUtf8(std::u16string(buffer.c_str())));
}

std::optional<TableFile> AskForTableFile(HWND owner, const char16_t* title) {
    const auto path = AskForFile(
        owner, true, title,
        FileFilter({u"Tab-separated text (*.tsv)", u"*.tsv", u"Comma-separated text (*.csv)", u"*.csv"}),
        u"tsv");
    if (!path)
        return std::nullopt;
    // The name decides, not the filter chosen: "a.csv" is comma-separated, "a.txt" tab-separated.
    return TableFile{*path, path->extension() == ".csv"};
}

std::u16string FileFilter(std::initializer_list<const char16_t*> parts) {
    std::u16string filter;
    for (const char16_t* part : parts) {
        // Appending stops at the part's own NUL, so one is added by hand.
        filter += part;
        filter += u'\0';
    }
    return filter;
}

} // namespace Vantrel
