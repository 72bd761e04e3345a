/*
 * Installs the test-document factory, the formula calculation and the calculation object class in
 * a framework's registry. The constructor derives a registry id from each GUID and builds the
 * formula calculation on RegisteredClasses, its source of calculation classes. RegisteredClasses
 * fills a new catalog for each lookup, so nothing is cached between lookups.
 */
#include "host/testbed/TestBed.h"

#include "host/engine/CalcObject.h"
#include "platform/vantrel/ITestDocumentFactory.h"

namespace Vantrel {

/// The calculation classes of a class registry and those added, looked up afresh each time, so that
/// classes a module registers later are found.
class TestBed::RegisteredClasses : public ComObject<ICalcService> {
public:
    explicit RegisteredClasses(ClassRegistry& registry) : mRegistry(registry) {}

    void add(IUnknown* classObject) { mExtra.emplace_back(classObject); }

    // Registry classes enter the catalog before the added ones. Entries that were not accepted, or
    // for which FindClass gives null, are left out.
    HRESULT FindCalcClass(IAutoOvoString* name, ICalcEnumClass2** out) override {
        auto catalog = ComPtr<CalcClassCatalog>::Adopt(new CalcClassCatalog);
        for (const RegisteredClass& entry : mRegistry.Registrations())
            if (ICAFClassObject* classObject = entry.accepted ? mRegistry.FindClass(entry.typeId) : nullptr)
                catalog->add(classObject);
        for (const auto& classObject : mExtra)
            catalog->add(classObject.Get());
        return catalog->FindCalcClass(name, out);
    }

private:
    void* find(REFIID iid) override {
        return iid == IID_ICalcService ? static_cast<ICalcService*>(this) : nullptr;
    }

    // Held by reference, so the registry has to outlive this object.
    ClassRegistry& mRegistry;
    std::vector<ComPtr<IUnknown>> mExtra;
};

TestBed::TestBed(Framework& framework)
    : mClasses(ComPtr<RegisteredClasses>::Adopt(new RegisteredClasses(framework.Classes()))) {
    // The host number goes into the upper half of the id and leaves the lower 16 bits for numbers
    // within that space: 3 becomes 0x30000.
    const auto id = [&](const GUID& guid) {
        return static_cast<DWORD>(framework.MessageIds().NumberOf(guid)) << 16;
    };
    mFormulas = ComPtr<FormulaCalcClass>::Adopt(new FormulaCalcClass(mClasses.Get(), id(kFormulaCalcGuid)));
    framework.Classes().AddService(id(kTestDocumentFactoryGuid),
                                   static_cast<ITestDocumentFactory*>(mFactory.Get()));
    framework.Classes().AddService(id(kFormulaCalcGuid), static_cast<ICalcEnumClass2*>(mFormulas.Get()));
    // The calculations a test's configuration texts become (number 0 of the calculation objects' space).
    framework.Classes().AddObjectClass(id(kCalcObjectClassGuid), [] {
        return ComPtr<IUnknown>::Adopt(static_cast<ICalcObject*>(new CalcObject));
    });
}

// Defined here because RegisteredClasses is complete only in this source file, and releasing
// mClasses needs the full type.
TestBed::~TestBed() = default;

void TestBed::addCalcClass(IUnknown* classObject) {
    mClasses->add(classObject);
}

} // namespace Vantrel
