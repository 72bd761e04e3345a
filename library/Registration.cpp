/*
 * Registers the module's classes, message classes and self-tests with the host's registries.
 * RegisterClassObjects walks the lists that ModuleStatics built, then makes the document, view and
 * event-drawing classes and the tests on the spot. Each helper returns whether its registry could
 * be reached, not whether the registry accepted the object, and these answers are combined into
 * one result.
 */
#include "document/TarvikDocument.h"
#include "library/LibraryEntry.h"
#include "library/ModuleStatics.h"
#include "library/ViewClassObjects.h"
#include "module/Boundary.h"
#include "module/HostServices.h"
#include "module/ZARDocumentClass.h"
#include "selftest/SelfTests.h"

namespace Tarvik {

namespace {

constexpr GUID kTarvikDocumentClassGuid = MakeGuid("{D6F52E84-B34D-11D3-80C7-005004AD3C53}");

// Hands a new object to a registry. The object's count is raised while it is
// handed over, so that an object the registry refuses is deleted, not leaked.
template <class Object, class Register> bool HandOver(Object* object, Register registerIt) {
    // A new object starts without a reference, so this raises its count to 1. If the registry adds
    // its own, the count goes to 2 and back to 1 on return; if not, it drops to 0 and the object
    // goes away.
    const ComPtr<Object> held(object);
    return registerIt(object);
}

bool RegisterClass(ICAFClassObject* classObject) {
    return HandOver(classObject, [](ICAFClassObject* object) {
        IClassRegistry* registry = GetClassRegistry();
        if (registry != nullptr)
            registry->RegisterClassObject(object);
        return registry != nullptr;
    });
}

bool RegisterFixedClasses() {
    bool reached = RegisterClass(
        new ZARDocumentClass<TarvikDocument>(Ovo::String(u"Tarvik Document"), kTarvikDocumentClassGuid,
                                             TarvikDocumentGUID, DocMsgNumber(DocMsg::DocumentType), 1, 0));
    for (ICAFClassObject* classObject : MakeViewClassObjects())
        reached &= RegisterClass(classObject);
    // The &= above does not short-circuit as && would, so after one failure the remaining objects
    // are still handed over and none is left without an owner.
    return reached;
}

bool AddTest(IUnitTest* test) {
    return HandOver(test, [](IUnitTest* object) {
        ITestRegistry* registry = GetTestRegistry();
        if (registry != nullptr)
            registry->AddTest(object);
        return registry != nullptr;
    });
}

bool AddSelfTests() {
    bool reached = AddTest(new Tarvik_TestEdpDetector);
    reached &= AddTest(new Tarvik_TestEdpDetector_ECG);
    reached &= AddTest(new Tarvik_TestEventDetector);
    reached &= AddTest(new Tarvik_TestSelector);
    reached &= AddTest(new Tarvik_TestPVAEvents);
    return reached;
}

bool RegisterMessageClasses() {
    // Starting from true means that an empty list counts as reached.
    bool reached = true;
    Statics().messageClasses.ForEach([&reached](Ovo::LinkedClassObject& node) {
        IMessageFactory* factory = GetMessageFactory();
        if (factory != nullptr)
            factory->RegisterMessageClass(0, node.ClassObject());
        reached &= factory != nullptr;
    });
    return reached;
}

} // namespace

HRESULT RegisterClassObjects(IUnknown* host) {
    if (host == nullptr)
        return E_FAIL;
    // The host pointer is only tested for null; the registries come from the HostServices getters.
    // The guard turns an exception into a failure code before it can reach the host.
    return GuardBoundary([] {
        bool reached = true;
        Statics().classObjects.ForEach([&reached](ZARClassObject& node) {
            IClassRegistry* registry = GetClassRegistry();
            if (registry != nullptr)
                registry->RegisterClassObject(node.GetClassObject());
            reached &= registry != nullptr;
        });
        reached &= RegisterFixedClasses();
        reached &= RegisterMessageClasses();
        reached &= AddSelfTests();
        return reached ? S_OK : E_NOINTERFACE;
    });
}

} // namespace Tarvik
