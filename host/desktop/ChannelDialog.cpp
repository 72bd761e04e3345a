/*
 * Edits a channel's name, unit and two-point scale in a modal dialog and gives back only settings
 * that passed its checks. Fill writes the settings into the fields; on OK, Chosen reads them back
 * and either refuses, with the focus on the field at fault, or returns a complete new set.
 * AskForChannelSettings holds the accepted set in a local copy that both callbacks share.
 */
#include "host/desktop/ChannelDialog.h"

#include <cmath>

#include "host/desktop/HostDialogs.h"
#include "platform/user/DialogTemplate.h"
#include "platform/user/msgbox_api.h"
#include "platform/user/user.h"

namespace Vantrel {

namespace {

enum : WORD {
    kName = 101,
    kUnit,
    kRecorded1,
    kShown1,
    kRecorded2,
    kShown2,
    kRecordedUnit,
};

// Control ids by point, so that the loops in Chosen and Fill can use one index for ids and
// settings.
constexpr WORD kRecorded[] = {kRecorded1, kRecorded2};
constexpr WORD kShown[] = {kShown1, kShown2};

// The fields as settings; none, after a message, when one holds what the channel cannot take.
std::optional<ChannelSettings> Chosen(HWND dialog, const ChannelSettings& current) {
    // Gives back none, which makes the OK callback return false.
    const auto refuse = [dialog](const char16_t* why, int field) -> std::optional<ChannelSettings> {
        MessageBoxW(dialog, why, u"Channel Settings", MB_OK | MB_ICONEXCLAMATION);
        SetFocus(GetDlgItem(dialog, field));
        return std::nullopt;
    };
    // Starting from the current settings carries recordedUnit along, which has no field to be read
    // from.
    ChannelSettings chosen = current;
    chosen.name = TextOf(dialog, kName);
    chosen.unit = TextOf(dialog, kUnit);
    // Catches both an empty name and one of spaces only. Spaces around other text are kept.
    if (chosen.name.find_first_not_of(u' ') == std::u16string::npos)
        return refuse(u"The channel needs a name.", kName);
    // A value beyond this in size would carry the samples shown out of a float's range.
    constexpr double kLargest = 1e9;
    // Fails for a field without a number and for a NaN, whose comparison is false.
    const auto usable = [](const std::optional<double>& v) { return v && std::abs(*v) <= kLargest; };
    double recorded[2] = {0.0, 0.0}, shown[2] = {0.0, 0.0};
    for (int i = 0; i < 2; ++i) {
        const std::optional<double> r = NumberIn(dialog, kRecorded[i]), s = NumberIn(dialog, kShown[i]);
        if (!usable(r))
            return refuse(u"A recorded value is a number between -1e9 and 1e9.", kRecorded[i]);
        if (!usable(s))
            return refuse(u"A value shown is a number between -1e9 and 1e9.", kShown[i]);
        recorded[i] = *r;
        shown[i] = *s;
        // What is kept is NumberText's form of the parsed number, not the characters typed.
        chosen.recorded[i] = NumberText(*r);
        chosen.shown[i] = NumberText(*s);
    }
    // Keeps the divisor of the slope below from being zero.
    if (recorded[0] == recorded[1])
        return refuse(u"The two points need two recorded values.", kRecorded2);
    // Recorded 0 and 1 shown as 0 and 100 give a slope of 100. Recorded 0 and 1e-10 shown as 0 and
    // 1 give 1e10, which is refused, as is a flat line, which would show every sample at one
    // value.
    const double slope = (shown[1] - shown[0]) / (recorded[1] - recorded[0]);
    if (shown[0] == shown[1] || !std::isfinite(slope) || std::abs(slope) > kLargest)
        return refuse(
            u"The two points need two values shown, not more than 1e9 apart for each recorded unit.",
            kShown2);
    return chosen;
}

void Fill(HWND dialog, const ChannelSettings& settings) {
    SetDlgItemTextW(dialog, kName, settings.name.c_str());
    SetDlgItemTextW(dialog, kUnit, settings.unit.c_str());
    SetDlgItemTextW(dialog, kRecordedUnit, (u"Recorded (" + settings.recordedUnit + u")").c_str());
    for (int i = 0; i < 2; ++i) {
        SetDlgItemTextW(dialog, kRecorded[i], settings.recorded[i].c_str());
        SetDlgItemTextW(dialog, kShown[i], settings.shown[i].c_str());
    }
}

// The heading over the recorded column starts empty, and Fill writes the channel's recorded unit
// into it. Each static with a mnemonic stands just before the edit its key leads to.
user::DialogTemplate channelTemplate() {
    user::DialogTemplate t = ModalTemplate(u"Channel Settings", 210, 122);
    const DWORD child = WS_CHILD | WS_VISIBLE;
    const DWORD field = child | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
    t.items = {
        {u"Static", u"&Name:", 0xFFFF, child | SS_LEFT, 7, 9, 50, 8},
        {u"Edit", u"", kName, field, 60, 7, 143, 12},
        {u"Static", u"&Unit shown:", 0xFFFF, child | SS_LEFT, 7, 27, 50, 8},
        {u"Edit", u"", kUnit, field, 60, 25, 60, 12},
        {u"Static", u"Scale: the line through two points", 0xFFFF, child | SS_LEFT, 7, 45, 196, 8},
        {u"Static", u"", kRecordedUnit, child | SS_LEFT, 60, 57, 70, 8},
        {u"Static", u"Shown", 0xFFFF, child | SS_LEFT, 135, 57, 60, 8},
        {u"Static", u"Point &1:", 0xFFFF, child | SS_LEFT, 7, 70, 50, 8},
        {u"Edit", u"", kRecorded1, field, 60, 68, 68, 12},
        {u"Edit", u"", kShown1, field, 135, 68, 68, 12},
        {u"Static", u"Point &2:", 0xFFFF, child | SS_LEFT, 7, 86, 50, 8},
        {u"Edit", u"", kRecorded2, field, 60, 84, 68, 12},
        {u"Edit", u"", kShown2, field, 135, 84, 68, 12},
        {u"Button", u"OK", IDOK, child | WS_TABSTOP | BS_DEFPUSHBUTTON, 98, 103, 50, 14},
        {u"Button", u"Cancel", IDCANCEL, child | WS_TABSTOP | BS_PUSHBUTTON, 153, 103, 50, 14},
    };
    return t;
}

} // namespace

std::optional<ChannelSettings> AskForChannelSettings(HWND owner, const ChannelSettings& current) {
    // Lives on this stack frame and is captured by reference, so it must outlast RunDialog.
    ChannelSettings settings = current;
    const DialogActions actions{[&](HWND dialog) { Fill(dialog, settings); },
                                [&](HWND dialog) {
                                    const std::optional<ChannelSettings> chosen = Chosen(dialog, settings);
                                    // A refusal leaves the settings as they were.
                                    if (chosen)
                                        settings = *chosen;
                                    return chosen.has_value();
                                },
                                {}};
    if (!RunDialog(channelTemplate(), owner, actions))
        return std::nullopt;
    return settings;
}

} // namespace Vantrel
