#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel {

/// A computed channel as the recording's settings keep it: the class id of its calculation, what the
/// calculation's settings saved, the channel's unit (UTF-8), which those settings do not keep, and
/// whether its display range was set by hand (else it follows the values).
struct KeptCalculation {
    std::uint32_t classId = 0;
    std::vector<std::uint8_t> settings;
    std::string unit;
    bool rangeSetByHand = false;

    bool operator==(const KeptCalculation&) const = default;
};

} // namespace Vantrel
