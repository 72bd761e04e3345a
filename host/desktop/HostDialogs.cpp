#include "host/desktop/HostDialogs.h"

#include <vector>

#include "platform/user/commdlg_api.h"
#include "platform/user/user.h"
#include "platform/win32/utf.h"

namespace Vantrel {

// Asks for a file; none when the user cancelled.
std::optional<std::filesystem::path> AskForFile(HWND owner, bool save, const char16_t* title,
                                                const std::u16string& filter, const char16_t* extension) {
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
    return std::filesystem::path(win32::Utf16ToUtf8(std::u16string(buffer.c_str())));
}

std::optional<TableFile> AskForTableFile(HWND owner, const char16_t* title) {
    const auto path = AskForFile(
        owner, true, title,
        FileFilter({u"Tab-separated text (*.tsv)", u"*.tsv", u"Comma-separated text (*.csv)", u"*.csv"}),
        u"tsv");
    if (!path)
        return std::nullopt;
    return TableFile{*path, path->extension() == ".csv"};
}

// A filter of the file dialogs: pairs of description and pattern, each ended by a NUL.
std::u16string FileFilter(std::initializer_list<const char16_t*> parts) {
    std::u16string filter;
    for (const char16_t* part : parts) {
        filter += part;
        filter += u'\0';
    }
    return filter;
}

user::DialogTemplate ModalTemplate(std::u16string caption, short cx, short cy) {
    user::DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
    t.cx = cx;
    t.cy = cy;
    t.caption = std::move(caption);
    t.pointSize = 8;
    t.fontFace = u"MS Shell Dlg";
    return t;
}

INT_PTR RunModal(const user::DialogTemplate& dialog, HWND owner, DLGPROC procedure, LPARAM lParam) {
    const std::vector<BYTE> bytes = dialog.Build();
    return DialogBoxIndirectParamW(nullptr, reinterpret_cast<const DLGTEMPLATE*>(bytes.data()), owner,
                                   procedure, lParam);
}

} // namespace Vantrel
