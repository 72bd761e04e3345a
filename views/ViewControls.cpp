/*
 * Creates the views' child controls without position or size, opens the module's help and supplies
 * message ids for command tables. The creators differ only in control class and caption; a view
 * must size each control in its layout before it can be seen.
 */
#include "views/ViewControls.h"

#include "module/ModuleInstance.h"
#include "platform/vantrel/DocumentClass.h"
#include "platform/win32/com_ptr.h"
#include "views/ViewBase.h"

namespace Tarvik {

namespace {

Ovo::String Caption(UINT id) {
    // Id 0 never reaches the string table; it stands for an empty caption.
    return id == 0 ? Ovo::String() : LoadModuleString(id);
}

} // namespace

// Control id and caption id are both integers, so swapping them still compiles; the check box and
// static creators take the caption id first instead.
std::unique_ptr<OWL::TButton> CreateButtonControl(OWL::TWindow* parent, int id, UINT captionId) {
    return std::make_unique<OWL::TButton>(parent, id, Caption(captionId).c_str(), 0, 0, 0, 0, false, nullptr);
}

std::unique_ptr<OWL::TCheckBox> CreateCheckBoxControl(UINT captionId, OWL::TWindow* parent, int id) {
    return std::make_unique<OWL::TCheckBox>(parent, id, Caption(captionId).c_str(), 0, 0, 0, 0, nullptr);
}

std::unique_ptr<OWL::TStatic> CreateStaticControl(UINT captionId, OWL::TWindow* parent, int id) {
    return std::make_unique<OWL::TStatic>(parent, id, Caption(captionId).c_str(), 0, 0, 0, 0, 0, nullptr);
}

std::unique_ptr<OWL::TEdit> CreateEditControl(OWL::TWindow* parent, int id) {
    return std::make_unique<OWL::TEdit>(parent, id, u"", 0, 0, 0, 0, 0, nullptr);
}

void ShowHostHelp(IUnknown* hostDocument, const Ovo::String& topic) {
    if (const auto document = QueryInterfacePtr<IHostDocument>(hostDocument, IID_IHostDocument))
        document->ShowHelp(u"TarvikHelp", topic.c_str());
}

// The id functions share one signature so that a table row can hold the address of any of them.
void HostStateNoticeId(TarvikMessageId* id) {
    *id = MsgIdClass<HostMsgGuid4EC1, kHostStateNotice>::Id();
}

void SelectionChangedNoticeId(TarvikMessageId* id) {
    *id = MsgIdClass<HostMsgGuid3A7D, kSelectionChangedNotice>::Id();
}

void SelectAllCommandId(TarvikMessageId* id) {
    *id = kSelectAllCommandId;
}

void SelectAllMessageId(TarvikMessageId* id) {
    *id = kSelectAllMessageId;
}

void HemoTableViewKind(TarvikMessageId* id) {
    *id = DocMsgId<DocMsg::HemoTableView>();
}

void LoopViewKind(TarvikMessageId* id) {
    *id = DocMsgId<DocMsg::LoopView>();
}

} // namespace Tarvik
