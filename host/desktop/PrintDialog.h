#pragma once
// The desktop's print dialog: where a printout goes, "Save as PDF" or a printer of the print
// system, the paper (the destination's own at first) and the orientation its pages are drawn for,
// and the resolution.

#include <optional>
#include <string>
#include <vector>

#include "host/desktop/Printers.h"
#include "platform/user/handles.h"

namespace Vantrel {

// Asks where to print what (a view's title); the destination chosen with the paper and orientation
// chosen in its setup, none when the user cancelled.
std::optional<PrintDestination> AskPrintDestination(HWND owner, const std::u16string& what,
                                                    const std::vector<PrintDestination>& destinations);

} // namespace Vantrel
