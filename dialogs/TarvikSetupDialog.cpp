/*
 * Lets the user choose channels, region and detection settings for the analysis and keeps them in
 * a working model. SetupWindow fills the lists, attaches the preview and loads the controls from
 * the model; the handlers then write changes back while the dialog is open and refresh the
 * preview. The units and limits used in parsing come from the model, not from the lists, so
 * handlers that change a unit parse the old text first. mUpdating suppresses the change handlers
 * while the dialog itself writes a number. CanClose holds back OK until numbers and channels pass
 * its checks.
 */
#include "dialogs/TarvikSetupDialog.h"

#include <algorithm>
#include <sstream>

#include "analysis/VChanData.h"
#include "controls/DialogSettingsWarningDlg.h"
#include "controls/NumberFields.h"
#include "core/NumberText.h"
#include "core/OFormatStringStream.h"
#include "core/ResourceStrings.h"
#include "module/HostServices.h"
#include "module/ModuleInstance.h"
#include "platform/user/Desktop.h"
#include "platform/user/msgbox_api.h"
#include "platform/vantrel/HostApplication.h"
#include "platform/vantrel/HostDocObject.h"
#include "platform/vantrel/IChannelLookup.h"
#include "platform/vantrel/IVirtualChannelService.h"
#include "resources/ModuleDialogs.h"
#include "workflow/ChannelQueries.h"
#include "workflow/ModelParamAccess.h"

namespace Tarvik {

namespace {

// The constructor binds control objects to the template by these ids, so they have to agree with
// the dialog resource.
enum Control : int {
    kHelp = 1001,
    kPressureChannel = 1003,
    kWholeChannelRadio = 1004,
    kSelectionRadio = 1005,
    kPeakHeight = 1006,
    kPeriod = 1007,
    kPressureDetection = 1008,
    kEcgDetection = 1009,
    kVolumeChannel = 1010,
    kQrsChannel = 1011,
    kQrsLabel = 1089,
    kPeakHeightLabel = 1090,
    kPeriodLabel = 1091,
    kPeriodUnit = 1063,
    kPreviewArea = 1130,
};

constexpr WORD kHelpGlyph = 1002;
constexpr UINT kHelpTip = 134;
constexpr UINT kNotANumberTitle = 22909, kNotANumberText = 22910;
constexpr UINT kPeakOutOfRangeTitle = 22911, kPeakOutOfRangeText = 22912;
constexpr UINT kPeriodNotANumberTitle = 22913, kPeriodNotANumberText = 22914;
constexpr UINT kPeriodOutOfRangeTitle = 22915, kPeriodOutOfRangeText = 22916;
constexpr UINT kNoSourceChannel = 22980, kNoQrsChannel = 22981, kSameQrsTitle = 22982;

// Values of PeakPeriodPrefix: the period is typed in milliseconds or in seconds. The model keeps
// it in seconds either way.
constexpr std::int32_t kMilli = 7, kUnity = 8;
// Value of EndDiastoleSource for detection from the ECG events; 0 stands for the pressure signal.
constexpr std::int32_t kFromEcg = 1;
// In the pressure channel's unit; the most is 1000 mmHg's worth in another pressure unit.
constexpr double kMinPeakHeight = 1e-9, kMaxPeakHeight = 1000.0;
constexpr double kMaxPeriod = 10000.0; // seconds

// Folds the letters A to Z only, so the result does not depend on the locale. The sizes are
// compared first, which keeps std::equal inside the second text.
bool SameTextIgnoringCase(std::u16string_view a, std::u16string_view b) {
    const auto lower = [](char16_t c) {
        return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
    };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char16_t x, char16_t y) { return lower(x) == lower(y); });
}

// Calls visit with each name of the enumerator, fetched in batches of 16.
template <class Visit> void ForEachChannelName(IEnumChannelNames& names, Visit visit) {
    constexpr ULONG kBatch = 16;
    for (;;) {
        BSTR batch[kBatch] = {};
        ULONG fetched = 0;
        const HRESULT hr = names.Next(kBatch, batch, &fetched);
        // A failed call counts as no names, and the count is held to the batch size so that the
        // loop cannot run past the array.
        fetched = FAILED(hr) ? 0 : std::min(fetched, kBatch);
        for (ULONG i = 0; i < fetched; ++i) {
            // The visitor only borrows the string, which is freed right after; it has to copy what
            // it wants to keep.
            visit(batch[i]);
            SysFreeString(batch[i]);
        }
        // A short last batch comes with S_FALSE and is visited before the loop ends: 20 names
        // arrive as 16 with S_OK, then 4 with S_FALSE. The test for zero stops an enumerator that
        // reports S_OK without names.
        if (hr != S_OK || fetched == 0)
            return;
    }
}

std::u16string Wide(const Ovo::String& text) {
    return text.ToU16String();
}

} // namespace

TarvikSetupDialog::TarvikSetupDialog(HWND parent, TarvikDocument& document, ModelPtr workingModel)
    : Ovo::DialogBase(nullptr, MAKEINTRESOURCEW(kSetupDialogTemplate)), mDocument(document),
      mHelp(new OvoControls::TBmpTxtButton(this, OvoControls::TBmpTxtButton::kFromResource, kHelp)),
      mPressure(new OWL::TComboBox(this, kPressureChannel)),
      mVolume(new OWL::TComboBox(this, kVolumeChannel)),
      mWholeChannel(new OWL::TRadioButton(this, kWholeChannelRadio)),
      mSelection(new OWL::TRadioButton(this, kSelectionRadio)), mMinPeriod(new OWL::TEdit(this, kPeriod)),
      mMinPeakHeight(new OWL::TEdit(this, kPeakHeight)),
      mUnitLabel(new OvoControls::StaticTextErrorProvider(
          this, OvoControls::StaticTextErrorProvider::kFromResource)),
      mPeakHeightLabel(new OWL::TStatic(this, kPeakHeightLabel)),
      mPeriodLabel(new OWL::TStatic(this, kPeriodLabel)),
      mPeriodError(
          new OvoControls::ErrorProvider(this, OvoControls::ErrorProvider::kFromResource, ModuleInstance())),
      mPeriodUnit(new OWL::TComboBox(this, kPeriodUnit)),
      mFromPressure(new OWL::TRadioButton(this, kPressureDetection)),
      mFromEcg(new OWL::TRadioButton(this, kEcgDetection)),
      mQrsChannel(new OWL::TComboBox(this, kQrsChannel)), mQrsLabel(new OWL::TStatic(this, kQrsLabel)),
      mModel(std::move(workingModel)) {
    // The parent is known only as a window handle, so the base gets a null parent object and the
    // handle is set here.
    SetParentHandle(parent);
    SetResourceInstance(ModuleInstance());
}

TarvikSetupDialog::~TarvikSetupDialog() {
    // Lets go of the preview while the dialog's other members still exist, since it was attached
    // to this window and given the model.
    mPreview.reset();
}

DEFINE_RESPONSE_TABLE1(TarvikSetupDialog, OWL::TDialog)
EV_CBN_SELCHANGE(kPressureChannel, PressureChannelChanged),
    EV_CBN_SELCHANGE(kVolumeChannel, VolumeChannelChanged), EV_CBN_SELCHANGE(kQrsChannel, Apply),
    EV_CBN_SELCHANGE(kPeriodUnit, PeriodUnitChanged), EV_BN_CLICKED(kHelp, Help),
    EV_BN_CLICKED(kPressureDetection, DetectFromPressure), EV_BN_CLICKED(kEcgDetection, DetectFromEcg),
    EV_EN_CHANGE(kPeakHeight, PeakHeightChanged), EV_EN_CHANGE(kPeriod, PeriodChanged),
    EV_EN_KILLFOCUS(kPeakHeight, PeakHeightLeft), EV_EN_KILLFOCUS(kPeriod, PeriodLeft),
    EV_BN_CLICKED(kWholeChannelRadio, Apply), EV_BN_CLICKED(kSelectionRadio, Apply), END_RESPONSE_TABLE;

void TarvikSetupDialog::SetupWindow() {
    TDialog::SetupWindow();
    mHelp->SetGlyphBitmap(kHelpGlyph);
    mHelp->SetTipText(LoadModuleString(kHelpTip));
    // Both lists are filled in the order of the titles, and the model stores the list index as the
    // channel. The entries must therefore keep that order: the third entry is channel 2.
    std::vector<std::u16string> titles;
    GetChannelTitles(mDocument, titles);
    for (const std::u16string& title : titles) {
        mPressure->AddString(title.c_str());
        mVolume->AddString(title.c_str());
    }
    CollectEventChannels();
    for (const auto& [title, name] : mEventChannels)
        mQrsChannel->AddString(title.c_str());
    // Without an event channel the ECG cannot be the source, so the model goes back to the
    // pressure signal before the controls are loaded. A locked parameter is left as it is.
    if (mEventChannels.empty() && !mModel->IsParamLocked(ModelParam::EndDiastoleSource) &&
        GetModelParam<ModelParam::EndDiastoleSource>(mModel) != 0)
        SetModelParam<ModelParam::EndDiastoleSource>(mModel, 0);
    // The order matters: index 0 is read as milliseconds, any other as seconds, wherever this list
    // is evaluated.
    mPeriodUnit->AddString(u"ms");
    mPeriodUnit->AddString(u"s");
    // The preview only shows the data: a dialog that nobody sees (its desktop paints only when a
    // picture is asked for, and has no screen) goes without it.
    if (!user::Desktop::Current().PaintDeferred()) {
        mPreview = CreateSettingsPreview();
        // The preview gets the model before it is attached to the host and the window.
        if (auto* settings = dynamic_cast<ITarvikSetupDlgPreview*>(mPreview.get()))
            settings->SetSettings(mModel, 0);
        // The preview reads and samples through the source the host document hands out.
        IUnknown* host = mDocument.HostDocumentObject();
        // Stays null when the host document does not offer the interface, and is passed on as
        // null.
        ComPtr<IUnknown> source;
        if (const auto document = QueryInterfacePtr<IHostDocObject>(host, IID_IHostDocObject))
            document->GetSamplingSource(source.Put());
        mPreview->Attach(host, source.Get(), GetHandle());
    }
    LoadControlsFromModel();
    if (mPreview)
        mPreview->PlaceAtControl(0, kPreviewArea);
}

// The host's virtual channels whose channel object flags events, except the module's own channels: its
// loops (titled "Tarvik") and the untitled ones it keeps beside them, which hold no QRS events.
void TarvikSetupDialog::CollectEventChannels() {
    // Starts from an empty map, so a second call does not add channels twice. If a service is
    // missing the map stays empty, which disables the ECG choice.
    mEventChannels.clear();
    IDocumentData* data = mDocument.DocumentData();
    const auto channels = QueryInterfacePtr<IVirtualChannelService>(data, IID_IVirtualChannelService);
    const auto lookup = QueryInterfacePtr<IChannelLookup>(data, IID_IChannelLookup);
    ComPtr<IEnumChannelNames> names;
    if (!channels || !lookup || channels->EnumChannelNames(kAllVirtualChannels, names.Put()) != S_OK ||
        !names)
        return;
    ForEachChannelName(*names.Get(), [&](BSTR name) {
        if (VChanData::IsOwnChannel(std::u16string_view(name, SysStringLen(name))))
            return;
        VirtualChannelRef ref{0x80000000u, 0xC0000000u};
        ComPtr<IUnknown> object;
        if (FAILED(channels->FindChannel(name, &ref)) ||
            lookup->GetChannel(static_cast<LONG>(ref.channel), kChannelObject, object.Put()) != S_OK)
            return;
        // A channel object without the flag interface, or with a flag of 0, has no events to offer
        // and is skipped.
        const auto flag = QueryInterfacePtr<IChannelEventFlag>(object.Get(), IID_IChannelEventFlag);
        WORD events = 0;
        if (!flag || FAILED(flag->GetEventFlag(&events)) || events == 0)
            return;
        BSTR title = nullptr;
        if (SUCCEEDED(channels->GetChannelTitle(name, &title))) {
            const std::u16string text(title, SysStringLen(title));
            // The title is the key and the channel's internal name the value: the list shows
            // titles, while the model needs the name.
            if (!SameTextIgnoringCase(text, u"Tarvik"))
                mEventChannels.emplace(text, std::u16string(name, SysStringLen(name)));
        }
        // Reached with or without a title, as SysFreeString accepts null.
        SysFreeString(title);
    });
}

// Channels not chosen yet are proposed by their titles and units, as the host's command line chooses
// them.
void TarvikSetupDialog::EnsureSourceChannels() {
    ProposeUnsetSetupChannels(mDocument, mModel);
}

void TarvikSetupDialog::LoadControlsFromModel() {
    // Has to come first: the unit label and both channel lists below show the channels it
    // proposes.
    EnsureSourceChannels();
    mUnitLabel->SetText(PressureUnitText().c_str());
    mPressure->SetSelIndex(static_cast<int>(GetModelParam<ModelParam::PressureChannel>(mModel)));
    mVolume->SetSelIndex(static_cast<int>(GetModelParam<ModelParam::VolumeChannel>(mModel)));
    const std::int32_t region = GetModelParam<ModelParam::AnalysisRegion>(mModel);
    mWholeChannel->SetCheck(region == kWholeChannel ? BST_CHECKED : BST_UNCHECKED);
    mSelection->SetCheck(region == kSelectionRegion ? BST_CHECKED : BST_UNCHECKED);
    // The prefix is already in the model at this point, and ShowMinPeriod scales by it, so list
    // and number agree.
    mPeriodUnit->SetSelIndex(GetModelParam<ModelParam::PeakPeriodPrefix>(mModel) == kMilli ? 0 : 1);
    ShowMinPeakHeight(GetModelParam<ModelParam::PeakMinHeight>(mModel));
    ShowMinPeriod(GetModelParam<ModelParam::PeakMinPeriod>(mModel));
    const bool fromEcg = GetModelParam<ModelParam::EndDiastoleSource>(mModel) == kFromEcg;
    mFromPressure->SetCheck(fromEcg ? BST_UNCHECKED : BST_CHECKED);
    mFromEcg->SetCheck(fromEcg ? BST_CHECKED : BST_UNCHECKED);
    EnableDetectionControls(fromEcg);
    // The first entry is the starting choice; a stored source found below replaces it.
    if (mQrsChannel->GetCount() > 0)
        mQrsChannel->SetSelIndex(0);
    const Ovo::String source = GetModelParam<ModelParam::EcgEventSource>(mModel).first;
    // The model stores the channel's internal name, but the list holds titles, so the host is
    // asked for the title. If it has none, the first entry stays selected.
    if (!source.IsEmpty()) {
        const auto channels =
            QueryInterfacePtr<IVirtualChannelService>(mDocument.DocumentData(), IID_IVirtualChannelService);
        BSTR name = source.AllocBSTR();
        BSTR title = nullptr;
        if (channels && SUCCEEDED(channels->GetChannelTitle(name, &title)) && SysStringLen(title) != 0)
            mQrsChannel->SetSelString(std::u16string(title, SysStringLen(title)).c_str(), -1);
        SysFreeString(title);
        SysFreeString(name);
    }
    // Comes after EnableDetectionControls, which leaves the radio buttons alone; the ECG choice is
    // open only when there is an event channel to pick.
    mFromEcg->EnableWindow(!mEventChannels.empty());
}

void TarvikSetupDialog::ApplyControlsToModel() {
    SetModelParam<ModelParam::PressureChannel>(mModel, static_cast<std::uint32_t>(mPressure->GetSelIndex()));
    SetModelParam<ModelParam::VolumeChannel>(mModel, static_cast<std::uint32_t>(mVolume->GetSelIndex()));
    const bool selection = mSelection->GetCheck() == BST_CHECKED;
    SetModelParam<ModelParam::AnalysisRegion>(mModel, selection ? kSelectionRegion : kWholeChannel);
    // Choosing a selection turns online analysis off. Going back to the whole channel does not
    // turn it on again.
    if (selection)
        SetModelParam<ModelParam::OnlineAnalysis>(mModel, false);
    // These defaults span everything from the beginning to an open end. They stay in force for the
    // whole channel, and also when the host has no selection or fails to report it.
    WordPair start{0, 0}, end{kOpenEnd, kOpenEnd};
    HostTickPosition a{INT32_MAX, INT32_MAX}, b{INT32_MAX, INT32_MAX};
    if (IDocumentSelection* host = mDocument.HostSelection();
        selection && host != nullptr && SUCCEEDED(host->GetSelection(0, &a, &b))) {
        // The pairs hold the tick first and the record second.
        start = WordPair{static_cast<std::uint32_t>(a.tick), static_cast<std::uint32_t>(a.record)};
        end = WordPair{static_cast<std::uint32_t>(b.tick), static_cast<std::uint32_t>(b.record)};
    }
    SetModelParam<ModelParam::AnalysisStart>(mModel, start);
    SetModelParam<ModelParam::AnalysisEnd>(mModel, end);
    double value = 0.0;
    // A number that does not parse or is out of range leaves the model's last value in place;
    // refusing it is left to CanClose.
    if (ParseMinPeakHeight(value) == 0)
        SetModelParam<ModelParam::PeakMinHeight>(mModel, value);
    // The period is parsed with the prefix held in the model, which PeriodUnitChanged has already
    // matched to the list, so writing the prefix afterwards does not alter its meaning.
    if (ParseMinPeriod(value) == 0)
        SetModelParam<ModelParam::PeakMinPeriod>(mModel, value);
    SetModelParam<ModelParam::PeakPeriodPrefix>(mModel, mPeriodUnit->GetSelIndex() == 0 ? kMilli : kUnity);
    const bool ecg = mFromEcg->GetCheck() == BST_CHECKED;
    SetModelParam<ModelParam::EndDiastoleSource>(mModel, ecg ? kFromEcg : 0);
    // With the pressure signal as source, the stored event channel is left alone, so the model
    // still has it if the user switches back.
    if (ecg) {
        // The selected title names the channel; OK refuses a title that names none or several.
        const auto found = mEventChannels.find(QrsTitle());
        if (found != mEventChannels.end()) {
            SetModelParam<ModelParam::EcgEventSource>(
                mModel, StringPair{Ovo::String(found->second.c_str()), Ovo::String()});
        } else {
            // A title that finds no channel returns the model to the pressure signal, though the
            // ECG button stays checked. CanClose checks the button and the title, not this value.
            SetModelParam<ModelParam::EndDiastoleSource>(mModel, 0);
            SetModelParam<ModelParam::EcgEventSource>(mModel, StringPair{});
        }
    }
    // Refreshed last, once all parameters are written, so the preview does not draw a half-changed
    // set.
    if (mPreview)
        mPreview->Refresh();
}

// The whole title selected in the QRS list, however long; empty without a selection.
std::u16string TarvikSetupDialog::QrsTitle() {
    std::u16string title;
    if (const int selected = mQrsChannel->GetSelIndex(); selected >= 0) {
        // One extra character makes room for the terminator: a title of 5 characters gets a buffer
        // of 6 and is trimmed to the 5 copied. The list reports errors as negative numbers, which
        // max turns into an empty title.
        title.assign(static_cast<std::size_t>(std::max(mQrsChannel->GetStringLen(selected), 0)) + 1, u'\0');
        title.resize(static_cast<std::size_t>(std::max(mQrsChannel->GetString(title.data(), selected), 0)));
    }
    return title;
}

Ovo::Unit TarvikSetupDialog::PressureUnit() {
    // Goes by the channel in the model, not the one selected in the list; PressureChannelChanged
    // depends on this to get the old and then the new unit.
    return GetChannelUnit(mDocument,
                          static_cast<std::int32_t>(GetModelParam<ModelParam::PressureChannel>(mModel)));
}

double TarvikSetupDialog::MaxPeakHeight() {
    // For a channel in kPa the limit becomes about 133.3.
    return ConvertBetweenUnits(kMaxPeakHeight, Ovo::Unit(L"mmHg"), PressureUnit());
}

// The height is the one the detector compares with the channel's samples: in the channel's unit.
int TarvikSetupDialog::ParseMinPeakHeight(double& value) {
    // Returns 0 for a usable number, 1 for text that is no number and 2 for one out of range. The
    // caller's value is untouched in case 1 but set in case 2, so the result has to be tested
    // before the value is used.
    double number = 0.0;
    if (!mMinPeakHeight->IsWindow() || !ReadLeadingNumber(mMinPeakHeight->GetText(), number))
        return 1;
    value = number;
    // The smallest height lies just above zero, so 0 and negative numbers give 2.
    return value >= kMinPeakHeight && value <= MaxPeakHeight() ? 0 : 2;
}

int TarvikSetupDialog::ParseMinPeriod(double& value) {
    // Same result codes as for the peak height. The value is handed out in seconds: "250" gives
    // 0.25 under milliseconds and 250 under seconds.
    double number = 0.0;
    if (!mMinPeriod->IsWindow() || !ReadLeadingNumber(mMinPeriod->GetText(), number))
        return 1;
    value = GetModelParam<ModelParam::PeakPeriodPrefix>(mModel) == kMilli ? number / 1000.0 : number;
    // The limits apply to seconds, so 20000 typed as milliseconds is 20 and passes. Unlike the
    // height, 0 is allowed.
    return value >= 0.0 && value <= kMaxPeriod ? 0 : 2;
}

void TarvikSetupDialog::ShowMinPeakHeight(double value) {
    // Setting the text raises the edit's change notice, which PeakHeightChanged ignores while the
    // flag is set. The previous state is put back, so nested calls keep the outer guard.
    const bool outer = mUpdating;
    mUpdating = true;
    mMinPeakHeight->SetText(Wide(FormatDoubleForDisplay(value)).c_str());
    mUpdating = outer;
}

void TarvikSetupDialog::ShowMinPeriod(double value) {
    const bool outer = mUpdating;
    mUpdating = true;
    // The reverse of ParseMinPeriod: 0.25 seconds is shown as 250 under milliseconds.
    const double factor = GetModelParam<ModelParam::PeakPeriodPrefix>(mModel) == kMilli ? 1000.0 : 1.0;
    mMinPeriod->SetText(Wide(FormatDoubleForDisplay(value * factor)).c_str());
    mUpdating = outer;
}

void TarvikSetupDialog::EnableDetectionControls(bool fromEcg) {
    // The two groups exclude each other: the QRS list belongs to the ECG, the height and period
    // fields to the pressure signal.
    mQrsChannel->EnableWindow(fromEcg);
    mQrsLabel->EnableWindow(fromEcg);
    for (OWL::TWindow* control : std::initializer_list<OWL::TWindow*>{
             mMinPeakHeight, mMinPeriod, mUnitLabel, mPeakHeightLabel, mPeriodLabel, mPeriodUnit})
        control->EnableWindow(!fromEcg);
}

Ovo::String TarvikSetupDialog::PressureUnitText() {
    return Ovo::String(PressureUnit().Text());
}

// The same physical peak height is shown in the new channel's unit, where one converts to the other.
void TarvikSetupDialog::PressureChannelChanged() {
    double value = 0.0;
    // The text has to be parsed, and the old unit fetched, before the model takes the new channel,
    // because both follow the model. From mmHg to kPa, 750 becomes about 100.
    const bool parsed = ParseMinPeakHeight(value) == 0;
    const Ovo::Unit before = PressureUnit();
    SetModelParam<ModelParam::PressureChannel>(mModel, static_cast<std::uint32_t>(mPressure->GetSelIndex()));
    mUnitLabel->SetText(PressureUnitText().c_str());
    // Text that could not be used is left as typed for the user to correct.
    if (parsed)
        ShowMinPeakHeight(ConvertBetweenUnits(value, before, PressureUnit()));
    if (mPreview)
        mPreview->Refresh();
}

// The preview's volume lane shows the channel chosen, as the analysis would read it.
void TarvikSetupDialog::VolumeChannelChanged() {
    // The model must have the new channel before the reload, which would otherwise put the old one
    // back into the list.
    SetModelParam<ModelParam::VolumeChannel>(mModel, static_cast<std::uint32_t>(mVolume->GetSelIndex()));
    LoadControlsFromModel();
    if (mPreview)
        mPreview->Refresh();
}

void TarvikSetupDialog::PeriodUnitChanged() {
    double value = 0.0;
    // Parsed under the old prefix, the number becomes seconds and is then shown under the new one:
    // "250" in ms turns into "0.25" in s. Parsing after the change would read 250 seconds.
    const bool parsed = ParseMinPeriod(value) == 0;
    SetModelParam<ModelParam::PeakPeriodPrefix>(mModel, mPeriodUnit->GetSelIndex() == 0 ? kMilli : kUnity);
    if (parsed)
        ShowMinPeriod(value);
}

void TarvikSetupDialog::DetectFromPressure() {
    // ApplyControlsToModel takes the source from the ECG button alone, so that button has to be
    // unchecked before the call.
    mFromEcg->Uncheck();
    EnableDetectionControls(false);
    ApplyControlsToModel();
}

void TarvikSetupDialog::DetectFromEcg() {
    mFromPressure->Uncheck();
    // Opens the QRS list before applying, since the source now depends on the title selected
    // there.
    EnableDetectionControls(true);
    ApplyControlsToModel();
}

// The mark beside the unit while the text does not read as a number or lies out of range.
void TarvikSetupDialog::PeakHeightChanged() {
    if (mUpdating)
        return;
    double value = 0.0;
    // The cases follow the parser's result codes: 0 removes the mark, 1 reports text that is no
    // number, and the rest explain the range.
    switch (ParseMinPeakHeight(value)) {
    case 0:
        mUnitLabel->SetError(Ovo::String(), Ovo::String(), false);
        break;
    case 1:
        mUnitLabel->SetError(LoadModuleString(kNotANumberTitle), LoadModuleString(kNotANumberText), true);
        break;
    default: {
        Ovo::OFormatStringStream text(LoadModuleString(kPeakOutOfRangeText));
        // The arguments fill the resource text in this order: least height, greatest height, unit.
        // The greatest is worked out anew because it depends on the pressure channel.
        text << FormatDoubleForDisplay(kMinPeakHeight) << FormatDoubleForDisplay(MaxPeakHeight())
             << PressureUnitText();
        mUnitLabel->SetError(LoadModuleString(kPeakOutOfRangeTitle), text.str(), true);
    }
    }
}

// The mark beside the period's unit while the text does not read as a number or lies out of range.
void TarvikSetupDialog::PeriodChanged() {
    // Numbers written by ShowMinPeriod are not typing and do not touch the mark.
    if (mUpdating)
        return;
    double value = 0.0;
    switch (ParseMinPeriod(value)) {
    case 0:
        mPeriodError->SetError(Ovo::String(), Ovo::String(), false);
        break;
    case 1:
        mPeriodError->SetError(LoadModuleString(kPeriodNotANumberTitle),
                               LoadModuleString(kPeriodNotANumberText), true);
        break;
    default: {
        Ovo::OFormatStringStream text(LoadModuleString(kPeriodOutOfRangeText));
        text << 0.0 * 1000.0;
        text.EndArgument();
        text << kMaxPeriod;
        text.EndArgument();
        mPeriodError->SetError(LoadModuleString(kPeriodOutOfRangeTitle), text.str(), true);
    }
    }
}

void TarvikSetupDialog::Help() {
    if (IHostApplication* application = GetHostApplication())
        application->ShowHelp(u"PV_settings", u"TarvikHelp");
}

void TarvikSetupDialog::PeakHeightLeft() {
    double value = 0.0;
    // A usable number is rewritten in the display format and then applied together with all the
    // other controls. Anything else stays in the field, and the model keeps its earlier value.
    if (!mUpdating && ParseMinPeakHeight(value) == 0) {
        ShowMinPeakHeight(value);
        ApplyControlsToModel();
    }
}

void TarvikSetupDialog::PeriodLeft() {
    double value = 0.0;
    // Handled like the peak height; the value passes through seconds, so it returns to the field
    // in the unit selected.
    if (!mUpdating && ParseMinPeriod(value) == 0) {
        ShowMinPeriod(value);
        ApplyControlsToModel();
    }
}

// Numbers that do not parse or lie out of range keep the dialog open with the settings warning; so do
// the same channel twice and a channel that depends on the analysis itself, with their messages.
bool TarvikSetupDialog::CanClose() {
    if (!TDialog::CanClose())
        return false;
    double value = 0.0;
    // Both numbers are checked even when the ECG is the source and their fields are disabled.
    if (ParseMinPeakHeight(value) != 0 || ParseMinPeriod(value) != 0) {
        OvoControls::DialogSettingsWarningDlg warning(this);
        warning.Execute();
        return false;
    }
    const int pressure = mPressure->GetSelIndex(), volume = mVolume->GetSelIndex();
    // A recording of one channel leaves the volume list without a choice: nothing could be analysed.
    if (pressure < 0 || volume < 0)
        return RefuseWith(LoadModuleString(kNoSourceChannel));
    if (pressure == volume)
        return RefuseWith(LoadModuleString(175));
    // Either channel carrying this flag is enough to refuse the choice.
    constexpr std::uint32_t kChannelKind = 0xC0000000;
    if (mDocument.IsChannelFlaggedAtPosition(static_cast<std::uint32_t>(pressure), kChannelKind) ||
        mDocument.IsChannelFlaggedAtPosition(static_cast<std::uint32_t>(volume), kChannelKind))
        return RefuseWith(LoadModuleString(177));
    // A QRS title must name exactly one event channel: the analysis would otherwise fall back to the
    // pressure signal, or take one of several channels, without the user knowing.
    if (mFromEcg->GetCheck() == BST_CHECKED) {
        const std::u16string title = QrsTitle();
        // Counts the channels behind the title: none and several are both refused, each with its
        // own message that includes the title.
        const std::size_t named = mEventChannels.count(title);
        if (named != 1) {
            Ovo::OFormatStringStream text(LoadModuleString(named == 0 ? kNoQrsChannel : kSameQrsTitle));
            text << Ovo::String(title.c_str());
            return RefuseWith(text.str());
        }
    }
    // Reached only after all checks have passed, so the final write covers a complete and usable
    // choice.
    ApplyControlsToModel();
    return true;
}

// Returns false in every case, so that CanClose can show the message and refuse in a single
// statement.
bool TarvikSetupDialog::RefuseWith(const Ovo::String& text) {
    MessageBoxW(GetHandle(), text.c_str(), LoadModuleString(174).c_str(), MB_ICONERROR | MB_OK);
    return false;
}

// Returns the result of the dialog. The model is written while the dialog is open, not only on OK,
// so after Cancel it can hold changes: pass a working model that can be dropped.
int RunSetupDialog(HWND parent, TarvikDocument& document, const ModelPtr& workingModel) {
    TarvikSetupDialog dialog(parent, document, workingModel);
    return dialog.Execute();
}

} // namespace Tarvik
