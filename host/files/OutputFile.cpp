/*
 * Queues a copy of the text, then leaves the file work and its errors to commit().
 */
#include "host/files/OutputFile.h"

#include "host/files/OutputTransaction.h"

#include <string>

namespace Vantrel {

void writeOutputFile(const std::filesystem::path& path, std::string_view text) {
    OutputTransaction output;
    output.add(path, std::string(text));
    output.commit();
}

} // namespace Vantrel
