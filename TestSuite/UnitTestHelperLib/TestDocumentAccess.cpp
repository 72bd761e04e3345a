/*
 * Reaches the host's objects through its class registry for the test routines. NewTestDocument
 * replaces the caller's document with one made by the factory, which GetTestDocumentFactory looks
 * up once and then shares between threads through an atomic pointer. ReadSelectionData turns a
 * text into the calculation of a channel the document must already have. Failures come back as
 * false or null, except in NewTestDocument, which raises a failed check.
 */
#include "TestSuite/UnitTestHelperLib/TestDocumentAccess.h"

#include "TestSuite/UnitTestHelperLib/UnitTestException.h"
#include "module/HostServices.h"
#include "module/MessageIds.h"
#include "module/ModuleExit.h"
#include "platform/vantrel/ICalcObject.h"
#include "platform/vantrel/IChannelLookup.h"
#include "platform/vantrel/IClassRegistry.h"
#include "platform/vantrel/IRecordData.h"
#include "platform/vantrel/ITestDocumentFactory.h"
#include "platform/win32/com_ptr.h"

#include <atomic>
#include <mutex>

namespace ExtLib {
namespace {

constexpr GUID kCalcObjectSpace = MakeGuid("{88736FEF-F85F-4B09-862A-B4E59B348DE4}");
constexpr GUID kExtensionSpace = MakeGuid("{C3397303-5AAD-11D3-AB07-00A0CC40B4CE}");

constexpr char kTestDataAdder[] = ".\\TestDataAdder";

} // namespace

DWORD FormulaCalcClassId() {
    return Tarvik::MsgIdClass<kCalcObjectSpace, 0>::Id();
}

DWORD TestDocumentFactoryKind() {
    return Tarvik::MsgIdClass<kTestDocumentFactoryGuid, 0>::Id();
}

DWORD TestConfigMessageId() {
    return Tarvik::MsgIdClass<kExtensionSpace, 0>::Id();
}

bool ReadSelectionData(IDocumentData* document, DWORD calculationClass, const Ovo::String& text,
                       const Ovo::String& secondText, DWORD channel, DWORD) {
    IClassRegistry* registry = Tarvik::GetClassRegistry();
    ComPtr<IUnknown> calculation;
    if (document == nullptr || registry == nullptr ||
        FAILED(registry->GetService(calculationClass, IID_ICalcObject, calculation.PutVoid())) ||
        !calculation)
        return false;
    const auto texts = calculation.Query<ICalcObjectText>(IID_ICalcObjectText);
    const auto name = ComPtr<IAutoOvoString>::Adopt(secondText.GetInterface());
    const auto formula = ComPtr<IAutoOvoString>::Adopt(text.GetInterface());
    // The name goes first and the formula second, the reverse of this function's parameters.
    if (!texts || texts->SetTexts(name.Get(), formula.Get(), 0) != S_OK)
        return false;
    const auto lookup = QueryInterfacePtr<IChannelLookup>(document, IID_IChannelLookup);
    const auto assign = QueryInterfacePtr<IChannelCalcAssign>(document, IID_IChannelCalcAssign);
    ComPtr<IUnknown> object;
    if (!lookup || !assign ||
        lookup->GetChannel(static_cast<LONG>(channel), kChannelObject, object.Put()) != S_OK)
        return false;
    // Dropping the data and reading the unit are optional steps: a channel object without these
    // interfaces still gets its calculation, with a null unit if none was found.
    if (const auto reset = object.Query<IChannelDataReset>(IID_IChannelDataReset))
        reset->DropData();
    ComPtr<IUnknown> unit;
    if (const auto info = object.Query<IChannelInfo>(IID_IChannelInfo))
        info->GetUnit(unit.Put());
    return assign->AssignCalculation(object.Get(), calculation.Get(), unit.Get()) == S_OK;
}

ITestDocumentFactory* GetTestDocumentFactory() {
    static std::atomic<ITestDocumentFactory*> cache{nullptr};
    static std::mutex lock;
    if (ITestDocumentFactory* factory = cache.load(std::memory_order_acquire))
        return factory;
    std::lock_guard guard(lock);
    // Another thread may have stored the factory while this one waited for the lock, so the cache
    // is read again before the registry is asked.
    ITestDocumentFactory* factory = cache.load(std::memory_order_acquire);
    IClassRegistry* registry = Tarvik::GetClassRegistry();
    if (!factory && registry) {
        void* out = nullptr;
        registry->GetService(TestDocumentFactoryKind(), IID_ITestDocumentFactory, &out);
        factory = static_cast<ITestDocumentFactory*>(out);
        if (factory) {
            factory->Release(); // the host keeps its factory while the module is loaded
            cache.store(factory, std::memory_order_release);
            // The cached pointer holds no reference of its own, so it must not outlive the
            // module's time with the host.
            Tarvik::AtModuleExit([] { cache.store(nullptr); });
        }
    }
    return factory;
}

void NewTestDocument(IUnknown** document) {
    if (*document) {
        (*document)->Release();
        *document = nullptr;
    }
    ITestDocumentFactory* factory = GetTestDocumentFactory();
    if (factory)
        factory->CreateDocument(0, IID_IRecordData, reinterpret_cast<void**>(document));
    // Tests the document rather than the factory, so a missing factory and a failed CreateDocument
    // end in the same check; *document was nulled above, so an old pointer cannot pass it.
    Check(*document != nullptr, {kTestDataAdder, 80, "GetTestDocumentFactory()"},
          Ovo::String(u"ZAR.DLL couldnt be loaded?"));
}

} // namespace ExtLib
