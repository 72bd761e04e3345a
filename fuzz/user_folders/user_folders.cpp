// The user's folders, as the desktop finds its documents folder:
// - the file's text (user-dirs.dirs), as DocumentsFolderNamed reads XDG_DOCUMENTS_DIR from it. Any
//   text gives an absolute folder without a NUL, or none. A folder written into the file as the
//   desktop's own tool writes it (shell-escaped, "$HOME/..." under home, else absolute), in double
//   quotes or not, among other lines (other folders, comments, an earlier documents folder, blanks,
//   CR LF line ends), is read back exactly; the same line with more after its value names none;
// - the folder's name as the shell is given it (ShellFolderName), of any bytes: never a throw; the
//   name of the folder itself when its bytes are UTF-8, else of a folder above it, and always a name
//   whose UTF-8 is a folder's bytes exactly;
// - the file's kind (a regular file, a link to one, a folder, a FIFO, a link to a device, a dangling
//   link, a file over the limit, none): ReadUserDirsFile gives the text of a regular file within the
//   limit and nothing else, without waiting; DocumentsFolder, with the file there, gives the folder
//   it names when that exists, else home, and never throws.

#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/FuzzFiles.h"
#include "fuzz/support/FuzzInput.h"
#include "host/desktop/UserFolders.h"
#include "platform/win32/utf.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <string>

namespace {

namespace fs = std::filesystem;
using Vantrel::DocumentsFolderNamed;

// The value as the shell's double quotes hold it: \ before ", \, $ and `.
std::string shellQuoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\' || c == '$' || c == '`')
            out += '\\';
        out += c;
    }
    return out + '"';
}

// The value as the shell takes it without quotes: \ before every character that is not a letter, a
// digit or one of / . _ - + (a line break cannot be written so).
std::string shellWord(const std::string& text) {
    std::string out;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (!(std::isalnum(u) || c == '/' || c == '.' || c == '_' || c == '-' || c == '+' || u >= 0x80))
            out += '\\';
        out += c;
    }
    return out;
}

const char* const kOtherLines[] = {
    "# This file is written by xdg-user-dirs-update",
    "XDG_DESKTOP_DIR=\"$HOME/Desktop\"",
    "XDG_DOCUMENTS_DIRS=\"/elsewhere\"",
    "  XDG_MUSIC_DIR = \"$HOME/Music\"",
    "",
    "XDG_DOCUMENTS_DIR=\"relative/folder\"",
    "#XDG_DOCUMENTS_DIR=\"/commented\"",
};

// The first byte: bit 0 any text (the rest) with a home of the next bytes; else a file written with
// a folder: bit 1 under home, bit 2 without quotes, bit 3 CR LF, bit 4 blanks around '=', bit 5 a
// comment after the value, bit 6 more after it (without the comment), bit 7 an earlier documents
// line; then the lines before and after it (indices into kOtherLines), the home and the folder.
int FileText(Fuzz::Input& in) {
    const std::uint8_t how = in.byte();
    std::string home = in.bytes(40);
    std::erase(home, '\0'); // an environment's value holds none
    if ((how & 1) != 0) {
        const std::string text(in.rest());
        const std::filesystem::path named = DocumentsFolderNamed(text, home);
        FUZZ_CHECK(named.empty() || named.is_absolute() ||
                       (!home.empty() && named.string().starts_with(home)),
                   "a folder named is absolute, or under home: " + named.string());
        FUZZ_CHECK(named.string().find('\0') == std::string::npos, "a folder named holds no NUL");
        return 0;
    }
    const std::size_t before = in.below(4), after = in.below(4);
    std::string lines;
    const char* const end = (how & 8) != 0 ? "\r\n" : "\n";
    for (std::size_t i = 0; i < before; ++i)
        lines += std::string(kOtherLines[in.below(std::size(kOtherLines))]) + end;
    if ((how & 128) != 0)
        lines += std::string("XDG_DOCUMENTS_DIR=\"$HOME/earlier\"") + end;
    std::string folder(in.bytes(200));
    if (folder.find_first_of(std::string("\n\r\0", 3)) != std::string::npos)
        return 0; // no line holds them
    const bool underHome = (how & 2) != 0;
    if (underHome) {
        if (home.empty() || home.find_first_of(std::string("\n\r\0", 3)) != std::string::npos)
            return 0;
        if (!folder.empty() && folder.front() != '/')
            folder.insert(0, "/");
    } else if (!folder.starts_with('/')) {
        folder.insert(0, "/");
    }
    std::string line = (how & 16) != 0 ? " XDG_DOCUMENTS_DIR =\t" : "XDG_DOCUMENTS_DIR=";
    if ((how & 4) != 0)
        line += (underHome ? "$HOME" + shellWord(folder) : shellWord(folder));
    else
        line += (underHome ? "\"$HOME" + shellQuoted(folder).substr(1) : shellQuoted(folder));
    if ((how & 32) != 0)
        line += " # the documents";
    const bool more = (how & 64) != 0 && (how & 32) == 0;
    if (more)
        line += (how & 4) != 0 ? " x" : "x";
    lines += line + end;
    for (std::size_t i = 0; i < after; ++i) {
        const char* other = kOtherLines[in.below(std::size(kOtherLines))];
        if (std::string_view(other).starts_with("XDG_DOCUMENTS_DIR="))
            continue; // it would name the folder
        lines += std::string(other) + end;
    }
    const std::filesystem::path named = DocumentsFolderNamed(lines, home);
    const std::string expected = (underHome ? home : std::string()) + folder;
    if (more) {
        FUZZ_CHECK(named.empty(), "a value with more after it names no folder: " + lines);
        return 0;
    }
    FUZZ_CHECK(named.string() == expected,
               "the folder written is read back: " + lines + "read as " + named.string());
    return 0;
}

// The rest as a folder's bytes (a NUL ends them, as it ends a name the system is given).
int ShellName(Fuzz::Input& in) {
    std::string bytes(in.rest());
    bytes = bytes.substr(0, bytes.find('\0'));
    const fs::path folder(bytes);
    const std::u16string name = Vantrel::ShellFolderName(folder);
    const std::string back = win32::Utf16ToUtf8(name);
    FUZZ_CHECK(win32::Utf8ToUtf16(back) == name, "the shell's name converts both ways");
    if (win32::Utf16ToUtf8(win32::Utf8ToUtf16(bytes)) == bytes) {
        FUZZ_CHECK(back == bytes, "a UTF-8 folder is named itself: " + back);
        return 0;
    }
    // A folder above it: the bytes up to a separator (or the root alone), never the folder itself.
    bool above = back.empty();
    for (fs::path at = folder.parent_path(); !above; at = at.parent_path()) {
        above = at.native() == back;
        if (at.empty() || at == at.parent_path())
            break;
    }
    FUZZ_CHECK(above, "a folder not UTF-8 is named by one above it: " + back);
    return 0;
}

enum class Kind { Regular, LinkToRegular, Folder, Fifo, LinkToDevice, DanglingLink, OverLimit, None, kCount };

// A byte for the kind, then the home's name under the folder, then the file's text.
int FileKind(Fuzz::Input& in) {
    const auto kind = static_cast<Kind>(in.below(static_cast<std::size_t>(Kind::kCount)));
    std::string homeName = in.bytes(20);
    std::erase(homeName, '\0');
    std::erase(homeName, '/');
    const std::string text(in.rest());
    const fs::path base = Fuzz::folder() / "kind";
    std::error_code error;
    fs::remove_all(base, error);
    const fs::path config = base / "config", home = base / ("home" + homeName),
                   file = config / "user-dirs.dirs";
    fs::create_directories(config);
    fs::create_directories(home, error);
    fs::create_directories(home / "Documents", error);
    std::string written = text;
    switch (kind) {
    case Kind::Regular:
        Fuzz::write(file, text);
        break;
    case Kind::LinkToRegular:
        Fuzz::write(base / "target", text);
        fs::create_symlink(base / "target", file);
        break;
    case Kind::Folder:
        fs::create_directory(file);
        break;
    case Kind::Fifo:
        ::mkfifo(file.c_str(), 0600);
        break;
    case Kind::LinkToDevice:
        fs::create_symlink("/dev/zero", file);
        break;
    case Kind::DanglingLink:
        fs::create_symlink(base / "gone", file);
        break;
    case Kind::OverLimit:
        written.resize(static_cast<std::size_t>(Vantrel::kUserDirsLimit) + 1, '\n');
        Fuzz::write(file, written);
        break;
    case Kind::None:
    case Kind::kCount:
        break;
    }
    const std::optional<std::string> read = Vantrel::ReadUserDirsFile(file);
    const bool readable = kind == Kind::Regular || kind == Kind::LinkToRegular;
    FUZZ_CHECK(read.has_value() == readable, "only a regular file within the limit is read");
    if (read)
        FUZZ_CHECK(*read == text, "the file is read whole, as its bytes");
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    const fs::path documents = Vantrel::DocumentsFolder();
    fs::path expected = home;
    if (readable) {
        const fs::path named = DocumentsFolderNamed(text, home);
        if (!named.empty() && fs::is_directory(named, error))
            expected = named;
    }
    FUZZ_CHECK(documents == expected,
               "the documents folder is the one named, else home: " + documents.string());
    fs::remove_all(base, error);
    return 0;
}

} // namespace

// The first byte chooses the part: 0 the file's text, 1 the shell's name, 2 the file's kind (others
// as their remainder by 3).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::Input in(data, size);
    switch (in.byte() % 3) {
    case 0:
        return FileText(in);
    case 1:
        return ShellName(in);
    default:
        return FileKind(in);
    }
}
