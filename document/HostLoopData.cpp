/*
 * Reaches the module's own objects through a host object: query the interface, fetch the object by
 * its message id, cast to the concrete class. Any step that fails gives null.
 */
#include "document/HostLoopData.h"

#include "analysis/TarvikData.h"
#include "document/TarvikDocument.h"
#include "module/MessageIds.h"
#include "platform/vantrel/HostDocObject.h"
#include "platform/vantrel/IStrevDataChildData.h"
#include "platform/win32/com_ptr.h"

namespace Tarvik {

TarvikData* LoopDataOf(IUnknown* hostDocument) {
    const auto host = QueryInterfacePtr<IChildDataHost>(hostDocument, IID_IChildDataHost);
    ComPtr<IUnknown> child;
    if (!host || host->GetChildData(0, DocMsgId<DocMsg::LoopDataType>(), child.Put()) != S_OK)
        return nullptr;
    const auto data = QueryInterfacePtr<IStrevDataChildData>(child.Get(), IID_IStrevDataChildData);
    // The local references end with this function, so the caller gets a plain pointer and must not
    // release it.
    return dynamic_cast<TarvikData*>(data.Get());
}

TarvikDocument* ModuleDocumentOf(IUnknown* hostDocument) {
    const auto host = QueryInterfacePtr<IHostDocument>(hostDocument, IID_IHostDocument);
    ComPtr<IUnknown> module;
    if (!host || host->FindObject(DocMsgId<DocMsg::DocumentType>(), module.Put()) != S_OK)
        return nullptr;
    // Null as well when the object found is of another class.
    return dynamic_cast<TarvikDocument*>(module.Get());
}

} // namespace Tarvik
