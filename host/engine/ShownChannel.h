#pragma once

#include <string>

namespace Vantrel {

/// A recorded channel as the host shows it to every reader (its chart, the panes, the calculation
/// engine's "chN", the sample blocks the module reads): each sample through the line
/// gain * sample + offset of the unit conversion the channel was given (a calibration), in the unit
/// that conversion shows. A channel without one shows its samples as recorded, in the recorded unit.
struct ShownChannel {
    double gain = 1.0, offset = 0.0;
    std::string unit; // as ChannelInfo::unit: UTF-8, "u" for micro
    double operator()(double sample) const { return gain * sample + offset; }
};

} // namespace Vantrel
