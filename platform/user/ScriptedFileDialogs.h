#pragma once
// Open- and save-file dialogs, shown to nobody: each is recorded and answered by what
// the test queued: a path, or a cancel. A dialog with nothing queued is a test
// failure.

#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/user/Unanswered.h"
#include "platform/user/handles.h"

namespace user {

struct FileDialogShown {
    HWND owner = nullptr;
    std::vector<std::u16string> filter; // description, pattern, description, ...
    DWORD filterIndex = 0;
    std::u16string initialName; // what lpstrFile held
    std::u16string initialDir;
    std::u16string title;
    std::u16string defaultExtension;
    DWORD flags = 0;
    bool open = false;                 // an open dialog, not a save dialog
    std::filesystem::path startFolder; // the folder it starts in (FileDialogStartFolder)
};

// The path chosen, or none for a cancel.
using FileDialogScript = std::function<std::optional<std::u16string>(const FileDialogShown&)>;

class UnexpectedFileDialog : public Unanswered {
public:
    using Unanswered::Unanswered;
};

class ScriptedFileDialogs {
public:
    void Choose(std::u16string path) {
        mQueued.push_back([path](const FileDialogShown&) { return std::optional<std::u16string>(path); });
    }
    void Cancel() {
        mQueued.push_back([](const FileDialogShown&) { return std::optional<std::u16string>(); });
    }
    void Script(FileDialogScript script) { mQueued.push_back(std::move(script)); }

    std::optional<std::u16string> Show(const FileDialogShown& dialog);
    // Records a dialog that a person answers.
    void Record(const FileDialogShown& dialog) { mShown.push_back(dialog); }
    std::size_t Pending() const { return mQueued.size(); }
    const std::vector<FileDialogShown>& Shown() const { return mShown; }
    void ForgetShown() { mShown.clear(); }
    DWORD LastError() const { return mLastError; }
    void SetLastError(DWORD error) { mLastError = error; }

    // The host's say in every dialog, shown or scripted, asked as it is needed: the folder the dialogs
    // start in (the open recording's, say) before the one the program names, empty for none; and
    // why a save may not write a file (a full sentence), empty when it may, asked before the question
    // whether to replace it. A name refused leaves the dialog open for another.
    void SetStartFolder(std::function<std::filesystem::path()> folder) { mStartFolder = std::move(folder); }
    void SetSaveCheck(std::function<std::u16string(const std::filesystem::path&)> check) {
        mSaveCheck = std::move(check);
    }
    std::filesystem::path HostFolder() const {
        return mStartFolder ? mStartFolder() : std::filesystem::path();
    }
    std::u16string SaveRefusal(const std::filesystem::path& path) const {
        return mSaveCheck ? mSaveCheck(path) : std::u16string();
    }

private:
    std::deque<FileDialogScript> mQueued;
    std::vector<FileDialogShown> mShown;
    DWORD mLastError = 0;
    std::function<std::filesystem::path()> mStartFolder;
    std::function<std::u16string(const std::filesystem::path&)> mSaveCheck;
};

} // namespace user
