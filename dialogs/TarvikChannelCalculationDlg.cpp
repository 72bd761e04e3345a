/*
 * Edits a channel calculation's settings in place: parameter, scale and decimal places.
 * SetupWindow fills the controls from the settings; afterwards the handlers first run
 * ReadControls, so that the settings hold what is on screen, and then adjust or redisplay it.
 * Scale ends are stored without the unit's prefix and divided by its factor for display. The
 * mUpdating flag keeps text written by the dialog from being handled as typing. CanClose checks
 * the numbers and takes the final values.
 */
#include "dialogs/TarvikChannelCalculationDlg.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

#include "analysis/LoopParamNames.h"
#include "analysis/TarvikData.h"
#include "controls/NumberFields.h"
#include "core/NumberText.h"
#include "core/NumericHelpers.h"
#include "document/HostLoopData.h"
#include "document/TarvikDocument.h"
#include "module/HostServices.h"
#include "module/ModuleInstance.h"
#include "platform/user/msgbox_api.h"
#include "platform/user/updown.h"
#include "platform/vantrel/HostApplication.h"
#include "resources/ModuleDialogs.h"

namespace Tarvik {
namespace {

constexpr std::int32_t kParameterCount = 29;
constexpr std::size_t kTextLimit = 99; // characters read from an edit, the terminator included
constexpr WORD kHelpGlyph = 1002;
constexpr UINT kHelpTip = 134;
constexpr UINT kNotANumberTitle = 22909, kNotANumberText = 22910;

std::wstring Text(const OWL::TEdit& edit) {
    std::u16string text = edit.GetText();
    // At most 98 characters are kept, as the limit counts a terminator: a text of 150 characters
    // is cut to 98, one of 5 stays whole.
    text.resize(std::min(text.size(), kTextLimit - 1));
    return Ovo::String(text).ToWString();
}

} // namespace

DEFINE_RESPONSE_TABLE1(TarvikChannelCalculationDlg, OWL::TDialog)
EV_BN_CLICKED(kHelp, Help), EV_MESSAGE(WM_NOTIFY, EvNotify), EV_EN_CHANGE(kDecimals, DecimalsTyped),
    EV_BN_CLICKED(kAutoScale, AutoScaleClicked),
    EV_CBN_SELCHANGE(kParameter, ParameterChosen), END_RESPONSE_TABLE;

// The settings are held by reference and must outlive the dialog. The module's document may be
// null, which UpdateUnits allows for.
TarvikChannelCalculationDlg::TarvikChannelCalculationDlg(OWL::TWindow* parent, IUnknown* hostDocument,
                                                         TarvikChannelCalculation::Settings& settings)
    : Ovo::DialogBase(parent, MAKEINTRESOURCEW(kChannelCalculationDialog)), mHostDocument(hostDocument),
      mDocument(ModuleDocumentOf(hostDocument)), mSettings(settings),
      mParameter(new OWL::TComboBox(this, kParameter)), mAutoScale(new OWL::TCheckBox(this, kAutoScale)),
      mTop(new OWL::TEdit(this, kScaleTop)), mBottom(new OWL::TEdit(this, kScaleBottom)),
      mTopUnit(new OWL::TStatic(this, kTopUnit)), mBottomUnit(new OWL::TStatic(this, kBottomUnit)),
      mTopLabel(new OWL::TStatic(this, kTopLabel)), mBottomLabel(new OWL::TStatic(this, kBottomLabel)),
      mDecimals(new OWL::TEdit(this, kDecimals)), mDecimalArrows(new OWL::TUpDown(this, kDecimalArrows)),
      mHelp(new OvoControls::TBmpTxtButton(this, OvoControls::TBmpTxtButton::kFromResource, kHelp)) {}

void TarvikChannelCalculationDlg::SetupWindow() {
    // The base has to run first, because it sets up the control windows that the lines below fill.
    OWL::TDialog::SetupWindow();
    ShowValues();
    EnableScaleEdits();
    UpdateUnits();
    mLoops = LoopDataOf(mHostDocument.Get());
    // A stored parameter outside the listed ids matches no entry and leaves the first one
    // selected.
    int selected = 0;
    for (std::int32_t id = 1; id <= kParameterCount; ++id) {
        const int item = mParameter->AddString(GetLoopParamName(ModuleInstance(), id, false).c_str());
        // The id travels with the entry, so TakeParameter need not derive it from the list
        // position.
        mParameter->SetItemData(item, id);
        if (static_cast<std::uint32_t>(id) == mSettings.parameter)
            selected = item;
    }
    mParameter->SetSelIndex(selected);
    mHelp->SetGlyphBitmap(kHelpGlyph);
    mHelp->SetTipText(LoadModuleString(kHelpTip));
    // Set last: until now the settings were the source and the controls were being filled, so
    // UpdateUnits must not read the controls back.
    mSetUp = true;
}

void TarvikChannelCalculationDlg::Help() {
    if (IHostApplication* application = GetHostApplication())
        application->ShowHelp(u"pv_channel_calculations", u"TarvikHelp");
}

// An arrow of the decimal places: the up arrow adds one place, the down arrow takes one, within 0 to 6.
LRESULT TarvikChannelCalculationDlg::EvNotify(WPARAM, LPARAM lParam) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // Notices from other controls, and those that arrive during an update, go to the default
    // handling.
    if (header == nullptr || header->idFrom != kDecimalArrows || header->code != UDN_DELTAPOS || mUpdating)
        return DefaultProcessing();
    // ShowValues below writes the decimals edit, and its change notice would otherwise enter
    // DecimalsTyped.
    mUpdating = true;
    // ShowValues rewrites all the fields, so text typed into the scale edits has to reach the
    // settings first or it would be lost.
    ReadControls();
    const int delta = reinterpret_cast<const NMUPDOWN*>(lParam)->iDelta;
    // A delta of -1 turns 3 places into 4; at 6 it gives 7, which the clamp takes back to 6.
    const int places = static_cast<int>(std::trunc(mSettings.decimals)) - delta;
    mSettings.decimals = static_cast<float>(std::clamp(places, 0, kMostDecimals));
    ShowValues();
    mUpdating = false;
    return 0;
}

double TarvikChannelCalculationDlg::UnitFactor() const {
    // A unit without a prefix scales by 1, which also keeps the division in ShowValues defined.
    return mSettings.unit.prefix != 0 ? Ovo::SiPrefixScale(mSettings.unit.prefix) : 1.0;
}

void TarvikChannelCalculationDlg::ReadControls() {
    const double factor = UnitFactor();
    // Parsing stops at the first character that is no digit: "4.7" gives 4 and an empty field 0. A
    // large number passes through here and is limited in DecimalsTyped.
    mSettings.decimals = static_cast<float>(std::wcstol(Text(*mDecimals).c_str(), nullptr, 10));
    mSettings.enabled = mAutoScale->GetCheck() == OWL::BF_CHECKED;
    const auto field = [](const OWL::TEdit& edit) {
        const std::wstring text = Text(edit);
        return std::u16string(text.begin(), text.end());
    };
    // Uses the same factor as ShowValues, so the unit in the settings must still be the one the
    // fields are shown in.
    mSettings.bottom = ReadFloatField(field(*mBottom), factor);
    mSettings.top = ReadFloatField(field(*mTop), factor);
}

void TarvikChannelCalculationDlg::ShowValues() {
    // The earlier flag is restored at the end, not cleared, so a call from within EvNotify or
    // DecimalsTyped does not end their guard too soon.
    const bool wasUpdating = std::exchange(mUpdating, true);
    const double factor = UnitFactor();
    mDecimals->SetText(Ovo::String(IntToWString(static_cast<int>(std::trunc(mSettings.decimals)))).c_str());
    mAutoScale->SetCheck(mSettings.enabled ? OWL::BF_CHECKED : OWL::BF_UNCHECKED);
    // With a factor of 0.001, a stored 0.012 is shown as 12.
    mTop->SetText(FormatDoubleForDisplay(mSettings.top / factor).c_str());
    mBottom->SetText(FormatDoubleForDisplay(mSettings.bottom / factor).c_str());
    mUpdating = wasUpdating;
}

// The scale can be typed only while automatic scaling is off. This goes by the settings, not the
// check box, so ReadControls has to run before it after a click.
void TarvikChannelCalculationDlg::EnableScaleEdits() {
    const bool manual = !mSettings.enabled;
    for (OWL::TWindow* control :
         {static_cast<OWL::TWindow*>(mTop), static_cast<OWL::TWindow*>(mBottom),
          static_cast<OWL::TWindow*>(mTopLabel), static_cast<OWL::TWindow*>(mBottomLabel),
          static_cast<OWL::TWindow*>(mTopUnit), static_cast<OWL::TWindow*>(mBottomUnit)})
        control->EnableWindow(manual);
}

// Without the module's document the unit stays as it was.
void TarvikChannelCalculationDlg::UpdateUnits() {
    // Reads the fields under the old unit, before the assignment below changes the factor.
    if (mSetUp)
        ReadControls();
    if (mDocument != nullptr)
        mSettings.unit = GetLoopParamUnitText(static_cast<std::int32_t>(mSettings.parameter),
                                              mDocument->GetPressureUnit(), mDocument->GetVolumeUnit());
    const Ovo::String unit(mSettings.unit.Text());
    mTopUnit->SetWindowText(unit.c_str());
    mBottomUnit->SetWindowText(unit.c_str());
}

void TarvikChannelCalculationDlg::TakeParameter() {
    const int item = mParameter->GetSelIndex();
    // Without a selection the first parameter id, 1, is taken.
    mSettings.parameter = item < 0 ? 1 : static_cast<std::uint32_t>(mParameter->GetItemData(item));
    AssignSelection();
}

void TarvikChannelCalculationDlg::ParameterChosen() {
    ReadControls();
    // ReadControls does not touch the parameter, so this is still the previous choice; choosing
    // the same entry again leaves the units alone.
    const std::uint32_t before = mSettings.parameter;
    TakeParameter();
    if (mSettings.parameter != before)
        UpdateUnits();
}

void TarvikChannelCalculationDlg::AutoScaleClicked() {
    // Brings the new state of the check box into the settings, where EnableScaleEdits looks for
    // it.
    ReadControls();
    EnableScaleEdits();
}

void TarvikChannelCalculationDlg::DecimalsTyped() {
    if (mUpdating)
        return;
    mUpdating = true;
    ReadControls();
    const float typed = mSettings.decimals;
    const float clamped = std::clamp(typed, 0.0f, static_cast<float>(kMostDecimals));
    // The text is rewritten only when the clamp changed the number: 12 becomes 6, while 3 stays as
    // typed. An empty field reads as 0, which is in range, so it can be cleared before typing
    // anew.
    if (clamped != typed) {
        mSettings.decimals = clamped;
        ShowValues();
    }
    mUpdating = false;
}

// A scale end set by hand is a number whole, or the dialog stays: "2,5" kept as 2 would scale the
// channel other than the field shows.
bool TarvikChannelCalculationDlg::CanClose() {
    if (!OWL::TDialog::CanClose())
        return false;
    // With automatic scaling the edits are disabled, and their text must not keep the dialog open.
    if (mAutoScale->GetCheck() != OWL::BF_CHECKED)
        for (OWL::TEdit* edit : {mTop, mBottom}) {
            double number = 0.0;
            // The test covers the text alone; the settings are written after both fields have
            // passed.
            if (ReadLeadingNumber(edit->GetText(), number))
                continue;
            MessageBoxW(GetHandle(), LoadModuleString(kNotANumberText).c_str(),
                        LoadModuleString(kNotANumberTitle).c_str(), MB_OK | MB_ICONEXCLAMATION);
            edit->SetFocus();
            // Selects the whole text, so that typing replaces it.
            edit->SendMessage(EM_SETSEL, 0, -1);
            return false;
        }
    ReadControls();
    // Takes the selection record afresh, also when the parameter list was never touched.
    TakeParameter();
    return true;
}

// The selection record: the parameter, two empty names and the processing limits of the loop data
// (left unset without loop data).
void TarvikChannelCalculationDlg::AssignSelection() {
    VirtualChannelRef loops, area;
    if (mLoops != nullptr)
        mLoops->GetVChanData().GetChannelRefs(loops, area);
    mSettings.loopSource = Ovo::String();
    mSettings.areaSource = Ovo::String();
    mSettings.loopSourceRef = loops;
    mSettings.areaSourceRef = area;
}

} // namespace Tarvik
