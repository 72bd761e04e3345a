/*
 * Implements the two static class objects through which the host names, configures and creates the
 * channel calculation. EditSettings runs the dialog on a private copy and hands that copy out on
 * OK, while CreateCalculation builds the evaluator for a host document. The settings class makes
 * blank settings or reads them from a stream. Both classes share the helpers below for interface
 * queries, class ids and GUID checks, and their out pointers are cleared before work that can
 * fail.
 */
#include "dialogs/TarvikChannelCalculationClass.h"

#include "core/ResourceStrings.h"
#include "dialogs/TarvikChannelCalculationDlg.h"
#include "document/TarvikChannelCalculation.h"
#include "module/MessageIds.h"
#include "module/ModuleInstance.h"

namespace Tarvik {
namespace {

constexpr UINT kNameString = 104;
constexpr UINT kDescriptionString = 185;
// Equals IDCANCEL, the result of a dialog closed by Cancel.
constexpr int kCancelled = 2;

using Settings = TarvikChannelCalculation::Settings;

// Gives out the object without counting a reference, which is right only for the static class
// objects, whose counts are constant. An unknown interface leaves null in the out pointer.
HRESULT Answer(const GUID& mine, REFIID iid, IUnknown* object, void** out) {
    if (out == nullptr)
        return E_POINTER;
    *out = iid == IID_IUnknown || iid == IID_ICAFClassObject || iid == mine ? object : nullptr;
    return *out != nullptr ? S_OK : E_NOINTERFACE;
}

HRESULT PutString(UINT id, BSTR* out) {
    Ovo::String text;
    Ovo::LoadResString(text, ModuleInstance(), id, false);
    return text.PutBSTR(out);
}

// Both ids come from the same GUID and differ in the class number, so the flag picks nothing but
// that number.
HRESULT ClassId(bool settings, DWORD* id) {
    if (id == nullptr)
        return E_POINTER;
    *id = settings ? MsgIdClass<HostMsgGuidC9C5, kChannelCalculationSettingsClassNumber>::Id()
                   : MsgIdClass<HostMsgGuidC9C5, kChannelCalculationClassNumber>::Id();
    return S_OK;
}

// A mismatch is S_FALSE, which SUCCEEDED also accepts: callers have to compare with S_OK. A null
// type counts as a mismatch, not as an error.
HRESULT SameGuid(const GUID& mine, const GUID* type) {
    return type != nullptr && *type == mine ? S_OK : S_FALSE;
}

// The parent window's framework object, or an alias made for it while the dialog runs.
struct ParentWindow {
    explicit ParentWindow(HWND handle) {
        window = OWL::GetWindowPtr(handle);
        // A null handle makes no alias, and the dialog then gets a null parent.
        if (window == nullptr && handle != nullptr)
            window = alias = new OWL::TWindow(handle);
    }
    // The alias is set only when this object made it, so a window object that the framework
    // already had is left alone; deleting null does nothing.
    ~ParentWindow() { delete alias; }
    ParentWindow(const ParentWindow&) = delete;
    ParentWindow& operator=(const ParentWindow&) = delete;

    OWL::TWindow* window = nullptr;
    OWL::TWindow* alias = nullptr;
};

} // namespace

// Constructed on first use and kept for the life of the module, so callers never own it.
TarvikChannelCalculationClass& ChannelCalculationClass() {
    static TarvikChannelCalculationClass object;
    return object;
}

TarvikChannelCalculationSettingsClass& ChannelCalculationSettingsClass() {
    static TarvikChannelCalculationSettingsClass object;
    return object;
}

// --- The calculation class ----------------------------------------------------------------------

HRESULT TarvikChannelCalculationClass::QueryInterface(REFIID iid, void** out) {
    return Answer(IID_ICalculationClass, iid, static_cast<ICalculationClass*>(this), out);
}

HRESULT TarvikChannelCalculationClass::GetClassId(DWORD* id) {
    return ClassId(false, id);
}

HRESULT TarvikChannelCalculationClass::GetTypeGuid(const GUID** type) {
    if (type == nullptr)
        return E_POINTER;
    *type = &IID_ICalculationClass;
    return S_OK;
}

HRESULT TarvikChannelCalculationClass::GetNameBSTR(BSTR* name) {
    return PutString(kNameString, name);
}

HRESULT TarvikChannelCalculationClass::IsTypeGuid(const GUID* type) {
    return SameGuid(IID_ICalculationClass, type);
}

HRESULT TarvikChannelCalculationClass::GetDescription(BSTR* description) {
    return PutString(kDescriptionString, description);
}

HRESULT TarvikChannelCalculationClass::GetFlags(DWORD* flags) {
    if (flags == nullptr)
        return E_POINTER;
    *flags = 0;
    return S_OK;
}

HRESULT TarvikChannelCalculationClass::EditSettings(HWND parent, IUnknown* hostDocument, LONG channel,
                                                    IPersistObject* existing, IPersistObject** result) {
    // Cleared up front, so that Cancel and errors leave the caller with null and not a stale
    // pointer.
    if (result == nullptr)
        return E_POINTER;
    *result = nullptr;
    // Null, or an object of another type, gives null here, and fresh settings for the channel are
    // made instead.
    const auto* given = dynamic_cast<Settings*>(existing);
    // Working on a copy keeps the caller's object unchanged while the dialog edits in place. Adopt
    // takes over the reference the object was made with; Detach passes it on at the end.
    auto settings = ComPtr<Settings>::Adopt(given != nullptr ? given->Copy() : Settings::Create(channel));
    {
        // The block sets the lifetimes: the dialog is destroyed before the owner declared above
        // it, so an alias window outlives its child.
        ParentWindow owner(parent);
        TarvikChannelCalculationDlg dialog(owner.window, hostDocument, *settings.Get());
        // The edited copy is released on this way out, and S_FALSE tells the caller that nothing
        // was chosen.
        if (dialog.Execute() == kCancelled)
            return S_FALSE;
    }
    // Comes after the dialog because it works on the settings as the user left them.
    TarvikChannelCalculation::ScaleToData(*settings.Get(), hostDocument);
    *result = settings.Detach();
    return S_OK;
}

HRESULT TarvikChannelCalculationClass::CreateCalculation(IChannelCalcContext* context, DWORD word1,
                                                         DWORD word2, IUnknown* hostDocument,
                                                         IUnknown** calculation) {
    if (calculation == nullptr)
        return E_POINTER;
    *calculation = nullptr;
    // Refused before anything is allocated.
    if (hostDocument == nullptr)
        return E_FAIL;
    // Made with one reference, handed out through the evaluator's interface.
    auto made = ComPtr<TarvikChannelCalculation>::Adopt(
        new TarvikChannelCalculation(context, word1, word2, hostDocument));
    // The query takes a reference of its own and the local pointer gives up the first one on
    // return. On success the caller's is left; on failure the object goes away with the local
    // pointer.
    return made->QueryInterface(IID_IChannelDataReset, reinterpret_cast<void**>(calculation));
}

// --- The settings class -------------------------------------------------------------------------

HRESULT TarvikChannelCalculationSettingsClass::QueryInterface(REFIID iid, void** out) {
    return Answer(IID_IPersistClassObject, iid, static_cast<IPersistClassObject*>(this), out);
}

HRESULT TarvikChannelCalculationSettingsClass::GetClassId(DWORD* id) {
    return ClassId(true, id);
}

HRESULT TarvikChannelCalculationSettingsClass::GetTypeGuid(const GUID** type) {
    if (type == nullptr)
        return E_POINTER;
    *type = &IID_IPersistClassObject;
    return S_OK;
}

HRESULT TarvikChannelCalculationSettingsClass::GetNameBSTR(BSTR* name) {
    // A fixed text, unlike the calculation's name, which comes from the string resources.
    return Ovo::String(u"Settings").PutBSTR(name);
}

HRESULT TarvikChannelCalculationSettingsClass::IsTypeGuid(const GUID* type) {
    return SameGuid(IID_IPersistClassObject, type);
}

// The new object's reference goes straight to the caller, who has to release it.
HRESULT TarvikChannelCalculationSettingsClass::CreateObject(IPersistObject** settings) {
    if (settings == nullptr)
        return E_POINTER;
    *settings = Settings::Create();
    return S_OK;
}

HRESULT TarvikChannelCalculationSettingsClass::LoadObject(IBinInStream* stream, IPersistObject** settings) {
    if (settings == nullptr)
        return E_POINTER;
    *settings = nullptr;
    // Loading goes into a local object, so a failed or partly read stream frees it and the caller
    // sees null. A null stream takes the same way out with E_POINTER.
    auto made = ComPtr<Settings>::Adopt(Settings::Create());
    const HRESULT hr = stream != nullptr ? made->Load(stream) : E_POINTER;
    if (FAILED(hr))
        return hr;
    *settings = made.Detach();
    return S_OK;
}

} // namespace Tarvik
