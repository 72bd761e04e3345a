#include "host/desktop/UserFolders.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/shell/shlobj.h"
#include "platform/win32/utf.h"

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

std::optional<std::string> ReadUserDirsFile(const std::filesystem::path& path) {
    // Without O_NONBLOCK, opening a FIFO would wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0 ||
        static_cast<std::uintmax_t>(status.st_size) > kUserDirsLimit)
        return std::nullopt;
    // The file may grow while it is read: one byte more than the limit tells.
    std::string text(static_cast<std::size_t>(kUserDirsLimit) + 1, '\0');
    std::size_t size = 0;
    while (size < text.size()) {
        const ssize_t n = ::read(fd, text.data() + size, text.size() - size);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        size += static_cast<std::size_t>(n);
    }
    if (size > kUserDirsLimit)
        return std::nullopt;
    text.resize(size);
    return text;
}

std::filesystem::path DocumentsFolder() {
    const std::filesystem::path home = Home();
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::filesystem::path configHome = config != nullptr && *config != '\0'
                                                 ? std::filesystem::path(config)
                                             : home.empty() ? std::filesystem::path()
                                                            : home / ".config";
    if (configHome.empty())
        return home;
    const std::optional<std::string> text = ReadUserDirsFile(configHome / "user-dirs.dirs");
    if (!text)
        return home;
    const std::filesystem::path named = DocumentsFolderNamed(*text, home);
    std::error_code error;
    if (!named.empty() && std::filesystem::is_directory(named, error))
        return named;
    return home;
}

std::u16string ShellFolderName(const std::filesystem::path& folder) {
    for (std::filesystem::path at = folder; !at.empty();) {
        const std::string& bytes = at.native();
        std::u16string name = win32::Utf8ToUtf16(bytes);
        if (win32::Utf16ToUtf8(name) == bytes)
            return name;
        std::filesystem::path above = at.parent_path();
        if (above == at)
            break;
        at = std::move(above);
    }
    return {};
}

void TellShellTheUserFolders() {
    // The folder only chooses where a file dialog starts: nothing about it stops the program.
    try {
        if (const std::u16string documents = ShellFolderName(DocumentsFolder()); !documents.empty())
            shell::SetFolderPath(CSIDL_PERSONAL, documents);
    } catch (const std::exception&) {
    }
}

} // namespace Vantrel
