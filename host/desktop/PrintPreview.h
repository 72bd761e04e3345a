#pragma once
// The print preview: the pages a printout drew for the printer, one at a time, on their paper and
// fitted in the window, with buttons to page through them, print them or close.

#include <vector>

#include "host/framework/PrintService.h"
#include "platform/user/handles.h"

namespace Vantrel {

// Shows the jobs' pages until the user closes the preview; true when the user asked to print them.
bool ShowPrintPreview(HWND owner, const std::vector<PrintJob>& jobs);

} // namespace Vantrel
