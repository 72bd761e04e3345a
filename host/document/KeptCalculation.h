#pragma once

#include "platform/win32/guid.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel {

/// A computed channel as the recording's settings keep it: the class of its calculation, what the
/// calculation's settings saved, the channel's unit (UTF-8), which those settings do not keep, and
/// whether its display range was set by hand (else it follows the values).
///
/// The class is named by the GUID of its message space and its number there, which are the same in
/// every process and build. Settings of the third and fourth layout named it by the class id the
/// process that wrote them had given it, MakeMessageId(the space's number, number), and a space's
/// number is only the order in which the process first asked for it: for those, space is all zero and
/// classId holds that id.
struct KeptCalculation {
    GUID space{};
    std::uint32_t number = 0;
    std::uint32_t classId = 0;
    std::vector<std::uint8_t> settings;
    std::string unit;
    bool rangeSetByHand = false;

    /// A channel whose class is named by a process's class id, as the third and fourth layouts keep it.
    static KeptCalculation byClassId(std::uint32_t id, std::vector<std::uint8_t> settings,
                                     std::string unit = {}, bool rangeSetByHand = false) {
        KeptCalculation calculation;
        calculation.classId = id;
        calculation.settings = std::move(settings);
        calculation.unit = std::move(unit);
        calculation.rangeSetByHand = rangeSetByHand;
        return calculation;
    }

    /// Whether the class is named by its space and number (else by a process's class id).
    bool named() const { return !(space == GUID{}); }

    bool operator==(const KeptCalculation&) const = default;
};

} // namespace Vantrel
