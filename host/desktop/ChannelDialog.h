#pragma once
// A strip's Channel Settings...: the channel's name, and the unit and scale
// its values are shown in, the line through two points from the recorded
// values to those shown.

#include <optional>
#include <string>

#include "platform/user/handles.h"

namespace Vantrel {

struct ChannelSettings {
    std::u16string name;
    std::u16string recordedUnit; // shown, not edited
    std::u16string unit;
    // Two points of the line: recorded value and value shown, as typed.
    std::u16string recorded[2];
    std::u16string shown[2];
};

// The settings the user chose, starting from current; none when the user cancelled. An empty name,
// a point that is no number, and two points with one recorded value are refused in the dialog with a
// message.
std::optional<ChannelSettings> AskForChannelSettings(HWND owner, const ChannelSettings& current);

} // namespace Vantrel
