#pragma once

#include "host/recording/ChannelInfo.h"

#include <functional>
#include <string>
#include <vector>

namespace Vantrel {

/// The character between the cells of a delimited text.
enum class Delimiter { Detect, Comma, Tab, Semicolon };

/// How a delimited text is read.
struct ImportOptions {
    /// Detect: tab, semicolon or comma, whichever separates the values of the first data row (in
    /// that order of preference).
    Delimiter delimiter = Delimiter::Detect;
    /// Title of the time column, compared without regard to ASCII case. Empty: the column titled
    /// "Time", if there is one. Its unit is "s" (or none) or "ms".
    std::string timeColumn;
    /// Samples per second for a text without a time column; 0 means none given. With a time column
    /// it must agree with the rate the column gives.
    double sampleRate = 0.0;
    /// Asked once the header is read, with the channels (the time column apart) in their order: for
    /// each, whether its samples are kept. Those not kept are read and checked as the others are, but
    /// the records hold them released (Record::samplesKept). Empty, or an answer that keeps none or
    /// does not name each channel: all are kept.
    std::function<std::vector<bool>(const std::vector<ChannelInfo>&)> keepSamples;
};

} // namespace Vantrel
