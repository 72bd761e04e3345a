/*
 * Does the file dialog's work on names and folders, apart from any window. ListFileDialogFolder
 * turns a folder and patterns into the rows to show, and FileDialogNameStep decides from the typed
 * name and those rows whether to open a folder, list by new patterns, choose a file or refuse.
 * Names pass between UTF-16 text and UTF-8 paths through FileDialogText and FileDialogPath. File
 * system errors go into error codes and lead to a shorter list or a fallback.
 */
#include "platform/user/FileDialogNames.h"

#include <algorithm>
#include <system_error>

#include "platform/win32/text.h"
#include "platform/win32/utf.h"

namespace user {

namespace fs = std::filesystem;

bool MatchesFilePattern(std::u16string_view name, std::u16string_view pattern) {
    const auto same = [](char16_t p, char16_t n) {
        return p == u'?' || win32::AsciiUpper(p) == win32::AsciiUpper(n);
    };
    // The last '*' met and the name's character it was last taken to end before: on a mismatch the
    // star takes one character more; the stars before it need never take more.
    std::size_t n = 0, p = 0;
    std::size_t star = std::u16string_view::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            star = p++;
            resume = n;
        } else if (p < pattern.size() && same(pattern[p], name[n])) {
            ++p;
            ++n;
        } else if (star != std::u16string_view::npos) {
            // Tries again just after the star, which now covers one character more. For "a.t.txt"
            // and "*.txt" the star takes "a", matches ".t", fails at the second dot, and grows to
            // "a.t", after which ".txt" fits.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    // The name is used up, so what is left of the pattern may only be stars, which match nothing:
    // "abc" fits "abc*" but not "abc?".
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

// "*.txt; *.md;" gives "*.txt" and "*.md": leading spaces and empty parts are dropped, spaces at
// the end of a part are kept. With nothing left the result is "*", so the list is never filtered
// by no pattern at all.
std::vector<std::u16string> SplitFilePatterns(std::u16string_view patterns) {
    std::vector<std::u16string> out;
    std::size_t start = 0;
    while (start <= patterns.size()) {
        const std::size_t end = std::min(patterns.find(u';', start), patterns.size());
        std::u16string_view p = patterns.substr(start, end - start);
        p.remove_prefix(std::min(p.size(), p.find_first_not_of(u' ')));
        if (!p.empty())
            out.emplace_back(p);
        start = end + 1;
    }
    if (out.empty())
        out.push_back(u"*");
    return out;
}

// The first of these that is an existing folder wins: the initial name's own folder, hostFolder,
// initialDir, then the current directory. A bare file name has an empty parent and is passed over.
fs::path FileDialogStartFolder(std::u16string_view initialName, const fs::path& hostFolder,
                               std::u16string_view initialDir) {
    std::error_code error;
    for (const fs::path& p : {FileDialogPath(initialName).parent_path(), hostFolder,
                              initialDir.empty() ? fs::path() : FileDialogPath(initialDir)})
        if (!p.empty() && fs::is_directory(p, error))
            return fs::weakly_canonical(p, error);
    return fs::current_path(error);
}

std::u16string FileDialogText(const fs::path& path) {
    return win32::Utf8ToUtf16(path.string());
}

fs::path FileDialogPath(std::u16string_view text) {
    return fs::path(win32::Utf16ToUtf8(text));
}

std::vector<FileDialogEntry> ListFileDialogFolder(const fs::path& folder,
                                                  const std::vector<std::u16string>& patterns) {
    std::vector<FileDialogEntry> folders, files;
    std::error_code error;
    // An error ends the walk and keeps the rows found so far, so an unreadable folder still yields
    // a list.
    for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
        const std::u16string name = FileDialogText(it->path().filename());
        if (name.empty() || name.front() == u'.')
            continue;
        // Separate from the loop's error code: an entry whose type cannot be read counts as a file
        // and does not stop the listing.
        std::error_code kind;
        // Folders are listed whatever the patterns say, so the user can still move through them.
        if (it->is_directory(kind))
            folders.push_back({u"[" + name + u"]", it->path(), true});
        else if (std::any_of(patterns.begin(), patterns.end(),
                             [&](const std::u16string& p) { return MatchesFilePattern(name, p); }))
            files.push_back({name, it->path(), false});
    }
    // Compares UTF-16 units, not letters as a reader sorts them: "B" comes before "a".
    const auto byText = [](const FileDialogEntry& a, const FileDialogEntry& b) { return a.shown < b.shown; };
    std::sort(folders.begin(), folders.end(), byText);
    std::sort(files.begin(), files.end(), byText);
    std::vector<FileDialogEntry> entries;
    // Added after sorting so that it stays first. The root needs the second test, since its parent
    // path is itself and not empty.
    if (folder.has_parent_path() && folder != folder.root_path())
        entries.push_back({u"[..]", folder / "..", true});
    entries.insert(entries.end(), folders.begin(), folders.end());
    entries.insert(entries.end(), files.begin(), files.end());
    return entries;
}

namespace {

// A file's path as the dialog gives it back: refused where the text would name another.
FileDialogStep Chosen(const fs::path& path) {
    FileDialogStep step;
    // Bytes that are not UTF-8 do not survive the way to UTF-16 and back, so the path no longer
    // compares equal.
    if (FileDialogPath(FileDialogText(path)) != path) {
        step.kind = FileDialogStep::Kind::Refuse;
        step.why = FileDialogText(path) + u"\nThis name is not UTF-8, so the program cannot be given it. "
                                          u"Rename it and try again.";
        return step;
    }
    step.kind = FileDialogStep::Kind::Choose;
    step.path = path;
    return step;
}

} // namespace

// Takes the name in a fixed order: a listed row, then a pattern, then a path. Rows come first so
// that a listed file with '*' in its name can be chosen and not taken for a pattern.
FileDialogStep FileDialogNameStep(const std::u16string& name, const fs::path& folder,
                                  const std::vector<FileDialogEntry>& listed,
                                  std::optional<std::size_t> selected) {
    using Kind = FileDialogStep::Kind;
    FileDialogStep step;
    auto entry =
        std::find_if(listed.begin(), listed.end(), [&](const FileDialogEntry& e) { return e.shown == name; });
    // The selected row settles which of several like names is meant, but only while the name still
    // equals its text; once the user has typed something else, the row no longer counts.
    if (selected && *selected < listed.size() && listed[*selected].shown == name) {
        entry = listed.begin() + static_cast<std::ptrdiff_t>(*selected);
    } else if (entry != listed.end() && std::any_of(entry + 1, listed.end(), [&](const FileDialogEntry& e) {
                   return e.shown == name;
               })) {
        // Names that are not UTF-8 may show alike, and a file's name may look like a folder's.
        step.kind = Kind::Refuse;
        step.why = name + u"\nMore than one name in the list shows so. Choose one in the list.";
        return step;
    }
    if (entry != listed.end()) {
        if (!entry->folder)
            return Chosen(entry->path);
        step.kind = Kind::OpenFolder;
        step.path = entry->path;
        return step;
    }
    std::u16string typed = name;
    // A folder may be typed the way the list shows it: "[src]" becomes "src". "[]" stays as it is,
    // having nothing inside.
    if (typed.size() > 2 && typed.front() == u'[' && typed.back() == u']')
        typed = typed.substr(1, typed.size() - 2);
    if (typed.empty())
        return step;
    if (typed.find_first_of(u"*?") != std::u16string::npos) {
        step.kind = Kind::ListBy;
        step.patterns = SplitFilePatterns(typed);
        return step;
    }
    fs::path path = FileDialogPath(typed);
    // An absolute path is used as typed, without the current folder.
    if (path.is_relative())
        path = folder / path;
    std::error_code error;
    // A path that does not exist is chosen too; whether the file must exist is not decided here.
    if (!fs::is_directory(path, error))
        return Chosen(path);
    step.kind = Kind::OpenFolder;
    step.path = path;
    return step;
}

} // namespace user
