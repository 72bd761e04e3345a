/*
 * Describes the workflow's step dialogs and two small modal dialogs as item lists and turns them
 * into binary dialog templates. Each builder starts from one of two frames, StepFrame for the
 * embedded steps or ModalFrame for the pop-ups, fills in its items and calls Build. The three
 * two-point calibrations share one item list and differ in texts, ids and units.
 * StepDialogTemplate maps a resource id to its builder, and RegisterStepDialogs runs through the
 * same ids, so the two lists have to stay in step. Positions and sizes are in dialog units, and
 * the order of the items is also the tab order.
 */
#include "resources/StepDialogs.h"

#include "platform/user/DialogTemplate.h"
#include "platform/user/button.h"
#include "platform/user/combobox.h"
#include "platform/user/edit.h"
#include "platform/user/listview.h"
#include "platform/user/static.h"
#include "platform/user/styles.h"

namespace Tarvik {

namespace {

// Given to statics that are not addressed on their own. It may repeat within a dialog, so it
// cannot be used to look a control up; a text that has to change at run time needs an id of its
// own.
constexpr WORD kNoId = 0xFFFF;
constexpr DWORD kVisible = WS_VISIBLE;
// Without WS_TABSTOP a control is skipped by the Tab key, so the input styles below build on this
// one and the static styles on kVisible.
constexpr DWORD kTab = WS_VISIBLE | WS_TABSTOP;
constexpr DWORD kCentreImage = 0x0200; // SS_CENTERIMAGE: one line, centred vertically
// Leaves out kCentreImage on purpose of layout: that style keeps a static to a single line, while
// the instruction texts have to wrap over several.
constexpr DWORD kWrapped = kVisible | SS_LEFT;
constexpr DWORD kLabel = kVisible | SS_LEFT | kCentreImage;
constexpr DWORD kLine = kVisible | SS_ETCHEDHORZ;
constexpr DWORD kButton = kTab | BS_PUSHBUTTON;
constexpr DWORD kEdit = kTab | WS_BORDER | ES_AUTOHSCROLL;
// With CBS_DROPDOWNLIST the user can pick an entry but not type one. The height given for such a
// combo box includes its opened list, which is why the items below state 60 to 134 units for a
// field about 12 high.
constexpr DWORD kList = kTab | WS_VSCROLL | CBS_DROPDOWNLIST;
constexpr DWORD kCheck = kTab | BS_AUTOCHECKBOX;
constexpr DWORD kArrow = kVisible | SS_BITMAP; // with text "#126": bitmap 126, its key colour transparent

using user::DialogItem;

// Makes the empty frame of an embedded step. The width is fixed at 160, so items run from 6 to 154
// with a margin of 6 on both sides; only the height and the font vary. The frame lacks WS_VISIBLE,
// so it stays hidden until its creator shows it.
user::DialogTemplate StepFrame(short cy, const char16_t* font) {
    user::DialogTemplate t;
    // DS_CONTROL and, below, WS_EX_CONTROLPARENT let the Tab key move between the parent dialog's
    // controls and those inside this child. DS_SETFONT is what makes the point size and face part
    // of the template.
    t.style = WS_CHILD | DS_CONTROL | DS_SETFONT;
    t.exStyle = WS_EX_CONTROLPARENT;
    t.cx = 160;
    t.cy = cy;
    t.pointSize = 8;
    t.fontFace = font;
    return t;
}

// Makes the frame of a captioned pop-up. WS_SYSMENU supplies the close box, which a dialog reports
// as the Cancel command, id 2.
user::DialogTemplate ModalFrame(const char16_t* caption, short cx, short cy) {
    user::DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | WS_VISIBLE;
    t.cx = cx;
    t.cy = cy;
    t.caption = caption;
    t.pointSize = 8;
    t.fontFace = u"MS Shell Dlg";
    return t;
}

std::vector<BYTE> SetupStepTemplate() {
    user::DialogTemplate t = StepFrame(58, u"MS Shell Dlg");
    // Each label stands directly before its combo box because a static's mnemonic moves the focus
    // to the next control that can take it: Alt+W goes to 1070, Alt+P to 1005 and Alt+V to 1006.
    // Putting an item between a pair would redirect the key.
    t.items = {
        {u"Static", u"Select &Workflow:", kNoId, kLabel, 6, 6, 60, 12},
        {u"ComboBox", u"", 1070, kList, 70, 6, 84, 134},
        {u"Static", u"&Pressure channel:", kNoId, kLabel, 6, 22, 60, 12},
        {u"ComboBox", u"", 1005, kList, 70, 22, 84, 110},
        {u"Static", u"&Volume channel:", kNoId, kLabel, 6, 38, 60, 12},
        {u"ComboBox", u"", 1006, kList, 70, 38, 84, 87},
    };
    return t.Build();
}

// The frame shared by the pressure, conductance and volume calibrations: the launch row, the
// sampling row and two rows of a sampled value and the value it stands for.
std::vector<DialogItem> TwoPointItems(const char16_t* what, const char16_t* enter, WORD known1, WORD known2,
                                      bool unitChoice) {
    // known1 and known2 are the ids of the two edits for the known values, which differ per
    // calibration; the other ids are the same in all three dialogs. The sampled values are always
    // 1079 and 1081.
    std::vector<DialogItem> items = {
        {u"Static", what, 1074, kWrapped, 6, 6, 148, 16},
        {u"Static", u"", 1072, kLine, 6, 26, 148, 1},
        {u"Static", u"Launch CVX software:", 1112, kLabel, 6, 29, 85, 18},
        {u"Button", u"", 1104, kButton, 133, 29, 21, 18},
        {u"Static", u"|Start sampling:|", 1105, kLabel, 6, 49, 60, 18},
        {u"Static", u"", 1071, kVisible, 92, 49, 51, 18},
        {u"Static", u"", 1073, kLine, 6, 69, 148, 1},
        {u"Static", enter, 1082, kWrapped, 6, 74, 148, 24},
        {u"Button", u"", 1075, kButton, 6, 102, 14, 12},
        {u"Edit", u"", 1079, kEdit, 22, 102, 32, 12},
        {u"Static", u"|V|", 1109, kLabel, 56, 102, 12, 12},
        {u"Static", u"#126", kNoId, kArrow, 72, 104, 7, 7, WS_EX_TRANSPARENT},
        {u"Edit", u"", known1, kEdit, 82, 102, 32, 12},
    };
    // The unit item is added here, between the two rows, so that Tab reaches the combo box right
    // after the first known value. Its id depends on the choice: 1106 is present only with
    // unitChoice and 1083 only without, so a lookup has to expect that either can be missing.
    if (unitChoice)
        items.push_back({u"ComboBox", u"", 1106, kList, 116, 102, 38, 60});
    else
        items.push_back({u"Static", u"mmHg", 1083, kLabel, 116, 102, 24, 12});
    // Repeats the first row 16 units lower, 118 against 102. The unit here is a plain label in
    // both cases, as only the first row offers a choice. The arrow sits 2 units below the row's
    // top, which roughly centres its 7 units in a height of 12.
    const std::vector<DialogItem> second = {
        {u"Button", u"", 1076, kButton, 6, 118, 14, 12},
        {u"Edit", u"", 1081, kEdit, 22, 118, 32, 12},
        {u"Static", u"|V|", 1110, kLabel, 56, 118, 14, 12},
        {u"Static", u"#126", kNoId, kArrow, 72, 120, 7, 7, WS_EX_TRANSPARENT},
        {u"Edit", u"", known2, kEdit, 82, 118, 32, 12},
        {u"Static", unitChoice ? u"|mS|" : u"mmHg", 1084, kLabel, 116, 118, 24, 12},
        {u"Static", u"", 1099, kLine, 6, 134, 148, 1},
    };
    items.insert(items.end(), second.begin(), second.end());
    return items;
}

std::vector<BYTE> PressureStepTemplate() {
    user::DialogTemplate t = StepFrame(154, u"MS Shell Dlg 2");
    t.items =
        TwoPointItems(u"Use the CVX control software to sample pressure calibration values.",
                      u"Enter the sampled calibration values and their corresponding known pressure values.",
                      1078, 1080, false);
    // The shared items end with a line at 134. The check box takes 138 to 148, which leaves 6
    // units of the frame's 154 as the bottom margin.
    t.items.push_back({u"Button", u"Apply pressure calibration", 1077, kCheck, 6, 138, 99, 10});
    return t.Build();
}

// Passes true for unitChoice, so the first row gets combo box 1106 and the second label starts as
// |mS|, the conductance unit, with no correction needed afterwards.
std::vector<BYTE> ConductanceStepTemplate() {
    user::DialogTemplate t = StepFrame(154, u"MS Shell Dlg 2");
    t.items = TwoPointItems(
        u"Use the CVX control software to sample conductance calibration values.",
        u"Enter the sampled calibration values and their corresponding known conductance values.", 1107, 1108,
        true);
    t.items.push_back({u"Button", u"Apply conductance calibration", 1077, kCheck, 6, 138, 110, 10});
    return t.Build();
}

std::vector<BYTE> VolumeStepTemplate() {
    user::DialogTemplate t = StepFrame(154, u"MS Shell Dlg 2");
    t.items =
        TwoPointItems(u"Use the CVX control software to sample volume calibration values.",
                      u"Enter the sampled calibration values and their corresponding known volume values.",
                      1127, 1128, true);
    // TwoPointItems writes the conductance unit into label 1084 whenever there is a unit choice,
    // so the volume step replaces it here. The match is by id: if 1084 were renumbered there, the
    // loop would find nothing and the dialog would show |mS|.
    for (DialogItem& item : t.items)
        if (item.id == 1084)
            item.text = u"|mL|";
    t.items.push_back({u"Button", u"Apply volume calibration", 1077, kCheck, 6, 138, 99, 10});
    return t.Build();
}

std::vector<BYTE> SamplingStepTemplate() {
    user::DialogTemplate t = StepFrame(122, u"MS Shell Dlg");
    // Ids 1071 to 1074 and the check box 1077 are reused from the calibration steps. That is
    // allowed because a control id has to be unique only within its own dialog.
    t.items = {
        {u"Static", u"|Perform experiment|", 1074, kWrapped, 6, 6, 148, 48},
        {u"Static", u"", 1072, kLine, 6, 58, 148, 1},
        {u"Static", u"Adjust detector settings:", kNoId, kLabel, 6, 61, 81, 18},
        {u"Button", u"", 1092, kButton, 132, 61, 21, 18},
        {u"Static", u"|Start sampling:|", 1093, kLabel, 6, 81, 53, 18},
        {u"Static", u"", 1071, kVisible, 92, 81, 51, 18},
        {u"Static", u"", 1073, kLine, 6, 101, 148, 1},
        {u"Button", u"Sampling complete", 1077, kCheck, 6, 106, 75, 10},
    };
    return t.Build();
}

std::vector<BYTE> CuvetteStepTemplate() {
    user::DialogTemplate t = StepFrame(81, u"MS Shell Dlg 2");
    // The second row reads as one equation, 1 µL = [1113] × 1 ms + [1114], so the first edit is
    // the factor and the second the amount added. Swapping their positions would swap their
    // meaning for the user.
    t.items = {
        {u"Static",
         u"Calculate an appropriate unit conversion by entering known and measured well volume values in the "
         u"Cuvette Calibration View.",
         1074, kWrapped, 6, 6, 148, 32},
        {u"Static", u"1 \u00B5L =", kNoId, kLabel, 6, 42, 24, 12},
        {u"Edit", u"", 1113, kEdit, 30, 42, 36, 12},
        {u"Static", u"|\u00D7 1 ms +|", 1111, kLabel, 68, 42, 40, 12},
        {u"Edit", u"", 1114, kEdit, 110, 42, 44, 12},
        {u"Static", u"", 1072, kLine, 6, 60, 148, 1},
        {u"Button", u"Apply cuvette calibration", 1077, kCheck, 6, 65, 99, 10},
    };
    return t.Build();
}

std::vector<BYTE> SalineStepTemplate() {
    user::DialogTemplate t = StepFrame(231, u"MS Shell Dlg");
    // LVS_OWNERDATA makes this a virtual list: it keeps no rows itself, so its owner sets the row
    // count and supplies each text on request. Rows appear only after a column has been inserted,
    // even though the header is hidden. LVS_SINGLESEL is left out because selecting several rows
    // asks for their average, and LVS_SHOWSELALWAYS keeps the selection visible when the focus
    // moves on to the check box.
    constexpr DWORD kBoluses =
        kTab | WS_BORDER | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_OWNERDATA | LVS_SHOWSELALWAYS;
    t.items = {
        {u"Static",
         u"Select bolus data in the Strev View and analyze.\n\nAdjust detector settings if end-diastole is "
         u"not "
         u"correctly detected in your bolus region.",
         1074, kWrapped, 6, 6, 148, 40},
        {u"Static", u"Analyze now:", kNoId, kLabel, 6, 48, 44, 18},
        {u"Button", u"", 1098, kButton, 133, 48, 21, 18},
        {u"Static", u"Adjust detector settings:", kNoId, kLabel, 6, 68, 81, 18},
        {u"Button", u"", 1092, kButton, 133, 68, 21, 18},
        {u"Static", u"Parallel Conductance", 1136, kLabel, 6, 92, 148, 10},
        {u"Static", u"", 1072, kLine, 6, 104, 148, 1},
        {u"Static", u"|Analyzed: %1 %2|", 1135, kLabel, 6, 109, 100, 12},
        {u"Button", u"Add", 1134, kButton, 110, 108, 44, 14},
        {u"SysListView32", u"", 1100, kBoluses, 6, 125, 148, 52},
        {u"Static", u"Select the parallel conductance to apply or select multiple to use the average.", 1082,
         kWrapped, 6, 180, 148, 18},
        {u"Static", u"|Parallel conductance: 3.14 uL|", 1102, kLabel, 6, 200, 148, 10},
        {u"Static", u"", 1073, kLine, 6, 213, 148, 1},
        {u"Button", u"Apply parallel conductance", 1077, kCheck, 6, 217, 110, 10},
    };
    return t.Build();
}

std::vector<BYTE> AlphaStepTemplate() {
    user::DialogTemplate t = StepFrame(113, u"MS Shell Dlg");
    // Laid out as a fraction: the row at 26 is the numerator, the black rectangle at 45 the bar,
    // the row at 52 the denominator, and the result stands below at 70. Items that belong to one
    // row share its y, so they have to be moved together.
    t.items = {
        {u"Static", u"Calculate from:", kNoId, kLabel, 6, 6, 54, 12},
        {u"ComboBox", u"", 1115, kList, 62, 6, 92, 60},
        {u"Static", u"Alpha =", kNoId, kLabel, 6, 40, 28, 12},
        {u"Static", u"|CO[Corvane]:|", 1116, kLabel, 36, 26, 50, 12},
        {u"Edit", u"", 1117, kEdit, 88, 26, 36, 12},
        {u"Static", u"|mL/s|", 1118, kLabel, 126, 26, 28, 12},
        {u"Static", u"", 1119, kVisible | SS_BLACKRECT, 36, 45, 118, 1},
        {u"Static", u"|CO[Ref]:|", 1120, kLabel, 36, 52, 50, 12},
        {u"Edit", u"", 1121, kEdit, 88, 52, 36, 12},
        {u"Static", u"|mL/s|", 1122, kLabel, 126, 52, 28, 12},
        {u"Static", u"= |0.9|", 1123, kLabel, 36, 70, 118, 12},
        {u"Static", u"", 1072, kLine, 6, 88, 148, 1},
        {u"Button", u"&Apply alpha calibration", 1077, kCheck, 6, 94, 99, 10},
    };
    return t.Build();
}

std::vector<BYTE> AnalyseStepTemplate() {
    user::DialogTemplate t = StepFrame(141, u"MS Shell Dlg");
    // CBS_SORT orders the analysis types by their text, so a position in the list need not match
    // the order in which they were added. Buttons 1098 and 1092 carry the same labels as in the
    // saline step. This step has no check box 1077.
    t.items = {
        {u"Static", u"Analysis &type:", kNoId, kLabel, 6, 6, 53, 12},
        {u"ComboBox", u"", 1095, kList | CBS_SORT, 70, 6, 84, 30},
        {u"Static",
         u"Select an analysis region in the Strev View and analyze.\n\nAdjust detector settings if "
         u"end-diastole "
         u"is not correctly detected in your analysis region.",
         1074, kWrapped, 6, 22, 148, 48},
        {u"Static", u"", 1072, kLine, 6, 74, 148, 1},
        {u"Static", u"Analyze now:", kNoId, kLabel, 6, 77, 44, 18},
        {u"Button", u"", 1098, kButton, 133, 77, 21, 18},
        {u"Static", u"Adjust detector settings:", kNoId, kLabel, 6, 97, 81, 18},
        {u"Button", u"", 1092, kButton, 133, 97, 21, 18},
        {u"Static", u"Analysis Manager:", kNoId, kLabel, 6, 117, 60, 18},
        {u"Button", u"", 1094, kButton, 133, 117, 21, 18},
    };
    return t.Build();
}

std::vector<BYTE> EditBolusTemplate() {
    user::DialogTemplate t = ModalFrame(u"Edit Parallel Conductance", 156, 51);
    // Ids 1 and 2 are IDOK and IDCANCEL, which the dialog manager sends for Enter and Esc. The
    // buttons end at 99 + 50 = 149, 7 units short of the width of 156.
    t.items = {
        {u"Static", u"&Parallel conductance:", kNoId, kLabel, 7, 9, 72, 12},
        {u"Edit", u"", 1131, kEdit, 80, 9, 44, 12},
        {u"Static", u"|uL|", 1133, kLabel, 127, 9, 22, 12},
        {u"Button", u"OK", 1, kTab | BS_DEFPUSHBUTTON, 45, 30, 50, 14},
        {u"Button", u"Cancel", 2, kButton, 99, 30, 50, 14},
    };
    return t.Build();
}

std::vector<BYTE> ResultsCopyTemplate() {
    user::DialogTemplate t = ModalFrame(u"Copy Cuvette Calibration View", 148, 64);
    // WS_GROUP on the first radio button and again on OK bounds the group, so choosing one option
    // clears the other. Only the first is a tab stop; the arrow keys move within the group.
    // Neither option is checked by the template itself.
    t.items = {
        {u"Button", u"Copy graph as image", 1038, kTab | WS_GROUP | BS_AUTORADIOBUTTON, 8, 8, 130, 10},
        {u"Button", u"Copy calibration table", 1039, kVisible | BS_AUTORADIOBUTTON, 8, 24, 130, 10},
        {u"Button", u"OK", 1, kTab | WS_GROUP | BS_DEFPUSHBUTTON, 36, 42, 50, 14},
        {u"Button", u"Cancel", 2, kButton, 90, 42, 50, 14},
    };
    return t.Build();
}

} // namespace

// Builds the template anew on each call. An unknown id yields an empty vector rather than an
// error, so callers have to check for that.
std::vector<BYTE> StepDialogTemplate(WORD id) {
    switch (id) {
    case 121:
        return ResultsCopyTemplate();
    case 124:
        return SetupStepTemplate();
    case 135:
        return PressureStepTemplate();
    case 136:
        return ConductanceStepTemplate();
    case 137:
        return SamplingStepTemplate();
    case 138:
        return CuvetteStepTemplate();
    case 139:
        return AnalyseStepTemplate();
    case 140:
        return SalineStepTemplate();
    case 141:
        return AlphaStepTemplate();
    case 142:
        return VolumeStepTemplate();
    case 143:
        return EditBolusTemplate();
    default:
        return {};
    }
}

void RegisterStepDialogs(HMODULE instance) {
    // An id listed here without a case above would register an empty resource, and a case without
    // an entry here would not be registered at all. The templates are built during this loop, not
    // on first use.
    for (WORD id : {121, 124, 135, 136, 137, 138, 139, 140, 141, 142, 143})
        RegisterResource(instance, RT_DIALOG, MAKEINTRESOURCEW(id), 0, StepDialogTemplate(id));
}

} // namespace Tarvik
