/*
 * Reads a delimited-text recording through the importer and reports both an unreadable file and
 * text that cannot be imported as RecordingFileError.
 */
#include "host/session/RecordingFile.h"

#include "host/files/RegularFile.h"
#include "host/recording/DelimitedImport.h"

#include <optional>

namespace Vantrel {

std::filesystem::path defaultSamplePath() {
    return std::filesystem::path(TARVIK_SAMPLE_DIR) / "mouse-occlusion.csv";
}

Recording readRecordingFile(const std::filesystem::path& path, double sampleRate, std::string* notice,
                            const decltype(ImportOptions::keepSamples)& keepSamples) {
    ImportOptions import;
    import.sampleRate = sampleRate;
    import.keepSamples = keepSamples;
    // Optional because the result is made inside the try block but examined after it, when the
    // file is closed.
    std::optional<ImportResult> result;
    try {
        RegularFileStream file(path);
        result = importDelimitedStream(file, import);
        // Set before the import's outcome is examined, so the notice may be filled even when the
        // call then throws.
        if (notice != nullptr && file.droppedLine())
            *notice = path.string() + ": its last line has no line end and was left out, as a row still " +
                      "being written: \"" + *file.droppedLine() + "\"";
    } catch (const FileError& error) {
        throw RecordingFileError(error.what());
    }
    if (!*result) {
        const ImportError& error = result->error();
        // The advice depends on whether the caller gave a rate, and is added only where the error
        // concerns the rate.
        const char* rate = !error.needsRate    ? ""
                           : sampleRate == 0.0 ? ": give the samples per second with --rate HZ"
                                               : ": leave out --rate or give the time column's rate";
        throw RecordingFileError(path.string() + ": " + error.text() + rate);
    }
    return std::move(result->recording());
}

} // namespace Vantrel
