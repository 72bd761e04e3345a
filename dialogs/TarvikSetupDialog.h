#pragma once
// Tarvik::TarvikSetupDialog: the module's settings dialog (template 134). It
// edits a working copy of the set-up model that its caller made: the pressure
// and volume source channels, the analysis region (whole channel or the
// selection), and how heart cycles are found (from the QRS events of an event
// channel, or from the pressure signal with a minimum peak height and period).
// OK validates and leaves the settings in the copy; Cancel leaves everything.
// While the user types, a number that does not read or lies out of range is
// marked beside its field (the peak height's mark beside its unit), and OK
// then shows the settings warning. A preview of the recording with the
// end-diastolic points the settings find lies in the placeholder 1130
// (panes/SettingsPreview.h).

#include <map>
#include <memory>
#include <string>

#include "controls/DialogBase.h"
#include "controls/ErrorProvider.h"
#include "controls/TBmpTxtButton.h"
#include "document/TarvikDocument.h"
#include "panes/SettingsPreview.h"
#include "platform/owl/TButton.h"
#include "platform/owl/TComboBox.h"
#include "platform/owl/TDialog.h"
#include "platform/owl/TEdit.h"
#include "platform/owl/TStatic.h"

namespace Tarvik {

class TarvikSetupDialog : public Ovo::DialogBase {
public:
    // parent: the host's data window.
    TarvikSetupDialog(HWND parent, TarvikDocument& document, ModelPtr workingModel);
    ~TarvikSetupDialog() override;

    // 0 ok, 1 not a number, 2 out of range; the value in base units (peak height) or seconds (period).
    int ParseMinPeakHeight(double& value);
    int ParseMinPeriod(double& value);
    IDataPreview* Preview() const { return mPreview.get(); }

protected:
    void SetupWindow() override;
    bool CanClose() override;

private:
    // Event channels usable as QRS sources: title to virtual-channel name, titles in code-unit order.
    using EventChannelTable = std::multimap<std::u16string, std::u16string>;

    void CollectEventChannels();
    void EnsureSourceChannels();
    void LoadControlsFromModel();
    void ApplyControlsToModel();
    void ShowMinPeakHeight(double value);
    void ShowMinPeriod(double value);
    void EnableDetectionControls(bool fromEcg);
    Ovo::Unit PressureUnit();
    double MaxPeakHeight();
    std::u16string QrsTitle();
    bool RefuseWith(const Ovo::String& text);

    void PressureChannelChanged();
    void VolumeChannelChanged();
    void PeriodUnitChanged();
    void DetectFromPressure();
    void DetectFromEcg();
    void PeakHeightLeft();
    void PeriodLeft();
    void PeakHeightChanged();
    void PeriodChanged();
    void Help();
    Ovo::String PressureUnitText();
    void Apply() { ApplyControlsToModel(); }

    TarvikDocument& mDocument;
    OvoControls::TBmpTxtButton* mHelp;
    OWL::TComboBox* mPressure;
    OWL::TComboBox* mVolume;
    OWL::TRadioButton* mWholeChannel;
    OWL::TRadioButton* mSelection;
    OWL::TEdit* mMinPeriod;
    OWL::TEdit* mMinPeakHeight;
    OvoControls::StaticTextErrorProvider* mUnitLabel;
    OWL::TStatic* mPeakHeightLabel;
    OWL::TStatic* mPeriodLabel;
    OvoControls::ErrorProvider* mPeriodError;
    OWL::TComboBox* mPeriodUnit;
    OWL::TRadioButton* mFromPressure;
    OWL::TRadioButton* mFromEcg;
    OWL::TComboBox* mQrsChannel;
    OWL::TStatic* mQrsLabel;
    EventChannelTable mEventChannels;
    bool mUpdating = false;
    ModelPtr mModel;
    std::unique_ptr<IDataPreview> mPreview;

    DECLARE_RESPONSE_TABLE(TarvikSetupDialog);
};

// Runs the dialog modally; 1 when accepted.
int RunSetupDialog(HWND parent, TarvikDocument& document, const ModelPtr& workingModel);

} // namespace Tarvik
