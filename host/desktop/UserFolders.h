#pragma once
// The user's folders on the desktop, as the shell's special folders name them for the module (its
// documents folder: where the table's Export... starts).

#include <filesystem>

namespace Vantrel {

// The desktop's documents folder: XDG_DOCUMENTS_DIR of the XDG user directories ($XDG_CONFIG_HOME,
// else ~/.config, user-dirs.dirs) when it names a folder that exists, else the home folder; empty
// when there is no home either.
std::filesystem::path DocumentsFolder();
// Tells the shell the documents folder (CSIDL_PERSONAL) when there is one.
void TellShellTheUserFolders();

} // namespace Vantrel
