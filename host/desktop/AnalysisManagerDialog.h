#pragma once
// The Analysis Manager: the analyses of a recording's document, each with the
// region it analysed and its state; one is run again or removed (its analysis
// cleared) from here.

#include "platform/user/handles.h"

namespace Vantrel {

class Recording;
class RecordingDocument;

// Shows the manager of the document's analyses until the user closes it; each request is answered
// at once.
void ShowAnalysisManager(HWND owner, RecordingDocument& document, const Recording& recording);

} // namespace Vantrel
