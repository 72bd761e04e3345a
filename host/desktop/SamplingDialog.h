#pragma once
// File > Sampling...: the device to sample from, a simulated catheter (its
// animal, heart rate and noise) or a recording replayed (its file and speed).

#include <optional>

#include "host/sampling/Devices.h"
#include "platform/user/handles.h"

namespace Vantrel {

// The device chosen, starting from current; none when the user cancelled. A heart rate or noise the
// catheter cannot take is refused in the dialog with a message.
std::optional<DeviceSpec> AskForDevice(HWND owner, const DeviceSpec& current);

} // namespace Vantrel
