/*
 * Builds the module's dialogs in code: each template function fills a user::DialogTemplate with a
 * frame and a list of controls, Build packs it into bytes, and RegisterModuleDialogs files those
 * bytes as RT_DIALOG resources of the module. Some lists go through Item, which adds the child and
 * visible styles; others are plain braces and spell their styles out. The order of a list matters:
 * it sets the tab order, the extent of control groups, the control a label's mnemonic leads to and
 * the buddy of an up-down control.
 */
#include "resources/ModuleDialogs.h"

#include "platform/user/DialogTemplate.h"
#include "platform/user/button.h"
#include "platform/user/combobox.h"
#include "platform/user/edit.h"
#include "platform/user/static.h"
#include "platform/user/styles.h"
#include "platform/user/updown.h"
#include "resources/StepDialogs.h"

namespace Tarvik {

namespace {

// Shown but not reached with Tab: labels, frames and the second button of a radio pair.
constexpr DWORD kVisible = WS_VISIBLE;
constexpr DWORD kTab = WS_VISIBLE | WS_TABSTOP;
// WS_GROUP starts a group that runs to the next control carrying it. An automatic radio button
// clears only the others of its own group, so adding or dropping the flag changes which buttons
// exclude each other.
constexpr DWORD kTabGroup = WS_VISIBLE | WS_TABSTOP | WS_GROUP;
constexpr DWORD kList = WS_VSCROLL | CBS_DROPDOWNLIST;
constexpr DWORD kField = WS_BORDER | ES_AUTOHSCROLL;

// The language of four of the templates; the set-up and workflow ones are registered with language
// 0.
constexpr LANGID kUsEnglish = 0x0409;
// Shared by texts and frames that are not addressed one by one, so it need not be unique.
constexpr WORD kNoId = 0xFFFF;
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// DS_SETFONT announces that a point size and face follow in the template. cx and cy are dialog
// units, scaled by that font, so another font resizes the whole dialog. WS_VISIBLE is absent here,
// unlike in the set-up and workflow templates.
user::DialogTemplate Dialog(const char16_t* caption, short cx, short cy) {
    user::DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.cx = cx;
    t.cy = cy;
    t.caption = caption;
    t.pointSize = 8;
    t.fontFace = u"MS Shell Dlg";
    return t;
}

// Callers pass only the styles special to the control, as kChild is merged in here.
user::DialogItem Item(const char16_t* cls, const char16_t* text, WORD id, DWORD style, short x, short y,
                      short cx, short cy) {
    return user::DialogItem{cls, text, id, kChild | style, x, y, cx, cy, 0};
}

// UDS_AUTOBUDDY attaches the up-down control to the control created just before it, so 1003 has to
// stay directly after the edit box 1001. UDS_SETBUDDYINT then writes the position into that box.
// Ids 1 and 2 are IDOK and IDCANCEL.
std::vector<BYTE> SigFigTemplate() {
    user::DialogTemplate t = Dialog(u"Format Column", 186, 78);
    t.items = {
        Item(u"Static", u"Significant figures:", kNoId, SS_LEFT, 7, 15, 72, 8),
        Item(u"Edit", u"", 1001, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 82, 14, 40, 14),
        Item(UPDOWN_CLASSW, u"", 1003, UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS, 121,
             14, 11, 14),
        Item(u"Button", u"Apply to all columns", 1002, BS_AUTOCHECKBOX | WS_TABSTOP, 35, 39, 121, 10),
        Item(u"Button", u"OK", 1, BS_DEFPUSHBUTTON | WS_TABSTOP, 71, 57, 50, 14),
        Item(u"Button", u"Cancel", 2, BS_PUSHBUTTON | WS_TABSTOP, 129, 57, 50, 14),
    };
    return t.Build();
}

// The single button reads OK but has id 2, IDCANCEL, so a click, Esc and the close box all arrive
// as the same command. Static 1002 continues a sentence: the text before it starts at 47 and is
// 124 wide, ending at 171, and the mark stands at 172, so a longer wording means moving the mark
// too.
std::vector<BYTE> InvalidSettingsTemplate() {
    user::DialogTemplate t = Dialog(u"Vantrel", 252, 66);
    t.items = {
        Item(u"Button", u"OK", 2, BS_DEFPUSHBUTTON | WS_TABSTOP, 100, 45, 50, 14),
        Item(u"Static", u"One or more settings are invalid and need correcting.", kNoId, SS_LEFT, 47, 7, 177,
             11),
        Item(u"Static", u"The invalid settings are marked with a", kNoId, SS_LEFT, 47, 18, 124, 11),
        Item(u"Static", u"", 1002, SS_LEFT, 172, 18, 8, 8),
        Item(u"Static", u"", 1001, SS_ICON, 7, 7, 20, 20),
        Item(u"Static", u"Correct these settings before continuing.", kNoId, SS_LEFT, 47, 29, 139, 11),
    };
    return t.Build();
}

// The calculations stand in three columns at x 23, 137 and 264, with rows 17 units apart from y
// 20: the tenth row is at 20 + 9 * 17 = 173. The third column's ids run 1033, 1036 to 1039, 1035,
// then 1040 to 1042, and 1034 is the summary pane's box. Code that walks the range 1013 to 1042
// therefore meets 1034 too, which is no calculation.
std::vector<BYTE> HemoTableOptionsTemplate() {
    user::DialogTemplate t = Dialog(u"Tarvik Hemodynamics Options", 420, 256);
    t.items = {
        Item(u"Static", u"Displayed calculations", 1066, SS_LEFT, 7, 7, 406, 8),
        Item(u"Button", u"Stroke Work (SW)", 1013, BS_AUTOCHECKBOX | WS_TABSTOP, 23, 20, 110, 10),
        Item(u"Button", u"Cardiac Output (CO)", 1014, BS_AUTOCHECKBOX | WS_TABSTOP, 23, 37, 110, 10),
        Item(u"Button", u"Stroke Volume (SV)", 1015, BS_AUTOCHECKBOX | WS_TABSTOP, 23, 54, 110, 10),
        Item(u"Button", u"Maximum Volume (Vmax)", 1016, BS_AUTOCHECKBOX | WS_TABSTOP, 23, 71, 110, 10),
        Item(u"Button", u"Minimum Volume (Vmin)", 1017, BS_AUTOCHECKBOX | WS_TABSTOP, 23, 88, 110, 10),
        Item(u"Button", u"End-systolic Volume (Ves)", 1018, BS_AUTOCHECKBOX | WS_TABSTOP, 23, 105, 110, 10),
        Item(u"Button", u"End-diastolic Volume (Ved)", 1019, BS_AUTOCHECKBOX | WS_TABSTOP, 23, 122, 110, 10),
        Item(u"Button", u"Maximum Pressure (Pmax)", 1020, BS_AUTOCHECKBOX | WS_TABSTOP, 23, 139, 110, 10),
        Item(u"Button", u"Minimum Pressure (Pmin)", 1021, BS_AUTOCHECKBOX | WS_TABSTOP, 23, 156, 110, 10),
        Item(u"Button", u"Mean Pressure (Pmean)", 1022, BS_AUTOCHECKBOX | WS_TABSTOP, 23, 173, 110, 10),
        Item(u"Button", u"Developed Pressure (Pdev)", 1023, BS_AUTOCHECKBOX | WS_TABSTOP, 137, 20, 110, 10),
        Item(u"Button", u"End-systolic Pressure (Pes)", 1024, BS_AUTOCHECKBOX | WS_TABSTOP, 137, 37, 110, 10),
        Item(u"Button", u"End-diastolic Pressure (Ped)", 1025, BS_AUTOCHECKBOX | WS_TABSTOP, 137, 54, 110,
             10),
        Item(u"Button", u"Heart Rate (HR)", 1026, BS_AUTOCHECKBOX | WS_TABSTOP, 137, 71, 110, 10),
        Item(u"Button", u"Ejection Fraction (EF)", 1027, BS_AUTOCHECKBOX | WS_TABSTOP, 137, 88, 110, 10),
        Item(u"Button", u"Arterial Elastance (Ea)", 1028, BS_AUTOCHECKBOX | WS_TABSTOP, 137, 105, 110, 10),
        Item(u"Button", u"Maximum Power (PowMax)", 1029, BS_AUTOCHECKBOX | WS_TABSTOP, 137, 122, 110, 10),
        Item(u"Button", u"Max value of dP/dt (dP/dt max)", 1030, BS_AUTOCHECKBOX | WS_TABSTOP, 137, 139, 110,
             10),
        Item(u"Button", u"Min value of dP/dt (dP/dt min)", 1031, BS_AUTOCHECKBOX | WS_TABSTOP, 137, 156, 110,
             10),
        Item(u"Button", u"Max value of dV/dt (dV/dt max)", 1032, BS_AUTOCHECKBOX | WS_TABSTOP, 137, 173, 110,
             10),
        Item(u"Button", u"Min value of dV/dt (dV/dt min)", 1033, BS_AUTOCHECKBOX | WS_TABSTOP, 264, 20, 150,
             10),
        Item(u"Button", u"Pressure Volume Area (PVA)", 1036, BS_AUTOCHECKBOX | WS_TABSTOP, 264, 37, 150, 10),
        Item(u"Button", u"Potential Energy (PE)", 1037, BS_AUTOCHECKBOX | WS_TABSTOP, 264, 54, 150, 10),
        Item(u"Button", u"Cardiac Efficiency (CE)", 1038, BS_AUTOCHECKBOX | WS_TABSTOP, 264, 71, 150, 10),
        Item(u"Button", u"Tau", 1039, BS_AUTOCHECKBOX | WS_TABSTOP, 264, 88, 150, 10),
        Item(u"Button", u"Pressure at max of dV/dt (P@dV/dt max)", 1035, BS_AUTOCHECKBOX | WS_TABSTOP, 264,
             105, 150, 10),
        Item(u"Button", u"Pressure at max of dP/dt (P@dP/dt max)", 1040, BS_AUTOCHECKBOX | WS_TABSTOP, 264,
             122, 150, 10),
        Item(u"Button", u"Volume at max of dP/dt (V@dP/dt max)", 1041, BS_AUTOCHECKBOX | WS_TABSTOP, 264, 139,
             150, 10),
        Item(u"Button", u"Volume at min of dP/dt (V@dP/dt min)", 1042, BS_AUTOCHECKBOX | WS_TABSTOP, 264, 156,
             150, 10),
        Item(u"Button", u"&Check All", 1065, BS_PUSHBUTTON | WS_TABSTOP, 23, 186, 60, 14),
        Item(u"Button", u"&Uncheck All", 1064, BS_PUSHBUTTON | WS_TABSTOP, 89, 186, 60, 14),
        Item(u"Static", u"Summary", 1067, SS_LEFT, 7, 202, 406, 8),
        Item(u"Button", u"Show summary pane (average, minimum, maximum of each column)", 1034,
             BS_AUTOCHECKBOX | WS_TABSTOP, 23, 216, 246, 10),
        Item(u"Button", u"", 9, BS_PUSHBUTTON | WS_TABSTOP, 7, 235, 20, 14),
        Item(u"Button", u"&OK", 1, BS_DEFPUSHBUTTON | WS_TABSTOP, 309, 235, 50, 14),
        Item(u"Button", u"C&ancel", 2, BS_PUSHBUTTON | WS_TABSTOP, 363, 235, 50, 14),
    };
    return t.Build();
}

} // namespace

// The set-up dialog: the data sources and the analysis region side by side, the preview of the
// detected loops across the middle (its area the hidden placeholder 1130, unframed: a group box
// around it would cover the preview's windows), the loop detection below
// it (from an ECG channel's QRS events on the left, from the pressure signal on the right), and the
// help, OK and Cancel buttons.
std::vector<BYTE> SetupDialogTemplate() {
    // Filled without Dialog, as this style adds DS_CENTER, which centres the window, and
    // WS_VISIBLE.
    user::DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER | WS_VISIBLE;
    t.cx = 443;
    t.cy = 330;
    t.caption = u"Tarvik Settings ";
    t.pointSize = 8;
    t.fontFace = u"MS Shell Dlg";
    // A label's underlined letter moves the focus to the next control that can take it, so each
    // label must stay directly ahead of its list or box: Alt+P leads to 1003, Alt+V to 1010.
    const DWORD label = kVisible | SS_LEFT;
    // 1004 opens a group and 1005 joins it, so those two exclude each other. 1009 and 1008 each
    // open a group of their own, with fields in between, so the automatic clearing does not link
    // them. A list's height of 120 includes its dropped part. 1063 sorts its entries by text, so
    // an entry's index need not follow the order of adding. 1062, like the placeholder, lacks
    // WS_VISIBLE and starts hidden.
    t.items = {
        {u"Button", u"Data sources", kNoId, kVisible | BS_GROUPBOX, 7, 7, 256, 52},
        {u"Static", u"&Pressure signal:", kNoId, label, 15, 22, 62, 8},
        {u"ComboBox", u"", 1003, kTabGroup | kList, 80, 20, 175, 120},
        {u"Static", u"&Volume signal:", kNoId, label, 15, 40, 62, 8},
        {u"ComboBox", u"", 1010, kTabGroup | kList, 80, 38, 175, 120},
        {u"Button", u"Analysis region", kNoId, kVisible | BS_GROUPBOX, 270, 7, 166, 52},
        {u"Button", u"&Whole channel", 1004, kTabGroup | BS_AUTORADIOBUTTON, 278, 21, 150, 10},
        {u"Button", u"&Selection", 1005, kVisible | BS_AUTORADIOBUTTON, 278, 38, 150, 10},
        {u"Static", u"Preview of detected loops:", kNoId, label, 9, 65, 200, 8},
        {u"Static", u"", 1130, WS_DISABLED | SS_LEFT, 14, 76, 415, 150},
        {u"Button", u"Loop detection", kNoId, kVisible | BS_GROUPBOX, 7, 237, 429, 65},
        {u"Button", u"Find from &ECG signal", 1009, kTabGroup | BS_AUTORADIOBUTTON, 15, 251, 170, 10},
        {u"Static", u"Use Q&RS events in:", 1089, label, 27, 269, 68, 8},
        {u"ComboBox", u"", 1011, kTabGroup | kList, 98, 267, 112, 120},
        {u"Button", u"&Find from pressure signal", 1008, kTabGroup | BS_AUTORADIOBUTTON, 225, 251, 170, 10},
        {u"Static", u"&Minimum peak height:", 1090, label, 237, 269, 80, 8},
        {u"Edit", u"", 1006, kTabGroup | kField, 320, 267, 50, 12},
        {u"Static", u"mmHg", 1012, label, 374, 269, 55, 8},
        {u"Static", u"M&inimum period:", 1091, label, 237, 285, 80, 8},
        {u"Edit", u"", 1007, kTabGroup | kField, 320, 283, 50, 12},
        {u"ComboBox", u"", 1063, kTabGroup | kList | CBS_SORT, 374, 283, 34, 60},
        {u"Static", u"", 1062, SS_BITMAP, 412, 285, 8, 8},
        {u"Button", u"", 1001, kTabGroup | BS_PUSHBUTTON, 7, 309, 20, 14},
        {u"Button", u"OK", 1, kTabGroup | BS_DEFPUSHBUTTON, 330, 309, 50, 14},
        {u"Button", u"Cancel", 2, kTab | BS_PUSHBUTTON, 386, 309, 50, 14},
    };
    return t.Build();
}

// The text wraps inside 217 units, and its height of 40 holds five lines at 8 units a line, the
// blank one between the paragraphs included. Longer wording needs a taller block and the controls
// below moved down.
std::vector<BYTE> WorkflowModeDialogTemplate() {
    user::DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
    t.cx = 233;
    t.cy = 98;
    t.caption = u"Tarvik Workflow Mode";
    t.pointSize = 8;
    t.fontFace = u"MS Shell Dlg";
    t.items = {
        {u"Static",
         u"Tarvik's Workflow feature can streamline the calibration, acquisition and analysis of "
         u"pressure-volume data.\n\nDisabling the Workflow feature will allow you to use Tarvik's analysis "
         u"tools without guidance.",
         0xFFFF, kVisible | SS_LEFT, 8, 8, 217, 40},
        {u"Button", u"&Enable Tarvik Workflow", 1069, kTabGroup | BS_AUTOCHECKBOX, 8, 56, 125, 10},
        {u"Button", u"OK", 1, kTabGroup | BS_DEFPUSHBUTTON, 121, 80, 50, 14},
        {u"Button", u"Cancel", 2, kTab | BS_PUSHBUTTON, 175, 80, 50, 14},
    };
    return t.Build();
}

// The up-down 1051 takes the decimal places box 1045 as its buddy because it directly follows it.
// Without UDS_SETBUDDYINT the control does not write the number into the box itself. ES_NUMBER
// limits typing in 1045 to digits, while the scale boxes 1047 and 1048 also accept a sign or a
// decimal point.
std::vector<BYTE> ChannelCalculationDialogTemplate() {
    user::DialogTemplate t = Dialog(u"Tarvik", 256, 127);
    // Entries that add nothing to this are still complete: SS_LEFT and BS_PUSHBUTTON are zero,
    // giving left-aligned text and, for Cancel, an ordinary push button.
    const DWORD visible = WS_VISIBLE;
    t.items = {
        {u"Button", u"Output", 1056, visible | BS_GROUPBOX, 7, 7, 242, 30},
        {u"Static", u"Parameter:", 1054, visible, 14, 20, 50, 8},
        {u"ComboBox", u"", 1058, visible | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, 70, 18, 172, 120},
        {u"Button", u"Scale", 1057, visible | BS_GROUPBOX, 7, 40, 242, 62},
        {u"Static", u"Scale top:", 1052, visible, 14, 54, 50, 8},
        {u"Edit", u"", 1047, visible | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 70, 52, 60, 12},
        {u"Static", u"Units", 1049, visible, 134, 54, 40, 8},
        {u"Static", u"Decimal places:", 1055, visible, 178, 54, 64, 8},
        {u"Edit", u"", 1045, visible | WS_TABSTOP | WS_BORDER | ES_NUMBER, 178, 66, 30, 12},
        {u"msctls_updown32", u"", 1051,
         visible | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_HOTTRACK, 208, 66, 11, 12},
        {u"Static", u"Scale bottom:", 1053, visible, 14, 70, 50, 8},
        {u"Edit", u"", 1048, visible | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 70, 68, 60, 12},
        {u"Static", u"Units", 1050, visible, 134, 70, 40, 8},
        {u"Button", u"Auto scale", 1046, visible | WS_TABSTOP | BS_AUTOCHECKBOX, 14, 86, 80, 10},
        {u"Button", u"", 9, visible | WS_TABSTOP | BS_PUSHBUTTON, 7, 106, 20, 14},
        {u"Button", u"OK", 1, visible | WS_TABSTOP | BS_DEFPUSHBUTTON, 138, 106, 50, 14},
        {u"Button", u"Cancel", 2, visible | WS_TABSTOP, 192, 106, 50, 14},
    };
    return t.Build();
}

// Builds and packs the templates at once, during this call. The ids here and those used to open
// the dialogs are the same constants of ModuleDialogs.h.
void RegisterModuleDialogs(HMODULE instance) {
    RegisterResource(instance, RT_DIALOG, MAKEINTRESOURCEW(kSetupDialogTemplate), 0, SetupDialogTemplate());
    RegisterResource(instance, RT_DIALOG, MAKEINTRESOURCEW(kWorkflowModeDialogTemplate), 0,
                     WorkflowModeDialogTemplate());
    RegisterResource(instance, RT_DIALOG, MAKEINTRESOURCEW(kSigFigDialog), kUsEnglish, SigFigTemplate());
    // Named by a real string, so it is passed without MAKEINTRESOURCEW, which would carry a number
    // in place of a pointer.
    RegisterResource(instance, RT_DIALOG, kInvalidSettingsDialog, kUsEnglish, InvalidSettingsTemplate());
    RegisterResource(instance, RT_DIALOG, MAKEINTRESOURCEW(kHemoTableOptionsDialog), kUsEnglish,
                     HemoTableOptionsTemplate());
    RegisterResource(instance, RT_DIALOG, MAKEINTRESOURCEW(kChannelCalculationDialog), kUsEnglish,
                     ChannelCalculationDialogTemplate());
    RegisterStepDialogs(instance);
}

} // namespace Tarvik
