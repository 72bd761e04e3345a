#pragma once
// The cuvette calibration view: the well table (wells of known volume, each with the conductances the
// catheter read in it) at the left, the graph of known volume against conductance with the fitted line
// in a band at the right, the calculated relation below the table and, with the guided workflow off,
// the controls that switch the cuvette calibration on and type or apply its slope and intercept
// (cuvette model 5: 15 slope, 16 intercept, 17 apply, 33 the wells' volume unit, 37 the wells'
// volumes, 38 the readings).
//
// The table is filled by typing, by "Set From Selection" (the mean of the host's selection on the
// volume channel, through the automation message AddSelToCuvetteCalibration so that a script can do it), and
// by pasting a block of numbers; the view fits volume = slope * conductance + intercept over every reading.

#include <memory>
#include <optional>
#include <vector>

#include "controls/ErrorProvider.h"
#include "controls/TypingPause.h"
#include "document/CuvetteSelection.h"
#include "platform/owl/TButton.h"
#include "platform/owl/TEdit.h"
#include "platform/owl/TStatic.h"
#include "tableview/TableInterfaces.h"
#include "views/CuvetteCalibData.h"
#include "views/SubjectLink.h"
#include "views/TarvikGraphViewBase.h"
#include "views/TitledView.h"
#include "workflow/Model.h"
#include "workflow/ModelMessages.h"

namespace Tarvik {

// The fit of the wells: volume = slope * conductance + intercept in base units (litres per siemens
// for a channel in siemens), with r².
struct CuvetteFit {
    double slope = 0.0, intercept = 0.0, rSquared = 0.0;
};

// The least-squares line of known volume against reading over every reading of a well of known
// volume; none without two distinct readings or with a slope of 0 (ApproxEqual).
std::optional<CuvetteFit> CalculateCuvetteCalibration(const std::vector<double>& volumes,
                                                      const CuvetteTable& readings);

class CuvetteView : public TitledView<141, TarvikGraphViewBase> {
public:
    static constexpr int kSetFromSelection = 3001;
    static constexpr int kDeleteRow = 3002;
    static constexpr int kEnableBox = 3003;
    static constexpr int kVolumeLabel = 3004;
    static constexpr int kSlopeEdit = 3005;
    static constexpr int kTimesLabel = 3006;
    static constexpr int kInterceptEdit = 3007;
    static constexpr int kApplyButton = 3008;
    static constexpr int kResultText = 3010;
    static constexpr int kErrorIcon = 3011;
    static constexpr int kCalculationBox = 3012;
    static constexpr DWORD kTableStyle = 0x121;
    // The graph's band at the right: its full width, and the narrowest it gives up to a table that
    // needs more room for its columns' titles. Narrower still, the graph stays beside the table down to
    // kNarrowestBesideBand while that leaves it more room than the place below the table.
    static constexpr int kGraphBand = 316;
    static constexpr int kNarrowestGraphBand = 240;
    static constexpr int kNarrowestBesideBand = 150;
    // Table actions the grid reports: clear a cell, the row menu, paste at a cell.
    static constexpr DWORD kClearAction = 1, kRowMenuAction = 2, kPasteAction = 3;

    CuvetteView(OWL::TWindow* parent, IUnknown* document, IDocView2* view, OwlDocViewClassBase* viewClass,
                ULONG_PTR creation);
    ~CuvetteView() override;
    LPCWSTR GetClassName() const override { return u"TarvikCuvetteCalibViewClass"; }

    // --- The graph view's questions.
    bool GetRegression(double& b, double& a, double& r) override;
    Ovo::Unit GetXUnit() override { return mConductanceUnit; }
    Ovo::Unit GetYUnit() override;
    Ovo::String GetXTitle() override;
    Ovo::String GetXAbbreviation() override { return GetXTitle(); }
    Ovo::String GetYTitle() override;
    Ovo::String GetYAbbreviation() override { return GetYTitle(); }
    int GetPlotKind() override { return 13; }
    int GetRegressionGlyph() override { return 12; }
    bool GetDataRange(float* xMin, float* xMax, float* yMin, float* yMax) override;
    UINT GetReadoutFormat() override { return 158; }
    Ovo::String GetHelpTipText() override;
    Ovo::String GetHelpTopic() override;
    bool HasTitleText() override { return false; }
    bool HelpButtonInGraph() override { return false; }
    bool DependsOnAnalysis() override { return false; }
    bool ShowRegressionHint() override { return false; }
    void OnBeforeChanges(const std::bitset<128>& changes) override;
    RECT GetGraphInsets() override;
    // The wells' readings (x) and volumes (y), in the units shown.
    void GetChunkPoints(int chunk, int& count, const float*& xs, const float*& ys, COLORREF& colour) override;
    // The window colour with a grey line above the equation strip and one left of the graph band; the
    // strip along the bottom in the 3-D face colour.
    void PaintBackground(HDC dc) override;
    bool EvEraseBkgnd(HDC dc);
    // The check box and the equation's texts stand in the strip; the other controls as the graph's.
    HBRUSH EvCtlColor(HDC dc, HWND control);

    // --- The calibration.
    // The fit of the table; the calculated flag, slope and intercept follow it.
    std::optional<CuvetteFit> CalculateCalibration() const;
    bool IsCalculated() const { return mCalculated; }
    const CuvetteFit& Calculated() const { return mFit; }
    // "Known volume = 2.5 × Conductance + 10, r² = 0.998" in the units shown.
    Ovo::String CalculationText(const CuvetteFit& fit) const;
    // With the guided workflow, a calculated relation goes into the model at once, switched off until
    // applied again.
    void SyncCalculatedCalibration();
    void CmApply();
    void CmEnable();
    void SlopeTyped();
    void InterceptTyped();
    void StoreTypedNow();
    void UpdateControlStates();

    // --- Editing the table.
    HRESULT OnSelectionChanged(DWORD tableId, const TableCellRange* ranges, DWORD count);
    HRESULT OnCellActivated(DWORD tableIdAndHow, DWORD row, DWORD column);
    HRESULT OnCellTextEdited(DWORD tableId, DWORD row, DWORD column, IAutoOvoString* text);
    HRESULT OnTableAction(DWORD flags, DWORD action, DWORD row, DWORD column, DWORD item);
    // "Set From Selection": sends the automation message AddSelToCuvetteCalibration; the document's handler
    // comes back to AddSelectionToTable.
    void CmSetFromSelection();
    // The host's selection on the volume channel into the selected cell, or a message box saying why
    // not.
    void AddSelectionToTable();
    void CmDeleteRow();
    // Asks before deleting row (a well row); true when it went.
    bool ConfirmAndDeleteRow(DWORD row);
    // Pastes the clipboard's text at the selected cell (at well 1's volume when none is selected):
    // lines are wells, tab-separated cells the known volume and the readings, in the units shown. A
    // text that is not such a block changes nothing and says where it is wrong.
    bool PasteWells();
    // Asks what to copy (graph or table): the graph as the graph views copy it, the table as
    // tab-separated text with a line per row.
    bool CopyGraph() override;
    Ovo::String TableText() const;
    void UpdateSetFromSelectionState();

    CuvetteCalibData* WellTable() const { return mData; }
    ITableViewManager* Manager() const { return mManager.Get(); }
    ModelPtr CuvetteModel() const { return mModel; }
    // The selected table cell; row 0 when none.
    DWORD SelectedRow() const { return mOneSelected ? mSelectedRow : 0; }
    DWORD SelectedColumn() const { return mOneSelected ? mSelectedColumn : 0; }

protected:
    void SetupWindow() override;
    void CleanupWindow() override;

private:
    class Actions;
    class SelectionTarget;

    void EvSize(UINT kind, const OWL::TSize& size);
    void LayOut();
    void OnCalibrationApplied(const ModelParamsChangedData* data);
    void OnStepMessage(const StepMessageRaisedData* data);
    void OnModelReady(const ModelNoticeData* data);
    void OnHostStateChanged();
    void OnHostSelectionChanged();
    // Edit > Select All: the well table's rows.
    void CeSelectAll(ICommandState& state);
    HRESULT MsgSelectAll();
    void LookUpConductanceUnit();
    bool WorkflowInUse() const;
    bool Busy() const;
    // Stores a typed text (null: cleared) in a cell, in the units shown; then the table, the
    // document and the calculation follow.
    void StoreCell(DWORD row, DWORD column, const Ovo::String* text);
    void StoreValue(DWORD row, DWORD column, double shown);
    void AfterTableEdit();
    void SetCellFromSelection(DWORD row, DWORD column);
    void ShowEquation();
    void Typed(OWL::TEdit& edit, bool slope);
    void StoreTyped(OWL::TEdit& edit, bool slope);
    double VolumeScale() const;
    void ShowCuvetteMessage(UINT textId, std::int32_t channelNumber = -1);
    int TableWidthWanted(int rowNumbers) const;
    int PlaceEquation(int x, int y, bool move, bool fitted);
    // The grey strip along the bottom: one row, or two where the equation wraps.
    int StripHeight() const;
    void RepaintGraph();

    std::unique_ptr<OWL::TButton> mSetFromSelection;
    std::unique_ptr<OWL::TButton> mDeleteRow;
    std::unique_ptr<OWL::TStatic> mResult;
    std::unique_ptr<OWL::TButton> mApply;
    std::unique_ptr<OWL::TStatic> mCalculationBox;
    std::unique_ptr<OWL::TCheckBox> mEnable;
    std::unique_ptr<OWL::TStatic> mVolumeLabel;
    std::unique_ptr<OWL::TEdit> mSlope;
    std::unique_ptr<OWL::TStatic> mTimesLabel;
    std::unique_ptr<OWL::TEdit> mIntercept;
    std::unique_ptr<OvoControls::ErrorProvider> mError;
    std::unique_ptr<Actions> mActions;
    std::unique_ptr<SelectionTarget> mSelectionTarget;
    ComPtr<ITableViewManager> mManager;
    CuvetteCalibData* mData = nullptr; // held through mDataHold
    ComPtr<ITableDataManager> mDataHold;
    ModelPtr mModel;
    SubjectLink mModelLink;
    SubjectLink mDocumentLink;
    Ovo::Unit mConductanceUnit;
    DWORD mSelectedRow = 0, mSelectedColumn = 0;
    bool mOneSelected = false;
    bool mSeveralSelected = false;
    std::vector<TableCellRange> mRanges;
    CuvetteFit mFit;
    bool mCalculated = false;
    bool mRebuilding = false;
    bool mLayoutReady = false;
    // The graph's place: the band at the right, or (mGraphTop > 0) across the view from mGraphTop
    // down to the row buttons.
    int mGraphBand = kGraphBand;
    int mGraphTop = 0;
    bool mEquationWrapped = false; // the equation on a strip row of its own
    bool mWorkflowLaidOut = false; // the workflow panel's use the layout was made for
    bool mStoringTyped = false;
    OvoControls::TypingPause mTyping;
    int mCopyChoice = 0;
    std::vector<float> mShownX, mShownY;

    DECLARE_RESPONSE_TABLE(CuvetteView);

public:
    ZAR_COMMAND_TABLE(CuvetteView, TarvikGraphViewBase)
    // The view's answer to the document's "add the selection" request (ICuvetteSelectionTarget).
    void* FindViewInterface(REFIID iid) override;
};

} // namespace Tarvik
