#pragma once
// The user's folders on the desktop, as the shell's special folders name them for the module (its
// documents folder: where the table's Export... starts when no recording's folder is open).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel {

// The largest user-dirs.dirs read: a few hundred bytes is usual.
inline constexpr std::uintmax_t kUserDirsLimit = 1 << 20;
// The text of the user's folders file at path, as its bytes: none unless path names a regular file
// (a link to one is followed) of at most kUserDirsLimit bytes. Never waits: a FIFO, a device or a
// folder there gives none at once.
std::optional<std::string> ReadUserDirsFile(const std::filesystem::path& path);
// The desktop's documents folder: the one DocumentsFolderNamed reads from the XDG user directories
// ($XDG_CONFIG_HOME, else ~/.config, user-dirs.dirs, as ReadUserDirsFile reads it) when it is a
// folder that exists, else the home folder; empty when there is no home either. Names are kept as
// their bytes, whatever their encoding.
std::filesystem::path DocumentsFolder();
// The folder XDG_DOCUMENTS_DIR names in the text of a user-dirs.dirs file, which the shell reads: the
// last line that sets it counts (blanks may come before its name and around the '=', a CR before the
// line's end is dropped). Its value is "$HOME" or "$HOME/PATH" (home and the path under it) or an
// absolute path, in double quotes or without them, escaped as the shell escapes (see NamedBy in the
// source); a '#' after the value starts a comment. None when the last line names no folder so: another
// form, a value the shell would expand further, a quote not closed, more after the value, a NUL, or
// "$HOME" with home empty.
std::filesystem::path DocumentsFolderNamed(std::string_view userDirs, const std::filesystem::path& home);
// The folder's name as the shell takes it (UTF-16): its own when its bytes are UTF-8, else that of
// the nearest folder above it whose bytes are (the root at last); empty for an empty or relative
// path none of whose folders is so named.
std::u16string ShellFolderName(const std::filesystem::path& folder);
// Tells the shell the documents folder (CSIDL_PERSONAL), as ShellFolderName names it, when there is
// one. Never throws: the folder only chooses where a file dialog starts.
void TellShellTheUserFolders();

} // namespace Vantrel
