/*
 * Lets the user choose the haemodynamics table's columns and its summary grid. RunHemoTableOptions
 * runs the dialog on a copy of the table's model and copies it back after OK, so a cancel leaves
 * the table as it was. Inside the dialog, ParamRows ties the check boxes to loop parameters,
 * SetupWindow fills the boxes from the model, CheckAvailable sets them together, and CanClose
 * stores their state in the model.
 */
#include "views/HemoTableOptionsDialog.h"

#include <algorithm>

#include "analysis/LoopParamNames.h"
#include "analysis/LoopParameters.h"
#include "controls/DialogSeparator.h"
#include "controls/TBalloonCheckBox.h"
#include "controls/TBmpTxtButton.h"
#include "document/TarvikDocument.h"
#include "module/ModuleInstance.h"
#include "platform/user/button.h"
#include "platform/user/user.h"
#include "resources/ModuleDialogs.h"
#include "resources/ModuleImages.h"
#include "views/ViewControls.h"
#include "workflow/ModelClassObjects.h"
#include "workflow/ModelParamAccess.h"

namespace Tarvik {

namespace {

constexpr UINT kHelpTip = 172;
constexpr int kCalculationsHeading = 1066;
constexpr int kSummaryHeading = 1067;

} // namespace

// The constructor makes one box for each row in this order, and SetupWindow pairs mBoxes with the
// rows by index, so both must keep the same order. Control ids need not ascend: 1035 stands
// between 1039 and 1040, and 1034 is missing because it is the summary box.
const std::vector<TableViewOptionsDialog::ParamRow>& TableViewOptionsDialog::ParamRows() {
    static const std::vector<ParamRow> rows{
        {1013, LP_SW, 350, 0},
        {1014, LP_CO, 351, 0},
        {1015, LP_SV, 352, 0},
        {1016, LP_Vmax, 353, 0},
        {1017, LP_Vmin, 354, 0},
        {1018, LP_Ves, 355, 0},
        {1019, LP_Ved, 356, 0},
        {1020, LP_Pmax, 357, 0},
        {1021, LP_Pmin, 358, 0},
        {1022, LP_Pmean, 359, 0},
        {1023, LP_Pdev, 360, 0},
        {1024, LP_Pes, 361, 0},
        {1025, LP_Ped, 362, 0},
        {1026, LP_HR, 363, 0},
        {1027, LP_EF, 364, 0},
        {1028, LP_Ea, 365, 0},
        {1029, LP_PowMax, 366, 0},
        {1030, LP_dPdtMax, 367, 0},
        {1031, LP_dPdtMin, 368, 0},
        {1032, LP_dVdtMax, 369, 0},
        {1033, LP_dVdtMin, 370, 0},
        {1036, LP_PVA, 371, 22930},
        {1037, LP_PE, 372, 22931},
        {1038, LP_CE, 373, 0},
        {1039, LP_Tau, 374, 0},
        {1035, LP_PAtdVdtMax, 375, 22932},
        {1040, LP_PAtdPdtMax, 376, 22933},
        {1041, LP_VAtdPdtMax, 377, 22934},
        {1042, LP_VAtdPdtMin, 378, 22935},
    };
    return rows;
}

DEFINE_RESPONSE_TABLE1(TableViewOptionsDialog, Ovo::DialogBase)
EV_COMMAND(TableViewOptionsDialog::kCheckAll, CmCheckAll),
    EV_COMMAND(TableViewOptionsDialog::kUncheckAll, CmUncheckAll),
    EV_COMMAND(TableViewOptionsDialog::kHelp, CmHelp), END_RESPONSE_TABLE;

TableViewOptionsDialog::TableViewOptionsDialog(OWL::TWindow* parent, TarvikDocument& document, ModelPtr model)
    : Ovo::DialogBase(parent, MAKEINTRESOURCEW(kHemoTableOptionsDialog)), mDocument(document),
      mModel(std::move(model)),
      mHelpButton(new OvoControls::TBmpTxtButton(this, OvoControls::TBmpTxtButton::kFromResource, kHelp)),
      mCalculationsHeading(new OvoControls::DialogSeparator(this, kCalculationsHeading)),
      mSummaryHeading(new OvoControls::DialogSeparator(this, kSummaryHeading)) {
    for (const ParamRow& row : ParamRows()) {
        auto* box = new OvoControls::TBalloonCheckBox(this, row.control);
        // A row with a title id takes its title from the module's strings, as PVA does with 22930;
        // a row with 0, such as SW, gets it from GetLoopParamName.
        const Ovo::String title = row.title != 0 ? LoadModuleString(row.title)
                                                 : GetLoopParamName(ModuleInstance(), row.param, true);
        box->SetBalloonText(title.c_str(), LoadModuleString(row.text).c_str());
        mBoxes.push_back(box);
    }
}

TableViewOptionsDialog::~TableViewOptionsDialog() = default;

// Asks the document anew at each call, so the answer follows its present exclusions and not those
// at the time the dialog opened.
bool TableViewOptionsDialog::IsUnavailable(std::int32_t param) const {
    const std::vector<std::int32_t> unavailable = mDocument.GetExcludedParameterIds();
    return std::find(unavailable.begin(), unavailable.end(), param) != unavailable.end();
}

void TableViewOptionsDialog::SetupWindow() {
    // The base class sets up the dialog's controls first; the calls below act on them.
    Ovo::DialogBase::SetupWindow();
    mHelpButton->SetGlyphBitmap(kHelpGlyphBitmap);
    mHelpButton->SetTipText(LoadModuleString(kHelpTip));
    CheckDlgButton(GetHandle(), kSummaryBox,
                   GetModelParam<ModelParam::ShowTableSummary>(mModel) ? BST_CHECKED : BST_UNCHECKED);
    const IntSet shown = GetModelParam<ModelParam::TableColumns>(mModel);
    for (std::size_t i = 0; i < mBoxes.size(); ++i) {
        const std::int32_t param = ParamRows()[i].param;
        const bool available = !IsUnavailable(param);
        CheckDlgButton(GetHandle(), ParamRows()[i].control,
                       available && shown.count(param) != 0 ? BST_CHECKED : BST_UNCHECKED);
        mBoxes[i]->EnableWindow(available);
    }
}

// Changes only the boxes on screen; the model learns of it in CanClose. Excluded parameters are
// passed over, so their disabled boxes stay unchecked.
void TableViewOptionsDialog::CheckAvailable(bool check) {
    for (const ParamRow& row : ParamRows())
        if (!IsUnavailable(row.param))
            CheckDlgButton(GetHandle(), row.control, check ? BST_CHECKED : BST_UNCHECKED);
}

// Carries the boxes' state into the dialog's model. When the base class refuses to close, nothing
// is stored.
bool TableViewOptionsDialog::CanClose() {
    if (!Ovo::DialogBase::CanClose())
        return false;
    const bool summary = IsDlgButtonChecked(GetHandle(), kSummaryBox) == BST_CHECKED;
    // The order matters: a locked parameter is not written, an unchanged value is not set again,
    // and a commit follows only when SetModelParam returns true.
    if (!mModel->IsParamLocked(ModelParam::ShowTableSummary) &&
        GetModelParam<ModelParam::ShowTableSummary>(mModel) != summary &&
        SetModelParam<ModelParam::ShowTableSummary>(mModel, summary))
        mModel->CommitChange();
    // Starts from the stored set, not from an empty one, so that ids without a box here are kept.
    IntSet shown = GetModelParam<ModelParam::TableColumns>(mModel);
    for (const ParamRow& row : ParamRows()) {
        // An excluded parameter's box is unchecked whatever the set holds, so reading it would
        // drop the parameter. With PVA excluded and SW and PVA in the set, unchecking SW leaves
        // PVA in place.
        if (IsUnavailable(row.param))
            continue;
        if (IsDlgButtonChecked(GetHandle(), row.control) == BST_CHECKED)
            shown.insert(row.param);
        else
            shown.erase(row.param);
    }
    if (SetModelParam<ModelParam::TableColumns>(mModel, shown))
        mModel->CommitChange();
    return true;
}

void TableViewOptionsDialog::CmHelp() {
    ShowHostHelp(mDocument.HostDocumentObject(), Ovo::String(u"pv_hemodynamics_options"));
}

bool RunHemoTableOptions(OWL::TWindow* parent, TarvikDocument& document, const ModelPtr& table) {
    const ModelPtr copy = MakeModelSharedPtr(CreateRegisteredObject(kHemoTableModel, &document));
    if (!copy)
        return false;
    copy->CopyStateFrom(table.get());
    // CanClose may commit this model twice, once for the summary and once for the columns. The
    // copy is suspended before the dialog can do so, and the table's own model commits once, after
    // the copy back.
    copy->SetSuspended(true);
    TableViewOptionsDialog dialog(parent, document, copy);
    if (dialog.Execute() != IDOK)
        return false;
    table->CopyStateFrom(copy.get());
    table->CommitChange();
    return true;
}

} // namespace Tarvik
