#pragma once
// The desktop's print dialog: where a printout goes, "Save as PDF" or a printer of the print
// system, with the paper and resolution its pages are drawn for.

#include <optional>
#include <string>
#include <vector>

#include "host/desktop/Printers.h"
#include "platform/user/handles.h"

namespace Vantrel {

// Asks where to print what (a view's title); the destination chosen, none when the user cancelled.
std::optional<PrintDestination> AskPrintDestination(HWND owner, const std::u16string& what,
                                                    const std::vector<PrintDestination>& destinations);

} // namespace Vantrel
