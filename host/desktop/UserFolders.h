#pragma once
// The user's folders on the desktop, as the shell's special folders name them for the module (its
// documents folder: where the table's Export... starts).

#include <filesystem>
#include <string_view>

namespace Vantrel {

// The desktop's documents folder: the one DocumentsFolderNamed reads from the XDG user directories
// ($XDG_CONFIG_HOME, else ~/.config, user-dirs.dirs) when it is a folder that exists, else the home
// folder; empty when there is no home either.
std::filesystem::path DocumentsFolder();
// The folder XDG_DOCUMENTS_DIR names in the text of a user-dirs.dirs file, which the shell reads: the
// last line that sets it counts (blanks may come before its name and around the '=', a CR before the
// line's end is dropped). Its value is "$HOME" or "$HOME/PATH" (home and the path under it) or an
// absolute path, in double quotes or without them, escaped as the shell escapes (see NamedBy in the
// source); a '#' after the value starts a comment. None when the last line names no folder so: another
// form, a value the shell would expand further, a quote not closed, more after the value, a NUL, or
// "$HOME" with home empty.
std::filesystem::path DocumentsFolderNamed(std::string_view userDirs, const std::filesystem::path& home);
// Tells the shell the documents folder (CSIDL_PERSONAL) when there is one.
void TellShellTheUserFolders();

} // namespace Vantrel
