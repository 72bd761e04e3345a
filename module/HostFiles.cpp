/*
 * Passes a complete block of bytes to the host application for writing under a given name, and
 * turns a failure into a text for the user.
 */
#include "module/HostFiles.h"

#include "module/HostServices.h"
#include "platform/vantrel/IHostFileOutput.h"
#include "platform/win32/com_ptr.h"

namespace Tarvik {

bool WriteFileThroughHost(const Ovo::String& name, std::string_view bytes, Ovo::String& why) {
    ComPtr<IHostFileOutput> output;
    IHostApplication* application = GetHostApplication();
    if (application == nullptr ||
        FAILED(application->QueryInterface(IID_IHostFileOutput, output.PutVoid())) || !output) {
        why = Ovo::String(u"The host application writes no files.");
        return false;
    }
    IAutoOvoString* failure = nullptr;
    const HRESULT hr = output->WriteFile(name.c_str(), reinterpret_cast<const BYTE*>(bytes.data()),
                                         static_cast<ULONGLONG>(bytes.size()), &failure);
    // Done before the result is tested, so a string the host returns is taken over on success too.
    why.AssignAndRelease(failure);
    if (SUCCEEDED(hr))
        return true;
    // A host that fails without a text still leaves the caller one, such as "cannot write t.csv".
    if (why.IsEmpty()) {
        why = Ovo::String(u"cannot write ");
        why += name;
    }
    return false;
}

} // namespace Tarvik
