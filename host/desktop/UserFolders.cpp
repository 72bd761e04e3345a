#include "host/desktop/UserFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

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

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// What a shell assignment's value names: home and a path under it ("$HOME" first), or an absolute
// path; none for any other value. The value is read as the shell reads it: in double quotes a
// backslash takes $, `, " and \ as they stand (and stays before any other character), outside them
// it takes any character; a '#' after blanks, or after the closing quote, starts a comment. A value
// the shell would expand further ($ or ` not taken so), a quote not closed or more after the value is
// none.
std::filesystem::path NamedBy(std::string_view text, const std::filesystem::path& home) {
    const bool quoted = text.starts_with('"');
    if (quoted)
        text.remove_prefix(1);
    constexpr std::string_view kHome = "$HOME";
    const bool underHome =
        text.starts_with(kHome) &&
        (text.size() == kHome.size() || text[kHome.size()] == '/' ||
         (quoted ? text[kHome.size()] == '"' : IsBlank(text[kHome.size()]) || text[kHome.size()] == '#'));
    if (underHome)
        text.remove_prefix(kHome.size());
    std::string path;
    bool closed = false;
    std::size_t at = 0;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '\\') {
            if (++at == text.size())
                return {};
            const char next = text[at];
            if (quoted && next != '$' && next != '`' && next != '"' && next != '\\')
                path += c;
            path += next;
        } else if (quoted && c == '"') {
            closed = true;
            ++at;
            break;
        } else if (!quoted && (IsBlank(c) || c == '#')) {
            break;
        } else if (c == '$' || c == '`' ||
                   (!quoted && std::string_view("\"'();&|<>").find(c) != std::string_view::npos)) {
            return {};
        } else {
            path += c;
        }
    }
    if (quoted && !closed)
        return {};
    while (at < text.size() && IsBlank(text[at]))
        ++at;
    if ((at < text.size() && text[at] != '#') || path.find('\0') != std::string::npos)
        return {};
    if (underHome)
        return home.empty() ? std::filesystem::path() : std::filesystem::path(home.string() + path);
    return path.starts_with('/') ? std::filesystem::path(path) : std::filesystem::path();
}

} // namespace

std::filesystem::path DocumentsFolderNamed(std::string_view userDirs, const std::filesystem::path& home) {
    constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR";
    std::optional<std::filesystem::path> named;
    while (!userDirs.empty()) {
        std::string_view line = userDirs.substr(0, userDirs.find('\n'));
        userDirs.remove_prefix(std::min(userDirs.size(), line.size() + 1));
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        while (!line.empty() && IsBlank(line.front()))
            line.remove_prefix(1);
        if (!line.starts_with(kKey))
            continue;
        line.remove_prefix(kKey.size());
        while (!line.empty() && IsBlank(line.front()))
            line.remove_prefix(1);
        if (!line.starts_with('='))
            continue;
        line.remove_prefix(1);
        while (!line.empty() && IsBlank(line.front()))
            line.remove_prefix(1);
        named = NamedBy(line, home);
    }
    return named.value_or(std::filesystem::path());
}

std::filesystem::path DocumentsFolder() {
    const std::filesystem::path home = Home();
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::filesystem::path configHome =
        config != nullptr && *config != '\0' ? std::filesystem::path(config) : home / ".config";
    std::ifstream in(configHome / "user-dirs.dirs", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::filesystem::path named = DocumentsFolderNamed(text, home);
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
