#pragma once
// What the step dialogs, the set-up dialog and the calibration views ask of a
// document about its channels: their titles, the units of the workflow's
// pressure and volume channels, whether the user's selection on a channel lies
// in one record, and the two questions asked before a volume calibration is
// applied. Channels are numbered from 0; texts shown number them from 1.
//
// The document's host data answer (its data interface, and from it the
// channels' titles and selections and the channel objects); a query the host
// cannot answer gives the empty result: no titles, the empty unit, no
// selection, nothing to question.

#include <cstdint>
#include <string>
#include <vector>

#include "core/Unit.h"
#include "workflow/ModelDocument.h"

namespace Tarvik {

// Cleared, then the title of every channel of the host document, channel 0
// first; a channel whose title cannot be read has an empty one, so that an
// index is a channel number.
void GetChannelTitles(ModelDocument& document, std::vector<std::u16string>& titles);

// The channel's unit in the record where the analysed region starts; the
// empty unit when the host has none there.
Ovo::Unit GetChannelUnit(ModelDocument& document, std::int32_t channel);
// GetChannelUnit of the set-up model's pressure channel (PressureChannel) and
// volume channel (VolumeChannel, the conductance channel of small mammals); the
// empty unit while the set-up model or its channel is missing.
Ovo::Unit GetPressureChannelUnit(ModelDocument& document);
Ovo::Unit GetVolumeChannelUnit(ModelDocument& document);

// The unit the channel's numbers were recorded in: the raw unit of its conversion, whatever unit a
// calibration shows it in; the unit it shows when the host gives no conversion; the empty unit
// without either. A calibration is made from the recorded numbers: its steps take them in this unit.
Ovo::Unit GetRecordedUnit(ModelDocument& document, std::int32_t channel);
// GetRecordedUnit of the set-up model's pressure and volume channel; the empty unit without one.
Ovo::Unit GetPressureRecordedUnit(ModelDocument& document);
Ovo::Unit GetVolumeRecordedUnit(ModelDocument& document);

// The factor from the channel's recorded numbers to its raw unit without prefix: the prefix of the
// raw unit of its conversion (10^-6 for a channel recorded in µL); 1 when the host gives none.
double RawUnitFactor(ModelDocument& document, std::int32_t channel);

// True when the host reports a selection on the channel, in one record or more.
bool HasSelection(ModelDocument& document, std::int32_t channel);
// True when the host reports a selection on the channel that starts and ends
// in the same record.
bool SelectionIsWithinOneRecord(ModelDocument& document, std::int32_t channel);

// Asked before a volume calibration is applied; each returns true when the
// caller must stop. The caller runs the compatibility check first.
//
// When the records of the volume channel carry different unit objects
// (records without one do not count), asks whether the calibration may unify
// them (Yes / No, string 169, caption 174); true unless the user says Yes.
bool ConfirmUnifyChannelUnits(ModelDocument& document);
// When the channel calculation on the volume channel does not let a volume
// calibration convert its unit, says so (string 176, caption 174) and
// returns true.
bool CheckVolumeCalibrationCompatible(ModelDocument& document);
// Whether a volume calibration may be switched on: always while the guided workflow is in use (its
// steps answer for themselves); otherwise unless CheckVolumeCalibrationCompatible or
// ConfirmUnifyChannelUnits stops it (after their messages).
bool IsVolumeCalibrationApplicable(ModelDocument& document);

// The channels the set-up proposes while none is chosen, chosen as the host's command line chooses
// them: for each role the one channel whose title names it ("pressure" or "LVP"; "volume" or "LVV", in
// any case), of several such the one whose recorded unit fits the role too, else the one channel whose
// recorded unit fits (mmHg, kPa, cmH2O, mbar, Torr; µL, mL, nL, L, RVU). -1 for a role no one channel
// fits, and for both when they would be the same channel.
struct ProposedChannels {
    std::int32_t pressure = -1;
    std::int32_t volume = -1;
};
ProposedChannels ProposeSourceChannels(ModelDocument& document);
// The set-up's channels not chosen yet (WorkflowSetup::kNoChannel) proposed: as ProposeSourceChannels
// finds them, where the other role does not take the channel; else channel 0, or 1 where the other
// role takes 0. Channels chosen stay as they are.
void ProposeUnsetChannels(ModelDocument& document, std::uint32_t& pressure, std::uint32_t& volume);
// ProposeUnsetChannels on the set-up model's channels. A pressure channel proposed so takes the
// minimum peak height, which is in mmHg while no pressure channel is chosen, in its own unit (rounded
// to two significant digits); a unit that is not a pressure takes the number as it is.
void ProposeUnsetSetupChannels(ModelDocument& document, const ModelPtr& setup);

// Units by what they measure, from the base text: "L" or "l" a volume; "mmHg", "Pa", "cmH2O" or
// "bar" a pressure. Neither for any other (conductance, relative units, volts, none).
bool IsVolumeUnit(const Ovo::Unit& unit);
bool IsPressureUnit(const Ovo::Unit& unit);

// The pascals of one of a pressure unit: mmHg, Torr, cmH2O, mbar, bar, and Pa with an SI prefix
// (kPa 1000); 0 for any other unit.
double PascalsPerUnit(const Ovo::Unit& unit);
// A value in one unit expressed in another: by PascalsPerUnit where both are pressures, by their SI
// prefixes where both have one base (mV to V); the same number where neither holds.
double ConvertBetweenUnits(double value, const Ovo::Unit& from, const Ovo::Unit& to);

} // namespace Tarvik
