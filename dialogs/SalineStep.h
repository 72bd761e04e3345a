#pragma once
// Tarvik::SalineStep: the saline calibration step (step-dialog id 6, template 140, model 6). The
// parallel conductance analysed from the saline loops can be added to a list (1100, one row per
// bolus of SalineBoluses); the rows the user selects (SelectedBoluses) give their mean as the parallel
// conductance in use (18), which 1077 applies (19). Rows are edited and deleted from their context
// menu; adding, editing and deleting go to the document as automation messages.

#include <string>

#include "dialogs/StepDlgBase.h"
#include "platform/atl/CContainedWindow.h"
#include "platform/user/listview.h"

namespace Tarvik {

class SalineStep : public StepDlgBase<SalineStep, 6> {
public:
    explicit SalineStep(TarvikDocument& document);

    BEGIN_MSG_MAP(SalineStep)
    MESSAGE_HANDLER(WM_CONTEXTMENU, OnContextMenu)
    COMMAND_HANDLER(1092, BN_CLICKED, OnAdjustDetector)
    COMMAND_HANDLER(1098, BN_CLICKED, OnAnalyse)
    COMMAND_HANDLER(1134, BN_CLICKED, OnAdd)
    COMMAND_HANDLER(1077, BN_CLICKED, OnApply)
    COMMAND_ID_HANDLER(40007, OnDelete)
    COMMAND_ID_HANDLER(40008, OnEdit)
    NOTIFY_HANDLER(1100, LVN_ITEMCHANGED, OnItemChanged)
    NOTIFY_HANDLER(1100, LVN_GETDISPINFOW, OnGetDispInfo)
    CHAIN_MSG_MAP(StepDlgBase)
    ALT_MSG_MAP(1)
    MESSAGE_HANDLER(WM_SIZE, OnListSize)
    END_MSG_MAP()

    StepDlgTables Tables() const override;
    void OnModelChanged(const ModelParamSet& changed) override;
    void OnDocumentChanged() override;
    // A refused value (text that is no number) still reaches the model: the value in use is shown again.
    void AfterStepMessage() override;

protected:
    void PrepareDialog() override;
    void SetUpControl(HWND child, int id) override;

private:
    LRESULT OnContextMenu(UINT, WPARAM wParam, LPARAM lParam, BOOL&);
    LRESULT OnAdjustDetector(WORD, WORD, HWND, BOOL&);
    LRESULT OnAnalyse(WORD, WORD, HWND, BOOL&);
    LRESULT OnAdd(WORD, WORD, HWND, BOOL&);
    LRESULT OnApply(WORD, WORD, HWND, BOOL&);
    LRESULT OnDelete(WORD, WORD, HWND, BOOL&);
    LRESULT OnEdit(WORD, WORD, HWND, BOOL&);
    LRESULT OnItemChanged(int, NMHDR*, BOOL&);
    LRESULT OnGetDispInfo(int, NMHDR* header, BOOL&);
    LRESULT OnListSize(UINT, WPARAM wParam, LPARAM lParam, BOOL&);

    // The list's focused row; -1 for none.
    int FocusedRow() const;
    // A value of the unprefixed scale in the volume channel's unit, "%1 %2" of string id.
    std::u16string ShownValue(UINT id, double value);

    ATL::CContainedWindow mList;
    std::u16string mRowText;
    // Set while the list's selection is being made to match SelectedBoluses: its changes are not
    // written back.
    bool mSelecting = false;
};

} // namespace Tarvik
