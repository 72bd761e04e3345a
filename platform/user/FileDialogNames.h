#pragma once
// What the open and save dialogs on a display list and what OK on a name does, apart from their
// windows: a folder's entries as the list shows them, and the step the name field's text asks for.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace user {

// A listed folder or file: its text in the list ("[name]" for a folder) and the path it stands for.
struct FileDialogEntry {
    std::u16string shown;
    std::filesystem::path path;
    bool folder = false;
};

// Case-insensitive (ASCII) match of a name against a pattern of '*' and '?', in time proportional to
// the name's length times the pattern's.
bool MatchesFilePattern(std::u16string_view name, std::u16string_view pattern);
// The patterns of a type ("*.csv; *.txt"), blanks before each dropped; "*" when it holds none.
std::vector<std::u16string> SplitFilePatterns(std::u16string_view patterns);
// The folder's entries: "[..]" but at the root, then its folders as "[name]", then its files that
// match one of the patterns, each group in the order of the text shown; names starting with '.' are
// left out. A name that is not UTF-8 shows its bytes beyond UTF-8 as U+FFFD.
std::vector<FileDialogEntry> ListFileDialogFolder(const std::filesystem::path& folder,
                                                  const std::vector<std::u16string>& patterns);

// What OK (or a double-click) on the name field's text asks for.
struct FileDialogStep {
    enum class Kind {
        Nothing,    // no name
        OpenFolder, // path: the folder to list
        ListBy,     // patterns: list the folder by them
        Choose,     // path: a file named, in the folder or typed
        Refuse,     // why: a file that cannot be chosen (its path cannot be given back as text)
    };
    Kind kind = Kind::Nothing;
    std::filesystem::path path;
    std::vector<std::u16string> patterns;
    std::u16string why;
};
// The step for the name field's text over the folder listed: the text of the entry selected in the
// list, or of one listed entry alone, stands for its path (whatever the name holds: '*', brackets,
// bytes that are not UTF-8); text that more than one entry shows is refused. Any other text is a
// pattern when it holds '*' or '?', else a path (relative to the folder), "[name]" a folder's name. A
// file whose path is not UTF-8 is refused: the path chosen is given back as text, which would name
// another file.
FileDialogStep FileDialogNameStep(const std::u16string& name, const std::filesystem::path& folder,
                                  const std::vector<FileDialogEntry>& listed,
                                  std::optional<std::size_t> selected = std::nullopt);

// The folder a dialog starts in: the first that is a folder of the one the initial name's path holds,
// the host's folder and the program's initial folder (a text), else the current folder.
std::filesystem::path FileDialogStartFolder(std::u16string_view initialName,
                                            const std::filesystem::path& hostFolder,
                                            std::u16string_view initialDir);

// A path as the dialog shows it, and the path a text names.
std::u16string FileDialogText(const std::filesystem::path& path);
std::filesystem::path FileDialogPath(std::u16string_view text);

} // namespace user
