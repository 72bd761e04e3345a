// The user's folders as the desktop finds them at its start (they only choose where file dialogs
// start): names that are not UTF-8 are kept as their bytes, and the shell is told the nearest folder
// it can name; a user-dirs file that is not a regular file of bounded size (a folder, a FIFO, a link
// to a device, a huge file) is passed over at once; nothing about them stops the start.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "host/desktop/UserFolders.h"
#include "platform/shell/shlobj.h"
#include "platform/win32/modules.h"
#include "platform/win32/utf.h"

namespace Vantrel {
namespace {

namespace fs = std::filesystem;

// An environment variable set for the test, as it was afterwards.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : mName(name) {
        if (const char* was = std::getenv(name))
            mWas = was;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() {
        if (mWas)
            ::setenv(mName, mWas->c_str(), 1);
        else
            ::unsetenv(mName);
    }

private:
    const char* mName;
    std::optional<std::string> mWas;
};

std::u16string ShellDocuments() {
    WCHAR path[MAX_PATH] = {};
    return SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, 0, path)) ? std::u16string(path)
                                                                                  : u"(none)";
}

class UserFolders : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("vantrel-user-folders-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "config");
        shell::ResetFolders();
    }
    void TearDown() override {
        shell::ResetFolders();
        fs::remove_all(root);
    }
    // user-dirs.dirs naming the folder (bytes) as its documents folder.
    void NameDocuments(const std::string& folder) const {
        std::ofstream(root / "config" / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"" << folder << "\"\n";
    }

    fs::path root;
};

// A documents folder or a home named in Latin-1: the folder found is its bytes; the shell, which takes
// UTF-16, is told the nearest folder above it that it can name.
TEST_F(UserFolders, NamesThatAreNotUtf8AreKeptAndTheShellToldTheNearestFolderItCanName) {
    struct Case {
        const char* name;
        std::string home, documents; // under root; documents empty: none named
        std::string found, told;     // under root (told empty: root itself)
    };
    const Case cases[] = {
        {"documents in Latin-1", "home",
         "home/Do\xE9"
         "cs",
         "home/Do\xE9"
         "cs",
         "home"},
        {"home in Latin-1", "ho\xFFme", "", "ho\xFFme", ""},
        {"both in UTF-8", "h\xC3\xA9lo\xC3\xAFse", "h\xC3\xA9lo\xC3\xAFse/Documents",
         "h\xC3\xA9lo\xC3\xAFse/Documents", "h\xC3\xA9lo\xC3\xAFse/Documents"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(root / "config" / "user-dirs.dirs");
        const fs::path home = root / c.home;
        fs::create_directories(home);
        if (!c.documents.empty()) {
            fs::create_directories(root / c.documents);
            NameDocuments((root / c.documents).string());
        }
        const ScopedVariable homeVariable("HOME", home.string());
        const ScopedVariable config("XDG_CONFIG_HOME", (root / "config").string());
        EXPECT_EQ(DocumentsFolder().native(), (root / c.found).native());
        shell::ResetFolders();
        EXPECT_NO_THROW(TellShellTheUserFolders());
        EXPECT_EQ(ShellDocuments(), win32::Utf8ToUtf16((c.told.empty() ? root : root / c.told).string()));
    }
    EXPECT_EQ(ShellFolderName(fs::path("rel\xFFtive")), u"") << "nothing above a relative name";
    EXPECT_EQ(ShellFolderName(fs::path("/\xFF")), u"/");
}

// Only a regular file of bounded size is read: anything else at the file's place leaves the documents
// folder the home, at once (a FIFO would wait for a writer; /dev/zero never ends).
TEST_F(UserFolders, OnlyARegularFileOfBoundedSizeIsRead) {
    const fs::path home = root / "home", file = root / "config" / "user-dirs.dirs";
    fs::create_directories(home / "Documents");
    const std::string text = "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n";
    struct Case {
        const char* name;
        std::function<void()> make;
        bool read;
    };
    const Case cases[] = {
        {"a regular file", [&] { std::ofstream(file) << text; }, true},
        {"a link to one",
         [&] {
             std::ofstream(root / "dirs") << text;
             fs::create_symlink(root / "dirs", file);
         },
         true},
        {"a folder", [&] { fs::create_directory(file); }, false},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, false},
        {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", file); }, false},
        {"a dangling link", [&] { fs::create_symlink(root / "gone", file); }, false},
        {"a file over the limit",
         [&] {
             std::ofstream out(file);
             out << text << std::string(static_cast<std::size_t>(kUserDirsLimit), '#');
         },
         false},
    };
    const ScopedVariable homeVariable("HOME", home.string());
    const ScopedVariable config("XDG_CONFIG_HOME", (root / "config").string());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(file);
        fs::remove(root / "dirs");
        c.make();
        const std::optional<std::string> read = ReadUserDirsFile(file);
        EXPECT_EQ(read.has_value(), c.read);
        if (read)
            EXPECT_EQ(*read, text);
        EXPECT_EQ(DocumentsFolder(), c.read ? home / "Documents" : home);
        shell::ResetFolders();
        EXPECT_NO_THROW(TellShellTheUserFolders());
        EXPECT_EQ(ShellDocuments(), (c.read ? home / "Documents" : home).u16string());
    }
}

} // namespace
} // namespace Vantrel
