#pragma once
// The child controls the views create, one creator per kind: each makes the control at (0, 0) with
// no size (the view's layout places it), with its caption from the module's string table (0: no
// caption); the caller owns the object. The help of the views. And the fixed message ids that fill the id
// column of the views' and steps' command tables.

#include <memory>

#include "core/String.h"
#include "module/MessageIds.h"
#include "platform/owl/TButton.h"
#include "platform/owl/TEdit.h"
#include "platform/owl/TStatic.h"

namespace Tarvik {

std::unique_ptr<OWL::TButton> CreateButtonControl(OWL::TWindow* parent, int id, UINT captionId);
std::unique_ptr<OWL::TCheckBox> CreateCheckBoxControl(UINT captionId, OWL::TWindow* parent, int id);
std::unique_ptr<OWL::TStatic> CreateStaticControl(UINT captionId, OWL::TWindow* parent, int id);
std::unique_ptr<OWL::TEdit> CreateEditControl(OWL::TWindow* parent, int id);

// Opens topic of the module's help file "TarvikHelp" through the host document's help; nothing
// when the document has none.
void ShowHostHelp(IUnknown* hostDocument, const Ovo::String& topic);

// Each writes its id to *id.
void HostStateNoticeId(TarvikMessageId* id);
void SelectionChangedNoticeId(TarvikMessageId* id);
void SelectAllCommandId(TarvikMessageId* id);
void SelectAllMessageId(TarvikMessageId* id);
void HemoTableViewKind(TarvikMessageId* id);
void LoopViewKind(TarvikMessageId* id);

} // namespace Tarvik
