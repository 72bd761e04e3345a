/*
 * Answers what a module asks of the application: settings, module text, windows, file output,
 * message filters, help and display preferences. Results go through out parameters, and the
 * HRESULT tells whether they were filled. The message filters share one desktop hook, which is set
 * when a filter is added and cleared when the last one leaves. Preferences are kept per settings
 * object, with the null key holding the application's own values as the fallback.
 */
#include "host/framework/HostApplication.h"

#include "host/files/FileError.h"
#include "host/framework/Text.h"

#include <algorithm>
#include <filesystem>
#include <new>
#include <string>
#include <utility>

#include "platform/user/Desktop.h"
#include "platform/user/msgbox_api.h"

namespace Vantrel {

namespace {

// The application's display values of graphs: line width, grid shade, grid colour (0x00RRGGBB), dot
// style, grid shown, and the last value the graphs read.
constexpr std::pair<DWORD, DWORD> kGraphDisplayDefaults[] = {
    {0x800C000C, 1}, {0x800C000D, 0xAF}, {0x800C000A, 0xAFAFFF},
    {0x800C000B, 0}, {0x800C000E, 1},    {0x800C0009, 0},
};

} // namespace

// A key that was never set gives defaultValue unchanged, even when it is neither 0 nor 1; a stored
// key gives 0 or 1.
HRESULT HostSettings::ReadBool(IAutoOvoString* key, BYTE defaultValue, BYTE* value) {
    if (value == nullptr)
        return E_POINTER;
    auto it = mBools.find(ReadString(key));
    *value = it == mBools.end() ? defaultValue : (it->second ? 1 : 0);
    return S_OK;
}

HRESULT HostApplication::GetModuleTextState(DWORD, DWORD* state) {
    if (state == nullptr)
        return E_POINTER;
    *state = mModuleText.empty() ? 0 : 1;
    return S_OK;
}

// The first argument is ignored here and in GetModuleTextState, so there is one text for all its
// values. Setting the same text again still counts.
HRESULT HostApplication::SetModuleText(DWORD, IAutoOvoString* text) {
    mModuleText = ReadString(text);
    ++mModuleTextSets;
    return S_OK;
}

HRESULT HostApplication::GetSettings(IHostSettings** settings) {
    if (settings == nullptr)
        return E_POINTER;
    *settings = nullptr;
    // SetHasSettings(false) hides the settings from the module, but the object stays and
    // SetVisible goes on writing to it.
    if (!mHasSettings)
        return E_NOINTERFACE;
    mSettings->AddRef();
    *settings = mSettings.Get();
    return S_OK;
}

void HostApplication::SetVisible(bool visible) {
    mSettings->SetBool(u"ovo\\application\\visible", visible);
}

HRESULT HostApplication::GetMainWindow(HWND__** window) {
    if (window == nullptr)
        return E_POINTER;
    *window = mMainWindow;
    return S_OK;
}

HRESULT HostApplication::ShowMessageBox(DWORD, HWND__* owner, LPCWSTR text, LPCWSTR caption, UINT style,
                                        DWORD, INT* button) {
    if (button == nullptr)
        return E_POINTER;
    *button = MessageBoxW(owner, text, caption, style);
    return S_OK;
}

HRESULT HostFileOutput::WriteFile(LPCWSTR path, const BYTE* data, ULONGLONG size, IAutoOvoString** failure) {
    if (failure != nullptr)
        *failure = nullptr;
    // Null data is accepted with size 0, which writes an empty file text.
    if (path == nullptr || (data == nullptr && size > 0))
        return E_POINTER;
    std::string why;
    // The caller is behind a COM interface, so write errors and lack of memory become E_FAIL with
    // a message instead of leaving as exceptions.
    try {
        const std::string_view text(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size));
        mOutputs.Write(std::filesystem::path(Utf16ToUtf8(path)), text);
        return S_OK;
    } catch (const FileError& error) {
        why = error.what();
    } catch (const std::bad_alloc&) {
        why = "cannot write " + Utf16ToUtf8(path) + ": out of memory";
    }
    if (failure != nullptr)
        *failure = MakeString(Utf8ToUtf16(why));
    return E_FAIL;
}

// The hook captures this object and must not outlive it. With no filters left, RemoveMessageFilter
// has already cleared the hook, or it was never set.
HostApplication::~HostApplication() {
    if (!mFilters.empty())
        user::Desktop::Current().SetMessageFilter(nullptr);
}

HRESULT HostApplication::AddMessageFilter(IHostMessageFilter* filter) {
    if (filter == nullptr)
        return E_POINTER;
    if (std::find(mFilters.begin(), mFilters.end(), filter) != mFilters.end())
        return S_FALSE;
    // The filter is stored without a reference, so its owner has to remove it before it is
    // destroyed.
    mFilters.push_back(filter);
    user::Desktop::Current().SetMessageFilter([this](MSG& msg) { return Filter(msg); });
    return S_OK;
}

HRESULT HostApplication::RemoveMessageFilter(IHostMessageFilter* filter) {
    const auto found = std::find(mFilters.begin(), mFilters.end(), filter);
    if (found == mFilters.end())
        return S_FALSE;
    mFilters.erase(found);
    if (mFilters.empty())
        user::Desktop::Current().SetMessageFilter(nullptr);
    return S_OK;
}

bool HostApplication::Filter(MSG& msg) {
    // A filter may remove itself (its dialog closing) while it handles a message.
    const std::vector<IHostMessageFilter*> filters(mFilters.rbegin(), mFilters.rend());
    // Each filter in the copy is looked up in the live list again before it is called, because an
    // earlier one may have removed it. If A and then B were added, B is asked first; if B removes
    // A and returns FALSE, A is skipped. The first filter to return nonzero ends the walk.
    for (IHostMessageFilter* filter : filters)
        if (std::find(mFilters.begin(), mFilters.end(), filter) != mFilters.end() &&
            filter->PreTranslateMessage(&msg) != FALSE)
            return true;
    return false;
}

HRESULT HostApplication::ShowHelp(LPCWSTR topic, LPCWSTR helpFile) {
    if (topic == nullptr || helpFile == nullptr)
        return E_POINTER;
    mHelpShown.push_back(std::u16string(topic) + u" in " + helpFile);
    if (mHelpShower)
        mHelpShower(topic, helpFile);
    return S_OK;
}

// The owner is still being constructed when this runs, so its reference is stored and not called.
HostPreferences::HostPreferences(IUnknown& owner) : mOwner(owner) {
    for (const auto& [id, value] : kGraphDisplayDefaults)
        mValues[{nullptr, id}] = value;
}

// COM gives the same IUnknown pointer for every interface of an object, so values set through one
// interface are found through another. If the query fails, the pointer itself is the key.
IUnknown* HostPreferences::Identity(IUnknown* object) {
    IUnknown* identity = nullptr;
    if (object == nullptr ||
        FAILED(object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity))))
        return object;
    // The key is a bare address from here on. Without Forget, a later object at the same address
    // would inherit the old values.
    identity->Release();
    return identity;
}

// Has to run while the settings object is still alive, as Identity queries it. Null is refused
// because it would erase the application's own values.
void HostPreferences::Forget(IUnknown* settings) {
    IUnknown* const key = Identity(settings);
    if (key == nullptr)
        return;
    std::erase_if(mValues, [key](const auto& entry) { return entry.first.first == key; });
}

HRESULT HostPreferences::ReadPreference(IUnknown* settings, DWORD id, DWORD* value) {
    if (value == nullptr)
        return E_POINTER;
    auto it = mValues.find({Identity(settings), id});
    // A settings object without its own 0x800C000D gets the application's value, 0xAF at the
    // start. An id missing under both keys gives E_INVALIDARG and leaves value untouched.
    if (it == mValues.end())
        it = mValues.find({nullptr, id});
    if (it == mValues.end())
        return E_INVALIDARG;
    *value = it->second;
    return S_OK;
}

HRESULT HostApplication::GetPrintService(IHostPrintService** service) {
    if (service == nullptr)
        return E_POINTER;
    *service = mPrinter.Get();
    (*service)->AddRef();
    return S_OK;
}

} // namespace Vantrel
