// The names the open and save dialogs list: files and folders of any name a folder can hold (bytes
// that are not UTF-8, control bytes, brackets, '*', up to the longest name) are listed once each
// (those starting with '.' and files no pattern matches left out), and an entry's text, put in the
// dialog's name field as choosing it in the list does and read back, stands for exactly that file
// or folder: OK opens the folder, chooses the file, or refuses a file the program cannot be given
// by name (a path that is not UTF-8), never another one. A file's pattern match agrees with a plain
// reading of '*' and '?' and takes time proportional to name times pattern; a typed name that the
// dialog chooses is given back as the same path.

#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/FuzzFiles.h"
#include "fuzz/support/FuzzInput.h"
#include "platform/user/FileDialogNames.h"
#include "platform/user/user.h"
#include "platform/win32/text.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

namespace fs = std::filesystem;
using user::FileDialogEntry;
using user::FileDialogStep;

// Whether the pattern matches the whole name, by the table of which of its prefixes match which of
// the name's.
bool matchesByTable(std::u16string_view name, std::u16string_view pattern) {
    std::vector<std::vector<char>> match(pattern.size() + 1, std::vector<char>(name.size() + 1, 0));
    match[0][0] = 1;
    for (std::size_t p = 1; p <= pattern.size(); ++p) {
        const char16_t c = pattern[p - 1];
        for (std::size_t n = 0; n <= name.size(); ++n) {
            if (c == u'*')
                match[p][n] = match[p - 1][n] || (n > 0 && match[p][n - 1]);
            else if (n > 0 && (c == u'?' || win32::AsciiUpper(c) == win32::AsciiUpper(name[n - 1])))
                match[p][n] = match[p - 1][n - 1];
        }
    }
    return match[pattern.size()][name.size()] != 0;
}

// The name field of the dialogs: an edit control, as the dialog's template makes it.
HWND nameField() {
    static const HWND field = CreateWindowExW(0, u"Edit", u"", WS_POPUP | WS_BORDER | ES_AUTOHSCROLL, 0, 0,
                                              280, 24, nullptr, nullptr, nullptr, nullptr);
    return field;
}

// The text the name field holds once given text.
std::u16string throughNameField(const std::u16string& text) {
    const HWND field = nameField();
    SetWindowTextW(field, text.c_str());
    std::u16string back(static_cast<std::size_t>(GetWindowTextLengthW(field)) + 1, u'\0');
    back.resize(static_cast<std::size_t>(GetWindowTextW(field, back.data(), static_cast<int>(back.size()))));
    return back;
}

const char16_t* const kPatterns[] = {u"*", u"*.csv;*.txt", u" *.CSV", u"?*", u"a*b*c", u"*[*", u""};

} // namespace

// The first byte: the patterns; then up to eight entries, each a byte (bit 0 a folder) and its name;
// the rest is a name typed into the field.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::Input in(data, size);
    const std::vector<std::u16string> patterns = user::SplitFilePatterns(in.pick(kPatterns));
    const fs::path folder = Fuzz::folder() / "listed";
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::map<std::string, bool> made; // name: a folder
    for (std::size_t n = in.below(9); n > 0; --n) {
        const bool isFolder = in.flag();
        std::string name = in.bytes(255);
        std::replace(name.begin(), name.end(), '/', '_');
        std::replace(name.begin(), name.end(), '\0', '_');
        if (name.empty() || name == "." || name == ".." || made.count(name) != 0)
            continue;
        std::error_code error;
        if (isFolder)
            fs::create_directory(folder / name, error);
        else
            Fuzz::write(folder / name, "");
        if (!error && fs::exists(folder / name))
            made[name] = isFolder;
    }
    std::vector<FileDialogEntry> listed;
    Fuzz::withinBudget("listing the folder", 255 * made.size() + 64, std::chrono::milliseconds(20),
                       std::chrono::microseconds(5),
                       [&] { listed = user::ListFileDialogFolder(folder, patterns); });

    // Every name listed once, as it should be.
    std::size_t expected = 1; // [..]
    FUZZ_CHECK(!listed.empty() && listed[0].shown == u"[..]" && listed[0].folder, "[..] comes first");
    for (const auto& one : made) {
        const std::string& name = one.first;
        const bool isFolder = one.second;
        const std::u16string text = user::FileDialogText(name);
        bool shown = name.front() != '.';
        if (shown && !isFolder)
            shown = std::any_of(patterns.begin(), patterns.end(), [&](const std::u16string& p) {
                const bool fast = user::MatchesFilePattern(text, p);
                FUZZ_CHECK(fast == matchesByTable(text, p), "a pattern matches as '*' and '?' say");
                return fast;
            });
        const auto count = std::count_if(listed.begin(), listed.end(),
                                         [&](const FileDialogEntry& e) { return e.path == folder / name; });
        FUZZ_CHECK(count == (shown ? 1 : 0), "a name is listed once, or left out as it should be");
        expected += shown ? 1 : 0;
    }
    FUZZ_CHECK(listed.size() == expected, "nothing else is listed");

    // Each entry chosen in the list, its text through the name field: that entry, or a refusal.
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const FileDialogEntry& entry = listed[i];
        const std::u16string field = throughNameField(entry.shown);
        FUZZ_CHECK(field == entry.shown, "the name field holds the entry's text");
        for (const std::optional<std::size_t> selected :
             {std::optional<std::size_t>(i), std::optional<std::size_t>()}) {
            const FileDialogStep step = user::FileDialogNameStep(field, folder, listed, selected);
            const bool alike = std::count_if(listed.begin(), listed.end(), [&](const FileDialogEntry& e) {
                                   return e.shown == entry.shown;
                               }) > 1;
            if (!selected && alike) {
                FUZZ_CHECK(step.kind == FileDialogStep::Kind::Refuse,
                           "a text two entries show names neither");
                continue;
            }
            if (entry.folder) {
                FUZZ_CHECK(step.kind == FileDialogStep::Kind::OpenFolder && step.path == entry.path,
                           "a folder chosen opens");
                continue;
            }
            const bool givenBack = user::FileDialogPath(user::FileDialogText(entry.path)) == entry.path;
            FUZZ_CHECK(step.kind == (givenBack ? FileDialogStep::Kind::Choose : FileDialogStep::Kind::Refuse),
                       "a file chosen is chosen, or refused when its path cannot be given back");
            FUZZ_CHECK(!givenBack || step.path == entry.path, "the file chosen is the one listed");
        }
    }

    // A typed name: a file chosen is given back as the path it names.
    const std::u16string typed = throughNameField(user::FileDialogText(std::string(in.rest())));
    FileDialogStep step;
    Fuzz::withinBudget("a typed name", typed.size() * (255 + 1) + 64, std::chrono::milliseconds(20),
                       std::chrono::microseconds(1),
                       [&] { step = user::FileDialogNameStep(typed, folder, listed); });
    if (step.kind == FileDialogStep::Kind::Choose)
        FUZZ_CHECK(user::FileDialogPath(user::FileDialogText(step.path)) == step.path,
                   "a file chosen is given back as its own path");
    if (step.kind == FileDialogStep::Kind::ListBy) {
        std::size_t work = 64;
        for (const std::u16string& p : step.patterns)
            work += p.size() * 256 * made.size();
        Fuzz::withinBudget("listing by a typed pattern", work, std::chrono::milliseconds(20),
                           std::chrono::nanoseconds(50),
                           [&] { user::ListFileDialogFolder(folder, step.patterns); });
        for (const auto& entry : made)
            for (const std::u16string& p : step.patterns)
                FUZZ_CHECK(user::MatchesFilePattern(user::FileDialogText(entry.first), p) ==
                               matchesByTable(user::FileDialogText(entry.first), p),
                           "a typed pattern matches as '*' and '?' say");
    }
    fs::remove_all(folder);
    return 0;
}
