#pragma once
// Tarvik::WorkflowModeDlg: the small dialog (template 123) in which the user
// switches the guided workflow on or off, white above the grey band of its
// buttons. OK stores the check box into the caller's flag; Cancel leaves it.

#include "controls/WhiteDlg.h"
#include "platform/atl/CDialogImpl.h"

namespace Tarvik {

class WorkflowModeDlg : public ATL::CDialogImpl<WorkflowModeDlg>, public Ovo::WhiteDlg<WorkflowModeDlg> {
public:
    enum { IDD = 123 };
    explicit WorkflowModeDlg(bool* workflowEnabled) : mEnabled(workflowEnabled) {}

    BEGIN_MSG_MAP(WorkflowModeDlg)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    COMMAND_ID_HANDLER(IDOK, OnClose)
    COMMAND_ID_HANDLER(IDCANCEL, OnClose)
    CHAIN_MSG_MAP(Ovo::WhiteDlg<WorkflowModeDlg>)
    END_MSG_MAP()

private:
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnClose(WORD, WORD id, HWND, BOOL&);

    bool* mEnabled;
};

// Runs the dialog modally owned by owner; 1 when accepted.
int RunWorkflowModeDialog(HWND owner, bool& workflowEnabled);

} // namespace Tarvik
