/*
 * Answers questions about the host document's channels and proposes which of them carry pressure
 * and volume. Role queries first find the channel in the set-up model and then ask the host data
 * about it. Proposals compare lower-case titles and recorded units with word lists, fall back to
 * channels 0 and 1, and write the result into the set-up model. The questions asked before a
 * volume calibration return true to stop the caller, whereas IsVolumeCalibrationApplicable turns
 * that round and returns true to go on.
 */
#include "workflow/ChannelQueries.h"

#include <algorithm>
#include <cmath>

#include "core/OFormatStringStream.h"
#include "module/ModalOwner.h"
#include "module/ModuleInstance.h"
#include "module/ModuleVersion.h"
#include "platform/user/msgbox_api.h"
#include "platform/vantrel/IDocumentChannels.h"
#include "workflow/ModelParamAccess.h"
#include "workflow/WorkflowSetup.h"

namespace Tarvik {

namespace {

constexpr UINT kCaption = 174;
constexpr UINT kUnifyUnitsQuestion = 169;
constexpr UINT kIncompatibleCalculation = 176;

ComPtr<IDocumentChannels> Channels(ModelDocument& document) {
    return QueryInterfacePtr<IDocumentChannels>(document.DocumentData(), IID_IDocumentChannels);
}

// The set-up model's channel of a role (1 pressure, 2 volume); false without one.
template <ModelParam Role> bool RoleChannel(ModelDocument& document, std::int32_t& channel) {
    const ModelPtr setup = document.FindModel();
    if (!setup)
        return false;
    // The value is compared with kNoChannel while still unsigned; the cast to a signed channel
    // number comes after that test.
    const std::uint32_t value = GetModelParam<Role>(setup);
    if (value == WorkflowSetup::kNoChannel)
        return false;
    channel = static_cast<std::int32_t>(value);
    return true;
}

// The unit `of` gives for the set-up model's channel of a role; the empty unit without one.
template <ModelParam Role>
Ovo::Unit RoleUnit(ModelDocument& document, Ovo::Unit (*of)(ModelDocument&, std::int32_t)) {
    std::int32_t channel = 0;
    return RoleChannel<Role>(document, channel) ? of(document, channel) : Ovo::Unit();
}

// Text id with %1 = the channel's number as the user counts.
Ovo::String ChannelText(UINT id, std::int32_t channel) {
    Ovo::OFormatStringStream text(LoadModuleString(id));
    text << channel + 1;
    text.EndArgument();
    return text.str();
}

int Ask(const Ovo::String& text, UINT style) {
    return MessageBoxW(GetModalOwnerWindow(), text.c_str(), LoadModuleString(kCaption).c_str(), style);
}

// The object's identity: its IUnknown.
ComPtr<IUnknown> Identity(IUnknown* object) {
    // COM promises the same IUnknown pointer each time one object is asked for it, while pointers
    // to its other interfaces may differ. This makes the result fit for comparing objects.
    return QueryInterfacePtr<IUnknown>(object, IID_IUnknown);
}

} // namespace

void GetChannelTitles(ModelDocument& document, std::vector<std::u16string>& titles) {
    titles.clear();
    const auto channels = Channels(document);
    LONG count = 0;
    if (!channels || FAILED(channels->GetChannelCount(&count)))
        return;
    for (LONG c = 0; c < count; ++c) {
        Ovo::String title;
        if (FAILED(channels->GetChannelTitle(c, Ovo::OvoStringOutParam(title))))
            title.Clear();
        titles.push_back(title.ToU16String());
    }
}

Ovo::Unit GetChannelUnit(ModelDocument& document, std::int32_t channel) {
    ModelDocument::Position start, end;
    bool whole = false;
    document.AnalysisRange(start, end, whole);
    // A region that starts past the recording's last record has no record to ask: the channel's unit
    // in any record is taken then.
    IDocumentData* data = document.DocumentData();
    LONG records = 0;
    // Records count from 0, so with 3 records a start.record of 3 is already past the end. If the
    // count cannot be read, past stays false and the start record is asked as it is.
    const bool past = data != nullptr && data->GetRecordCount(&records) == S_OK && start.record >= records;
    Ovo::Unit unit;
    if (!GetChannelUnitText(data, channel, past ? kDataAnyRecord : start.record, unit))
        return Ovo::Unit();
    return unit;
}

Ovo::Unit GetPressureChannelUnit(ModelDocument& document) {
    return RoleUnit<ModelParam::PressureChannel>(document, GetChannelUnit);
}

Ovo::Unit GetVolumeChannelUnit(ModelDocument& document) {
    return RoleUnit<ModelParam::VolumeChannel>(document, GetChannelUnit);
}

Ovo::Unit GetRecordedUnit(ModelDocument& document, std::int32_t channel) {
    ComPtr<IUnknown> object;
    IDocumentData* data = document.DocumentData();
    Ovo::Unit unit;
    if (data == nullptr ||
        data->GetChannelUnit(channel, kDataAnyRecord, kDataUnitFlags, object.Put()) != S_OK || !object)
        return unit;
    if (const auto conversion = object.Query<IUnitConversion>(IID_IUnitConversion)) {
        UnitRawInfo raw;
        raw.flags = 0;
        ComPtr<IAutoOvoString> name;
        // The scaled side is not wanted, so null is passed for it. The raw side does not change
        // when a calibration shows the channel in another unit.
        if (SUCCEEDED(conversion->GetConversionInfo(&raw, name.Put(), nullptr, nullptr))) {
            unit.base = Ovo::String(name.Get()).ToWString();
            unit.SetPrefixCode(raw.prefixCode);
            return unit;
        }
    }
    // An object whose conversion refuses its information also ends here, as does one that is no
    // conversion. The check on the result keeps a half-filled unit from being returned.
    return Ovo::UnitNameToUnit(object.Query<IUnitName>(IID_IUnitName).Get(), unit) ? unit : Ovo::Unit();
}

Ovo::Unit GetPressureRecordedUnit(ModelDocument& document) {
    return RoleUnit<ModelParam::PressureChannel>(document, GetRecordedUnit);
}

Ovo::Unit GetVolumeRecordedUnit(ModelDocument& document) {
    return RoleUnit<ModelParam::VolumeChannel>(document, GetRecordedUnit);
}

double RawUnitFactor(ModelDocument& document, std::int32_t channel) {
    return Ovo::SiPrefixScale(GetRecordedUnit(document, channel).prefix);
}

bool HasSelection(ModelDocument& document, std::int32_t channel) {
    const auto channels = Channels(document);
    SHORT selected = 0;
    return channels && SUCCEEDED(channels->HasSelection(channel, &selected)) && selected != 0;
}

bool SelectionIsWithinOneRecord(ModelDocument& document, std::int32_t channel) {
    const auto channels = Channels(document);
    SHORT selected = 0;
    if (!channels || FAILED(channels->HasSelection(channel, &selected)) || selected == 0)
        return false;
    LONG startRecord = INT32_MAX, startTick = INT32_MAX, endRecord = INT32_MAX, endTick = INT32_MAX;
    // Only ends the host gave count: two untouched ends would look like one record.
    return channels->GetSelection(channel, &startRecord, &startTick, &endRecord, &endTick) == S_OK &&
           startRecord == endRecord;
}

bool ConfirmUnifyChannelUnits(ModelDocument& document) {
    std::int32_t channel = 0;
    IDocumentData* data = document.DocumentData();
    LONG records = 0;
    // Without a volume channel, host data or a record count there is nothing to compare, so the
    // caller may go on without a question.
    if (!RoleChannel<ModelParam::VolumeChannel>(document, channel) || data == nullptr ||
        FAILED(data->GetRecordCount(&records)))
        return false;
    ComPtr<IUnknown> first;
    bool consistent = true;
    // Each record is compared with the first unit object found, and the loop stops at the first
    // difference. For records carrying A, none, A, B, the second is skipped and the fourth leads
    // to the question. A document without records counts as consistent.
    for (LONG r = 0; r < records && consistent; ++r) {
        ComPtr<IUnknown> unit;
        if (data->GetChannelUnit(channel, r, kDataUnitFlags, unit.Put()) != S_OK || !unit)
            continue;
        ComPtr<IUnknown> identity = Identity(unit.Get());
        if (!first)
            first = identity;
        else
            consistent = identity.Get() == first.Get();
    }
    if (consistent)
        return false;
    // Anything but Yes stops the caller, including the 0 that MessageBoxW returns when it cannot
    // show the box.
    return Ask(ChannelText(kUnifyUnitsQuestion, channel), MB_YESNO | MB_ICONQUESTION) != IDYES;
}

bool CheckVolumeCalibrationCompatible(ModelDocument& document) {
    std::int32_t channel = 0;
    if (!RoleChannel<ModelParam::VolumeChannel>(document, channel) ||
        IsChannelCalcCompatibleWithVolumeCalibration(document.DocumentData(), channel))
        return false;
    Ask(ChannelText(kIncompatibleCalculation, channel), MB_OK | MB_ICONERROR);
    return true;
}

bool IsVolumeCalibrationApplicable(ModelDocument& document) {
    const ModelPtr setup = document.FindModel();
    if (setup && GetModelParam<ModelParam::WorkflowInUse>(setup))
        return true;
    // The order matters: an incompatible calculation ends the expression, so the user sees its
    // error and is not then asked about unifying units as well.
    return !CheckVolumeCalibrationCompatible(document) && !ConfirmUnifyChannelUnits(document);
}

namespace {

struct ChannelRoleWords {
    std::vector<std::wstring> titles; // words of a title, lower case
    std::vector<std::wstring> units;  // unit texts, lower case
};

// Lowers A to Z alone, independent of the locale. Other characters pass unchanged, which is why
// the volume units list both the micro sign and the Greek mu.
std::wstring LowerAsciiRoleText(std::wstring text) {
    for (wchar_t& c : text)
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
    return text;
}

// Returns the one channel that fits the role, or -1. Titles "pressure 1" and "lvp" with units "mv"
// and "mmhg" give two title matches, and the unit decides for channel 1. If both units were
// "mmhg", the result would be -1. The units vector must be as long as the titles vector, since one
// index serves both.
std::int32_t ProposeRoleChannel(const std::vector<std::wstring>& titles,
                                const std::vector<std::wstring>& units, const ChannelRoleWords& role) {
    std::vector<std::int32_t> byTitle, byUnit;
    for (std::size_t c = 0; c < titles.size(); ++c) {
        const auto channel = static_cast<std::int32_t>(c);
        // A word may stand anywhere in the title, so "lv pressure" matches; a unit below has to
        // match as a whole text, so "mmhg/s" does not.
        if (std::any_of(role.titles.begin(), role.titles.end(),
                        [&](const std::wstring& word) { return titles[c].find(word) != std::wstring::npos; }))
            byTitle.push_back(channel);
        if (!units[c].empty() &&
            std::find(role.units.begin(), role.units.end(), units[c]) != role.units.end())
            byUnit.push_back(channel);
    }
    if (byTitle.size() > 1) {
        std::vector<std::int32_t> both;
        for (const std::int32_t channel : byTitle)
            if (std::find(byUnit.begin(), byUnit.end(), channel) != byUnit.end())
                both.push_back(channel);
        if (both.size() == 1)
            return both.front();
    }
    // Units decide here only when no title matched. A single title match wins even if its unit
    // does not fit, and several undecided title matches give -1 without trying the units alone.
    const std::vector<std::int32_t>& found = byTitle.empty() ? byUnit : byTitle;
    return found.size() == 1 ? found.front() : -1;
}

} // namespace

ProposedChannels ProposeSourceChannels(ModelDocument& document) {
    static const ChannelRoleWords kPressure{
        {L"pressure", L"lvp"}, {L"mmhg", L"mm hg", L"kpa", L"pa", L"cmh2o", L"cm h2o", L"mbar", L"torr"}};
    static const ChannelRoleWords kVolume{{L"volume", L"lvv"},
                                          {L"ul", L"\u00b5l", L"\u03bcl", L"ml", L"nl", L"l", L"rvu"}};
    std::vector<std::u16string> names;
    GetChannelTitles(document, names);
    std::vector<std::wstring> titles, units;
    for (std::size_t c = 0; c < names.size(); ++c) {
        titles.push_back(LowerAsciiRoleText(std::wstring(names[c].begin(), names[c].end())));
        // One unit is added per title, empty or not, so both vectors keep the channel number as
        // their index.
        units.push_back(LowerAsciiRoleText(GetRecordedUnit(document, static_cast<std::int32_t>(c)).Text()));
    }
    ProposedChannels proposed{ProposeRoleChannel(titles, units, kPressure),
                              ProposeRoleChannel(titles, units, kVolume)};
    // A lone channel titled "Pressure Volume" would win both roles, so neither is proposed. Two
    // results of -1 are equal as well, and the reset leaves them at -1.
    if (proposed.pressure == proposed.volume)
        proposed = ProposedChannels{};
    return proposed;
}

void ProposeUnsetChannels(ModelDocument& document, std::uint32_t& pressure, std::uint32_t& volume) {
    constexpr std::uint32_t kNone = WorkflowSetup::kNoChannel;
    if (pressure != kNone && volume != kNone)
        return;
    const ProposedChannels proposed = ProposeSourceChannels(document);
    const auto take = [](std::uint32_t& role, std::int32_t found, std::uint32_t other) {
        if (role == kNone && found >= 0 && static_cast<std::uint32_t>(found) != other)
            role = static_cast<std::uint32_t>(found);
    };
    // Pressure goes first, so the volume proposal is tested against the pressure channel just
    // taken and two unset roles cannot receive the same one.
    take(pressure, proposed.pressure, volume);
    take(volume, proposed.volume, pressure);
    // With nothing found and both roles unset, volume is not 0 here, so pressure becomes 0 and
    // volume then becomes 1. With volume already chosen as 0, pressure becomes 1. A role filled
    // here thus differs from the other.
    if (pressure == kNone)
        pressure = volume == 0u ? 1u : 0u;
    if (volume == kNone)
        volume = pressure == 1u ? 0u : 1u;
}

void ProposeUnsetSetupChannels(ModelDocument& document, const ModelPtr& setup) {
    if (!setup)
        return;
    std::uint32_t pressure = GetModelParam<ModelParam::PressureChannel>(setup);
    std::uint32_t volume = GetModelParam<ModelParam::VolumeChannel>(setup);
    // This must be noted before the proposal, which leaves neither channel unset. It tells a newly
    // proposed pressure channel, whose peak height is still in mmHg, from one chosen earlier,
    // whose height must not be converted again.
    const bool proposePressure = pressure == WorkflowSetup::kNoChannel;
    ProposeUnsetChannels(document, pressure, volume);
    SetModelParam<ModelParam::PressureChannel>(setup, pressure);
    SetModelParam<ModelParam::VolumeChannel>(setup, volume);
    if (!proposePressure)
        return;
    const Ovo::Unit unit = GetChannelUnit(document, static_cast<std::int32_t>(pressure));
    const double height = GetModelParam<ModelParam::PeakMinHeight>(setup);
    const double converted = ConvertBetweenUnits(height, Ovo::Unit(L"mmHg"), unit);
    // An equal number means the unit is mmHg already or is no pressure. The other two tests keep
    // values without a finite logarithm from the rounding below.
    if (converted == height || !(converted > 0.0) || !std::isfinite(converted))
        return;
    // The step is one tenth of the value's leading power of ten, which keeps two significant
    // digits. A height of 30 mmHg on a kPa channel converts to about 3.9997; its logarithm has
    // floor 0, the step is 0.1, and the stored height is 4.0.
    const double step = std::pow(10.0, std::floor(std::log10(converted)) - 1.0);
    SetModelParam<ModelParam::PeakMinHeight>(setup, std::round(converted / step) * step);
}

bool IsVolumeUnit(const Ovo::Unit& unit) {
    return unit.base == L"L" || unit.base == L"l";
}

bool IsPressureUnit(const Ovo::Unit& unit) {
    return unit.base == L"mmHg" || unit.base == L"Pa" || unit.base == L"cmH2O" || unit.base == L"bar";
}

double PascalsPerUnit(const Ovo::Unit& unit) {
    // The conventional millimetre of mercury and centimetre of water; a torr is an atmosphere / 760.
    struct Named {
        const wchar_t* text;
        double pascals;
    };
    static constexpr Named kUnits[] = {{L"mmHg", 133.322387415},
                                       {L"Torr", 101325.0 / 760.0},
                                       {L"cmH2O", 98.0665},
                                       {L"mbar", 100.0},
                                       {L"bar", 1e5}};
    // The whole text, prefix included, is compared, so "mbar" needs a row of its own.
    const std::wstring text = unit.Text();
    for (const Named& named : kUnits)
        if (text == named.text)
            return named.pascals;
    // Pascal is the one unit scaled by its SI prefix, so kPa gives 1000. The 0 for other units
    // marks them as no pressure, and ConvertBetweenUnits tests for it.
    return unit.base == L"Pa" ? Ovo::SiPrefixScale(unit.prefix) : 0.0;
}

double ConvertBetweenUnits(double value, const Ovo::Unit& from, const Ovo::Unit& to) {
    const double fromPascals = PascalsPerUnit(from), toPascals = PascalsPerUnit(to);
    // Going through pascals lets different bases meet: 10 kPa to mmHg is 10 * 1000 / 133.322,
    // about 75.
    if (fromPascals > 0.0 && toPascals > 0.0)
        return value * fromPascals / toPascals;
    // Two units without a base name are not taken as related, even though their empty names are
    // equal. For a shared base, 5 mV to V is 5 * 0.001 / 1, or 0.005.
    if (!from.base.empty() && from.base == to.base)
        return value * Ovo::SiPrefixScale(from.prefix) / Ovo::SiPrefixScale(to.prefix);
    return value;
}

} // namespace Tarvik
