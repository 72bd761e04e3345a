#pragma once

#include "host/files/FileError.h"

#include <filesystem>
#include <string_view>

namespace Vantrel {

/// Writes the text to the file at path as the one output of an OutputTransaction: a regular file
/// is replaced as a whole or left as it was, a link is followed, a device or pipe is written to.
/// Throws FileError naming the file when it cannot be written; a folder is refused.
void writeOutputFile(const std::filesystem::path& path, std::string_view text);

} // namespace Vantrel
