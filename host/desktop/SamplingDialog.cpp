/*
 * Asks for a device in a modal dialog and gives it back as a DeviceSpec. Fill puts a spec into the
 * fields, EnableFields greys the half that the radio buttons rule out, and Chosen reads the other
 * half back and checks it. AskForDevice ties them together as the callbacks of RunDialog and holds
 * the spec they share. The control ids, the order of the list entries and the arrays below must
 * agree, because selections travel as plain indexes.
 */
#include "host/desktop/SamplingDialog.h"

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "host/desktop/HostDialogs.h"
#include "platform/user/DialogTemplate.h"
#include "platform/user/button.h"
#include "platform/user/combobox.h"
#include "platform/user/msgbox_api.h"
#include "platform/user/user.h"
#include "platform/win32/utf.h"

namespace Vantrel {

namespace {

// kCatheter and kReplay stay neighbours because CheckRadioButton takes them as a range of ids.
// Starting at 101 keeps clear of IDOK and IDCANCEL, which the same dialog uses.
enum : WORD {
    kCatheter = 101,
    kReplay,
    kAnimal,
    kRate,
    kNoise,
    kFile,
    kBrowse,
    kSpeed,
};

// The position in the list is cast to DeviceSpec::Animal in Chosen and back in Fill, so the order
// here must be that of the enumeration.
constexpr const char16_t* kAnimals[] = {u"Mouse", u"Rat", u"Large animal"};
// Indexed by the selection of the speed list, whose labels Fill adds in the same order.
constexpr double kSpeeds[] = {1.0, 2.0, 10.0};

// The catheter's fields are enabled with the catheter, the recording's with the replay.
void EnableFields(HWND dialog) {
    // The radio button is the only state: greyed fields keep their text, so switching to the other
    // device and back loses nothing.
    const bool catheter = IsDlgButtonChecked(dialog, kCatheter) == BST_CHECKED;
    for (const int id : {kAnimal, kRate, kNoise})
        EnableWindow(GetDlgItem(dialog, id), catheter);
    for (const int id : {kFile, kBrowse, kSpeed})
        EnableWindow(GetDlgItem(dialog, id), !catheter);
}

void Browse(HWND dialog) {
    // Without a path, the field keeps what it had.
    if (const auto path = AskForFile(
            dialog, false, u"Recording to Replay",
            FileFilter({u"Recordings (*.csv;*.tsv;*.txt)", u"*.csv;*.tsv;*.txt", u"All files", u"*"}),
            u"csv"))
        SetDlgItemTextW(dialog, kFile, win32::Utf8ToUtf16(path->string()).c_str());
}

// The device of the fields; none, after a message, when a field holds what the device cannot take.
std::optional<DeviceSpec> Chosen(HWND dialog) {
    // Starts from a fresh spec, not from the one the dialog opened with, so the fields of the
    // device not chosen are left at their defaults.
    DeviceSpec spec;
    // Puts the focus on the field to correct and returns the empty result, so that a caller can
    // refuse in one return statement.
    const auto refuse = [dialog](const std::string& why, int field) -> std::optional<DeviceSpec> {
        MessageBoxW(dialog, win32::Utf8ToUtf16(why).c_str(), u"Sampling", MB_OK | MB_ICONEXCLAMATION);
        SetFocus(GetDlgItem(dialog, field));
        return std::nullopt;
    };
    if (IsDlgButtonChecked(dialog, kCatheter) == BST_CHECKED) {
        spec.kind = DeviceSpec::Kind::Catheter;
        const LRESULT animal = SendDlgItemMessageW(dialog, kAnimal, CB_GETCURSEL, 0, 0);
        // CB_GETCURSEL answers -1 when nothing is selected; the first animal stands in for it.
        spec.animal = static_cast<DeviceSpec::Animal>(animal < 0 ? 0 : animal);
        const std::optional<double> rate = NumberIn(dialog, kRate), noise = NumberIn(dialog, kNoise);
        if (!rate)
            return refuse("The heart rate is a number of beats per minute.", kRate);
        if (!noise)
            return refuse("The noise is a number of mmHg.", kNoise);
        spec.heartRate = *rate;
        spec.noise = *noise;
        try {
            // Built only for the checks of its constructor and dropped at once. The limits of rate
            // and noise thus live in the feed alone, and a spec it would reject does not leave the
            // dialog.
            CatheterFeed check(spec);
        } catch (const DeviceSpecError& error) {
            std::string why = error.what();
            // The cast to unsigned char is needed because toupper is undefined for negative
            // values, which a plain char may hold.
            why[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(why[0])));
            return refuse(why + ".", why.find("noise") != std::string::npos ? kNoise : kRate);
        }
        return spec;
    }
    spec.kind = DeviceSpec::Kind::Replay;
    const std::u16string file = TextOf(dialog, kFile);
    // Only an empty field is refused here. The file itself is read when the device is opened, and
    // MainWindow::OpenDevice reports a failure then.
    if (file.empty())
        return refuse("Choose the recording to replay.", kFile);
    spec.recording = std::filesystem::path(win32::Utf16ToUtf8(file));
    const LRESULT speed = SendDlgItemMessageW(dialog, kSpeed, CB_GETCURSEL, 0, 0);
    // An index outside the array, such as -1 for no selection, falls back to real time; index 2
    // gives 10.0.
    spec.speed = kSpeeds[speed < 0 || speed > 2 ? 0 : speed];
    return spec;
}

// The entries are added before the selection is set, since an empty list has nothing to select.
void Fill(HWND dialog, const DeviceSpec& spec) {
    for (const char16_t* animal : kAnimals)
        SendDlgItemMessageW(dialog, kAnimal, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(animal));
    SendDlgItemMessageW(dialog, kAnimal, CB_SETCURSEL, static_cast<WPARAM>(spec.animal), 0);
    for (const char16_t* speed : {u"1x (real time)", u"2x", u"10x"})
        SendDlgItemMessageW(dialog, kSpeed, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(speed));
    // Comparing doubles exactly works because Chosen takes its speeds from kSpeeds; any other
    // speed is shown as 1x.
    SendDlgItemMessageW(dialog, kSpeed, CB_SETCURSEL, spec.speed == 10.0 ? 2 : spec.speed == 2.0 ? 1 : 0, 0);
    // A rate of zero or less is shown as an empty field, which the label beside it explains as the
    // rate at rest.
    SetDlgItemTextW(dialog, kRate, spec.heartRate > 0.0 ? NumberText(spec.heartRate).c_str() : u"");
    SetDlgItemTextW(dialog, kNoise, NumberText(spec.noise).c_str());
    SetDlgItemTextW(dialog, kFile, win32::Utf8ToUtf16(spec.recording.string()).c_str());
    CheckRadioButton(dialog, kCatheter, kReplay,
                     spec.kind == DeviceSpec::Kind::Catheter ? kCatheter : kReplay);
    // Comes after CheckRadioButton, whose result it reads.
    EnableFields(dialog);
}

// Positions and sizes are in dialog units. Items are created in this order, which is also the Tab
// order, and a label must come right before its field: the mnemonic of a static control moves the
// focus to the next control that can take it.
user::DialogTemplate samplingTemplate() {
    user::DialogTemplate t = ModalTemplate(u"Sampling", 250, 178);
    const DWORD child = WS_CHILD | WS_VISIBLE;
    const DWORD field = child | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
    const DWORD list = child | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
    // The id 0xFFFF marks labels that no code addresses. WS_GROUP stands on the first radio button
    // alone, so both belong to one group and checking one clears the other. The height of 60 given
    // to a ComboBox includes its dropped-down list.
    t.items = {
        {u"Static", u"Sample from:", 0xFFFF, child | SS_LEFT, 7, 7, 200, 8},
        {u"Button", u"A simulated &catheter in a ventricle", kCatheter,
         child | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 7, 20, 200, 10},
        {u"Static", u"&Animal:", 0xFFFF, child | SS_LEFT, 20, 37, 60, 8},
        {u"ComboBox", u"", kAnimal, list, 85, 35, 90, 60},
        {u"Static", u"&Heart rate:", 0xFFFF, child | SS_LEFT, 20, 55, 60, 8},
        {u"Edit", u"", kRate, field, 85, 53, 40, 12},
        {u"Static", u"beats/min (empty: at rest)", 0xFFFF, child | SS_LEFT, 130, 55, 115, 8},
        {u"Static", u"&Noise:", 0xFFFF, child | SS_LEFT, 20, 73, 60, 8},
        {u"Edit", u"", kNoise, field, 85, 71, 40, 12},
        {u"Static", u"mmHg", 0xFFFF, child | SS_LEFT, 130, 73, 60, 8},
        {u"Static", u"F6 (File > Occlusion) occludes the vena cava while sampling.", 0xFFFF, child | SS_LEFT,
         20, 89, 225, 8},
        {u"Button", u"A &recording replayed as it was sampled", kReplay,
         child | WS_TABSTOP | BS_AUTORADIOBUTTON, 7, 106, 200, 10},
        {u"Static", u"&File:", 0xFFFF, child | SS_LEFT, 20, 123, 60, 8},
        {u"Edit", u"", kFile, field, 85, 121, 110, 12},
        {u"Button", u"&Browse...", kBrowse, child | WS_TABSTOP | BS_PUSHBUTTON, 198, 120, 45, 14},
        {u"Static", u"&Speed:", 0xFFFF, child | SS_LEFT, 20, 141, 60, 8},
        {u"ComboBox", u"", kSpeed, list, 85, 139, 70, 60},
        {u"Button", u"OK", IDOK, child | WS_TABSTOP | BS_DEFPUSHBUTTON, 138, 158, 50, 14},
        {u"Button", u"Cancel", IDCANCEL, child | WS_TABSTOP | BS_PUSHBUTTON, 193, 158, 50, 14},
    };
    return t;
}

} // namespace

std::optional<DeviceSpec> AskForDevice(HWND owner, const DeviceSpec& current) {
    // A working copy, which the callbacks capture by reference; it is replaced only by a choice
    // that passed every check, and the caller's spec stays untouched.
    DeviceSpec spec = current;
    const DialogActions actions{[&](HWND dialog) { Fill(dialog, spec); },
                                [&](HWND dialog) {
                                    const std::optional<DeviceSpec> chosen = Chosen(dialog);
                                    if (chosen)
                                        spec = *chosen;
                                    // False after a refusal, when Chosen has already shown its
                                    // message.
                                    return chosen.has_value();
                                },
                                [](HWND dialog, WORD command) {
                                    // A click on either radio button arrives here as a command,
                                    // and the fields follow it. Commands not handled here are
                                    // answered with false.
                                    if (command == kCatheter || command == kReplay)
                                        EnableFields(dialog);
                                    else if (command == kBrowse)
                                        Browse(dialog);
                                    else
                                        return false;
                                    return true;
                                }};
    if (!RunDialog(samplingTemplate(), owner, actions))
        return std::nullopt;
    return spec;
}

} // namespace Vantrel
