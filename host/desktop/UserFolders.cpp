#include "host/desktop/UserFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/shell/shlobj.h"

namespace Vantrel {

namespace {

std::filesystem::path Home() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return home;
    if (const passwd* user = getpwuid(getuid()); user != nullptr && user->pw_dir != nullptr)
        return user->pw_dir;
    return {};
}

// The value of XDG_DOCUMENTS_DIR in a user-dirs.dirs file: "$HOME/..." or an absolute path.
std::filesystem::path Named(const std::filesystem::path& file, const std::filesystem::path& home) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        constexpr std::string_view key = "XDG_DOCUMENTS_DIR=";
        if (!line.starts_with(key))
            continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (value.starts_with("$HOME"))
            return home.empty() ? std::filesystem::path()
                                : std::filesystem::path(home.string() + value.substr(5));
        return value.starts_with("/") ? std::filesystem::path(value) : std::filesystem::path();
    }
    return {};
}

} // namespace

std::filesystem::path DocumentsFolder() {
    const std::filesystem::path home = Home();
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::filesystem::path configHome =
        config != nullptr && *config != '\0' ? std::filesystem::path(config) : home / ".config";
    const std::filesystem::path named = Named(configHome / "user-dirs.dirs", home);
    std::error_code error;
    if (!named.empty() && std::filesystem::is_directory(named, error))
        return named;
    return home;
}

void TellShellTheUserFolders() {
    const std::filesystem::path documents = DocumentsFolder();
    if (!documents.empty())
        shell::SetFolderPath(CSIDL_PERSONAL, documents.u16string());
}

} // namespace Vantrel
