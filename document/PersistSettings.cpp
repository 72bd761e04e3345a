/*
 * Serves the host's persistence calls for one settings stream by passing them to the document,
 * with mExtra choosing the stream. The object keeps two flags of its own: one for unsaved changes,
 * one for a load having begun. Load, Save and InitNew need the document and answer E_UNEXPECTED
 * after Detach.
 */
#include "document/PersistSettings.h"

#include "document/SettingsStreams.h"
#include "document/TarvikDocument.h"
#include "module/MessageIds.h"

namespace Tarvik {

PersistSettings::PersistSettings(TarvikDocument& document, bool extra)
    : mDocument(&document), mExtra(extra) {}

HRESULT PersistSettings::QueryInterface(REFIID iid, void** out) {
    return Ovo::QueryInterfaceMap({{IID_IPersistStreamInit, static_cast<IPersistStreamInit*>(this)},
                                   {IID_IPersist, static_cast<IPersist*>(this)}},
                                  iid, out);
}

HRESULT PersistSettings::GetClassID(CLSID* clsid) {
    if (clsid == nullptr)
        return E_POINTER;
    *clsid = TarvikDocumentGUID;
    return S_OK;
}

HRESULT PersistSettings::Load(IStream* stream) {
    if (mDocument == nullptr)
        return E_UNEXPECTED;
    if (stream == nullptr)
        return E_POINTER;
    // Set before the read, so a refused stream also counts as a begun load and InitNew then resets
    // the models.
    mLoaded = true;
    TarvikDocument& document = *mDocument;
    // LoadSettingsStream turns an XOvo into a code, so the loading flag is cleared after that
    // failure too, and before the calibrations are applied.
    document.SetLoading(true);
    const HRESULT hr = LoadSettingsStream(document, stream, mExtra);
    document.SetLoading(false);
    // The channels show the calibrations the settings apply, before anything is analysed with them.
    if (hr == S_OK)
        document.ApplyLoadedCalibrations();
    return hr;
}

HRESULT PersistSettings::Save(IStream* stream, BOOL clearDirty) {
    if (mDocument == nullptr)
        return E_UNEXPECTED;
    if (stream == nullptr)
        return E_POINTER;
    const HRESULT hr = SaveSettingsStream(*mDocument, stream, mExtra);
    if (hr == S_OK && clearDirty)
        mDirty = false;
    return hr;
}

HRESULT PersistSettings::InitNew() {
    if (mDocument == nullptr)
        return E_UNEXPECTED;
    if (!mDocument->SettingsLoaded() && !mLoaded)
        return S_FALSE;
    mDocument->ResetModels();
    return S_OK;
}

} // namespace Tarvik
