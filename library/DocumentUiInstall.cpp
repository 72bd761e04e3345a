/*
 * Connects the document to its dialogs, table objects and sampling pane through function pointers.
 * InstallDocumentUi first sets the maker of sampling panes, then fills a local DocumentUi with the
 * helpers below and two dialog functions, and hands it over through SetDocumentUi. The helpers
 * turn concrete classes into the plain interfaces and result codes that those pointers use.
 */
#include "library/DocumentUiInstall.h"

#include "dialogs/ResultsViewCopyDlg.h"
#include "dialogs/SamplingButton.h"
#include "dialogs/TarvikSetupDialog.h"
#include "dialogs/WorkflowModeDlg.h"
#include "document/DocumentUi.h"
#include "panes/SamplingControlPane.h"
#include "tableview/TableInterfaces.h"
#include "views/TarvikHemodynamicsTableViewData.h"

namespace Tarvik {

namespace {

IUnknown* CreateManager() {
    ITableViewManager* manager = nullptr;
    return SUCCEEDED(CreateTableViewManager(&manager)) ? manager : nullptr;
}

// E_NOINTERFACE tells the caller that the object does not offer the table view manager interface.
HRESULT AddToDataPad(IUnknown* object) {
    const auto manager = QueryInterfacePtr<ITableViewManager>(object, IID_ITableViewManager);
    return manager ? manager->AddSelectionToDataPad(0) : E_NOINTERFACE;
}

// The count is raised before the pointer leaves, so the caller receives a reference that it has to
// release.
IUnknown* CreateHemodynamicsTableData(TarvikDocument& document) {
    auto* data = new TarvikHemodynamicsTableViewData(&document);
    data->AddRef();
    return static_cast<ITableDataManager*>(data);
}

// The choice is written back here only on IDOK; the dialog's answer is returned in either case.
int RunResultsCopyDialog(OWL::TWindow* parent, int& choice) {
    constexpr UINT kTemplate = 121;
    ResultsViewCopyDlg dialog(parent, MAKEINTRESOURCEW(kTemplate), choice);
    const int answer = dialog.Execute();
    if (answer == IDOK)
        choice = dialog.Choice();
    return answer;
}

// The sampling control pane as a step dialog holds it.
class SamplingPane : public ISamplingPane {
public:
    SamplingPane(HWND parent, IUnknown* host, SamplingToggled toggled) : mPane(parent, host) {
        // The callback is set before Create, so it is already in place when the window is made.
        mPane.SetStateCallback(std::move(toggled));
        mPane.Create();
    }
    HWND Window() const override { return mPane.GetHandle(); }

private:
    StrevLib::SamplingControlPane mPane;
};

std::unique_ptr<ISamplingPane> MakeSamplingPane(HWND parent, IUnknown* host, SamplingToggled toggled) {
    return std::make_unique<SamplingPane>(parent, host, std::move(toggled));
}

} // namespace

void InstallDocumentUi() {
    SetSamplingPaneMaker(&MakeSamplingPane);
    DocumentUi ui;
    ui.runSetupDialog = &RunSetupDialog;
    ui.runWorkflowModeDialog = &RunWorkflowModeDialog;
    ui.createTableViewManager = &CreateManager;
    ui.addSelectionToDataPad = &AddToDataPad;
    ui.createHemodynamicsTableData = &CreateHemodynamicsTableData;
    ui.runResultsCopyDialog = &RunResultsCopyDialog;
    SetDocumentUi(ui);
}

} // namespace Tarvik
