#pragma once
// Files a harness writes and reads: a folder of the process's own, removed when it ends. libFuzzer
// leaves without the exit handlers when its time is up or an input fails, so the folders of processes
// that are gone are removed when the next one makes its own.

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace Fuzz {

inline constexpr std::string_view kFolderPrefix = "vantrel-fuzz-";

/// Removes the folders of harness processes that no longer run.
inline void removeFoldersLeftBehind(const std::filesystem::path& temp) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(temp, error)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(kFolderPrefix))
            continue;
        const std::string digits = name.substr(kFolderPrefix.size());
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos ||
            digits.size() > 9)
            continue;
        if (::kill(static_cast<pid_t>(std::stol(digits)), 0) != 0 && errno == ESRCH)
            std::filesystem::remove_all(entry.path(), error);
    }
}

inline const std::filesystem::path& folder() {
    static const std::filesystem::path path = [] {
        const std::filesystem::path temp = std::filesystem::temp_directory_path();
        removeFoldersLeftBehind(temp);
        const std::filesystem::path made = temp / (std::string(kFolderPrefix) + std::to_string(::getpid()));
        std::filesystem::remove_all(made);
        std::filesystem::create_directories(made);
        std::atexit([] { std::filesystem::remove_all(folder()); });
        return made;
    }();
    return path;
}

inline std::string contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void write(const std::filesystem::path& path, std::string_view text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
}

/// How many entries the folder holds.
inline std::size_t entries() {
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder()))
        ++files;
    return files;
}

} // namespace Fuzz
