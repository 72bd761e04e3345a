// The user's folders file (user-dirs.dirs), as DocumentsFolderNamed reads XDG_DOCUMENTS_DIR from it.
// Any text gives an absolute folder without a NUL, or none. A folder written into the file as the
// desktop's own tool writes it (shell-escaped, "$HOME/..." under home, else absolute), in double
// quotes or not, among other lines (other folders, comments, an earlier documents folder, blanks,
// CR LF line ends), is read back exactly; the same line with more after its value names none.

#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/FuzzInput.h"
#include "host/desktop/UserFolders.h"

#include <cctype>
#include <string>

namespace {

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

} // namespace

// The first byte: bit 0 any text (the rest) with a home of the next bytes; else a file written with
// a folder: bit 1 under home, bit 2 without quotes, bit 3 CR LF, bit 4 blanks around '=', bit 5 a
// comment after the value, bit 6 more after it (without
// the comment), bit 7 an earlier documents line; then the lines
// before and after it (indices into kOtherLines), the home and the folder.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::Input in(data, size);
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
