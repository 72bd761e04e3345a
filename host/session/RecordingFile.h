#pragma once

#include "host/recording/ImportOptions.h"
#include "host/recording/Recording.h"

#include <filesystem>
#include <stdexcept>
#include <string>

namespace Vantrel {

/// A recording file that cannot be read: the one-line message names the file and the fault.
class RecordingFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The bundled sample recording, read when no recording is named.
std::filesystem::path defaultSamplePath();

/// Reads a delimited-text recording; sampleRate gives the samples per second of one without a time
/// column (0: none given). Throws RecordingFileError. notice, when given, receives what was left out of
/// the file (a last line without its line end), or stays empty. keepSamples, when given, tells the
/// channels whose samples are kept (ImportOptions::keepSamples).
Recording readRecordingFile(const std::filesystem::path& path, double sampleRate = 0.0,
                            std::string* notice = nullptr,
                            const decltype(ImportOptions::keepSamples)& keepSamples = {});

} // namespace Vantrel
