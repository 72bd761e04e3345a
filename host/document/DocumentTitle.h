#pragma once
// The title interface a recording document gives the module's views (IHostDocumentEx): its name,
// which views put in their printouts' titles. A small object of its own, as the view interfaces
// it is declared with cannot be included beside the host's.

#include "platform/win32/unknown.h"

namespace Vantrel {

class RecordingDocument;

// For the title interface's id, a new object answering it for the document (with one reference
// on it); E_NOINTERFACE and null for any other id.
HRESULT QueryTitleInterface(REFIID iid, IUnknown* document, void** out);

} // namespace Vantrel
