/*
 * Answers the title interface for a document through a separate object that holds a reference to
 * it. Nothing is cached: name and objects are asked of the document at each call.
 */
#include "host/document/DocumentTitle.h"

#include "host/com/ComObject.h"
#include "platform/vantrel/DocView.h"
#include "platform/vantrel/DocumentClass.h"
#include "platform/vantrel/TableHost.h"
#include "platform/win32/bstr.h"
#include "platform/win32/com_ptr.h"

namespace Vantrel {

namespace {

class DocumentTitle : public ComObject<IHostDocumentEx> {
public:
    explicit DocumentTitle(IUnknown* document) : mDocument(document) {}
    void* find(REFIID iid) override {
        return iid == IID_IHostDocumentEx ? static_cast<IHostDocumentEx*>(this) : nullptr;
    }

    // The document's name, as IDocumentName gives it.
    HRESULT GetTitle(BSTR* title) override {
        if (title == nullptr)
            return E_POINTER;
        *title = nullptr;
        ComPtr<IDocumentName> named;
        IAutoOvoString* name = nullptr;
        if (FAILED(mDocument->QueryInterface(IID_IDocumentName, named.PutVoid())) ||
            FAILED(named->GetName(&name)))
            return E_FAIL;
        // GetBSTR's result is not checked; text stays null if nothing is written, and the caller
        // then gets an allocated empty string instead of null.
        BSTR text = nullptr;
        name->GetBSTR(&text);
        name->Release();
        *title = text != nullptr ? text : SysAllocString(u"");
        return S_OK;
    }
    HRESULT GetObjectById(DWORD id, IUnknown** object) override {
        const auto document = QueryInterfacePtr<IHostDocument>(mDocument.Get(), IID_IHostDocument);
        // Without IHostDocument the answer is E_FAIL and object is not written.
        return document ? document->FindObject(id, object) : E_FAIL;
    }

private:
    ComPtr<IUnknown> mDocument;
};

} // namespace

HRESULT QueryTitleInterface(REFIID iid, IUnknown* document, void** out) {
    if (out == nullptr)
        return E_POINTER;
    *out = nullptr;
    if (iid != IID_IHostDocumentEx || document == nullptr)
        return E_NOINTERFACE;
    // A new object is made for each request, so two queries on one document give different
    // pointers.
    auto* title = new DocumentTitle(document);
    *out = static_cast<IHostDocumentEx*>(title);
    return S_OK;
}

} // namespace Vantrel
