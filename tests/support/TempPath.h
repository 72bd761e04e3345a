#pragma once
// A path in the temporary directory that no other process running the same test uses: the suites
// of several builds may run at once on one machine.

#include <filesystem>
#include <string>
#include <unistd.h>

namespace Testing {

inline std::filesystem::path UniqueTempPath(const std::string& name) {
    const std::filesystem::path path(name);
    return std::filesystem::temp_directory_path() /
           (path.stem().string() + "-" + std::to_string(::getpid()) + path.extension().string());
}

} // namespace Testing
