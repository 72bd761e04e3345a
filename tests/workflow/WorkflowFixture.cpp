/*
 * Gives step models a host to run in and turns what they send into text that a test can compare.
 * The fixture sets the module's string table before it makes the document, whose constructor
 * already asks for the set-up model. A recorder attached to a model gets its notices in Notify,
 * which logs one entry and then calls the test's hook. TearDown drops the document before it takes
 * the host down.
 */
#include "tests/workflow/WorkflowFixture.h"

#include "module/HostServices.h"
#include "tests/support/ModuleStrings.h"

namespace TarvikTest {

using namespace Tarvik;

IUnitService* TestModelDocument::UnitService() {
    return GetUnitService();
}

HRESULT Recorder::QueryInterface(REFIID iid, void** out) {
    if (iid != IID_IObserver && iid != IID_IUnknown)
        return E_NOINTERFACE;
    *out = static_cast<IObserver*>(this);
    return S_OK;
}

std::string IdsText(const ModelParamSet& ids) {
    std::string text;
    for (ModelParam id : ids.Ids())
        text += (text.empty() ? "" : ",") + std::to_string(ParamNumber(id));
    return text;
}

HRESULT Recorder::Notify(ISubject*, DWORD id, DWORD, ULONG_PTR payload) {
    // The payload is read as the common notice data first, and as a larger type only once the id
    // has told which one it is.
    const auto* notice = reinterpret_cast<const ModelNoticeData*>(payload);
    std::string entry = withSource ? std::to_string(notice->model->GetModelId()) + ": " : std::string();
    if (id == ModelParamsChangedMsgId()) {
        entry += "34 " + IdsText(reinterpret_cast<const ModelParamsChangedData*>(payload)->Changed());
    } else if (id == StepMessageRaisedMsgId()) {
        const auto* raised = reinterpret_cast<const StepMessageRaisedData*>(payload);
        entry += "35 " + raised->caption.ToUtf8() + " | " + raised->message.ToUtf8();
    } else if (id == ModelApplicableMsgId()) {
        entry += "36";
    } else if (id == ModelNotApplicableMsgId()) {
        entry += "37";
    } else {
        entry += "? " + std::to_string(id);
    }
    log.push_back(entry);
    if (onNotify)
        onNotify(id, payload);
    return S_OK;
}

WorkflowTest::WorkflowTest() {
    SetModuleInstance(StringTableModule());
    document = std::make_unique<TestModelDocument>();
}

void WorkflowTest::TearDown() {
    document.reset();
    ModuleHost::TearDown();
}

} // namespace TarvikTest
