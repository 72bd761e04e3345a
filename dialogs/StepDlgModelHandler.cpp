/*
 * Connects a step dialog to its model and its document, so that notices from either become redraws
 * of the dialog or messages to the section window around it. The constructor attaches the observer
 * part to both subjects, the command table routes each message id to its handler, and the
 * destructor detaches again. Handlers of model notices drop those sent for a different model, and
 * redraws wait until the dialog's window exists. In the other direction, SyncModel commits what
 * the dialog has set in the model.
 */
#include "dialogs/StepDlgModelHandler.h"

#include "platform/user/user.h"

namespace Tarvik {

// Built on the first call and shared by all handlers of this class. The rows hold member
// functions, not objects, so one table serves every instance.
ZARCommandTable& StepDlgModelHandler::CommandTable() {
    using Rows = TableRows<StepDlgModelHandler>;
    static ZARCommandTable table{
        Rows::Observer<&StepDlgModelHandler::OnParamsChanged>(DocMsgId<DocMsg::ModelParamsChanged>),
        Rows::Observer<&StepDlgModelHandler::OnStepMessage>(DocMsgId<DocMsg::StepMessageRaised>),
        Rows::Observer<&StepDlgModelHandler::OnStepReady>(DocMsgId<DocMsg::ModelApplicable>),
        Rows::Observer<&StepDlgModelHandler::OnStepNotReady>(DocMsgId<DocMsg::ModelNotApplicable>),
        Rows::Observer<&StepDlgModelHandler::OnDocumentRefreshed>(DocMsgId<DocMsg::DocumentRecalibrated>),
        Rows::Observer<&StepDlgModelHandler::OnSettingsChanged>(DocMsgId<DocMsg::DocumentChanged>),
    };
    return table;
}

StepDlgModelHandler::StepDlgModelHandler(TarvikDocument& document, ModelPtr model)
    : mModel(std::move(model)), mDocument(&document) {
    // A null model is accepted here and passed over in the destructor, but StepModel()
    // dereferences the pointer, so derived code may call it only when a model was given.
    if (mModel)
        static_cast<ZARSubject*>(mModel.get())->Attach(ObserverPart());
    // The host object can be missing or lack ISubject. The pointer then stays empty, and the
    // document's notices do not arrive through it.
    if (IUnknown* host = document.HostDocumentObject()) {
        mDocumentSubject = QueryInterfacePtr<ISubject>(host, IID_ISubject);
        if (mDocumentSubject)
            mDocumentSubject->Attach(ObserverPart());
    }
}

// Mirrors the constructor: a subject that outlives the handler would otherwise go on calling a
// destroyed object.
StepDlgModelHandler::~StepDlgModelHandler() {
    if (mDocumentSubject)
        mDocumentSubject->Detach(ObserverPart());
    if (mModel)
        static_cast<ISubject*>(static_cast<ZARSubject*>(mModel.get()))->Detach(ObserverPart());
}

HRESULT StepDlgModelHandler::QueryInterface(REFIID iid, void** out) {
    if (out == nullptr)
        return E_POINTER;
    // No reference is counted, since AddRef and Release return constants. IUnknown is answered
    // with the observer part each time, which keeps the COM identity stable.
    if (iid == IID_IUnknown || iid == IID_IObserver)
        *out = ObserverPart();
    else if (iid == IID_ICAFCommandHandler)
        *out = CommandPart();
    else {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    return S_OK;
}

void StepDlgModelHandler::SyncModel() {
    if (mModel)
        mModel->CommitChange();
}

// Null while the dialog has no window; the messages sent below then reach no section.
HWND StepDlgModelHandler::Section() const {
    HWND dialog = StepWindow();
    return dialog != nullptr ? GetParent(dialog) : nullptr;
}

void StepDlgModelHandler::ShowStepMessage(const Ovo::String& caption, const Ovo::String& text) {
    // Has to be sent, not posted: the section gets bare pointers into the two strings, which are
    // sure to live only until this call returns.
    SendMessageW(Section(), WM_USER + 2, reinterpret_cast<WPARAM>(caption.c_str()),
                 reinterpret_cast<LPARAM>(text.c_str()));
}

void StepDlgModelHandler::ClearStepMessage() {
    SendMessageW(Section(), WM_USER + 2, 0, 0);
}

void StepDlgModelHandler::SetStepReady(bool ready) {
    SendMessageW(Section(), WM_USER + 3, ready ? 1 : 0, 0);
}

void StepDlgModelHandler::OnParamsChanged(const ModelParamsChangedData* data) {
    if (data->model == mModel.get() && StepWindow() != nullptr)
        OnModelChanged(data->Changed());
}

void StepDlgModelHandler::OnStepMessage(const StepMessageRaisedData* data) {
    if (data->model != mModel.get())
        return;
    ShowStepMessage(data->caption, data->message);
    // The values of a change the message refused are the model's all the same ("2,5" in a field holds
    // the not-a-number value): what the step shows of them, such as a value computed from them,
    // follows them rather than keeping the value before ("2" of "2,5").
    if (StepWindow() != nullptr)
        OnModelChanged(mModel->GetOpenChange());
    AfterStepMessage();
}

void StepDlgModelHandler::OnStepReady(const ModelNoticeData* data) {
    if (data->model != mModel.get())
        return;
    // The section is brought up to date first, so that a derived dialog's AfterStepReady acts on
    // the finished state.
    SetStepReady(true);
    ClearStepMessage();
    AfterStepReady();
}

void StepDlgModelHandler::OnStepNotReady(const ModelNoticeData* data) {
    if (data->model != mModel.get())
        return;
    SetStepReady(false);
    ClearStepMessage();
    AfterStepNotReady();
}

void StepDlgModelHandler::OnDocumentRefreshed() {
    // The notice names no parameters, so the whole id set is passed and every control is redrawn.
    if (mModel && StepWindow() != nullptr)
        OnModelChanged(mModel->GetParamIdSet());
}

void StepDlgModelHandler::OnSettingsChanged(ULONG_PTR) {
    if (StepWindow() != nullptr)
        OnDocumentChanged();
}

} // namespace Tarvik
