#pragma once
// The demonstration dialog: a button, an edit, a check box, a combo box and a
// list box, a timer and a context menu, for trying the desktop on a screen by
// hand. Its procedure writes what the controls reported into DemoEvents.

#include <string>
#include <vector>

#include "platform/user/user.h"

namespace demo {

inline constexpr int kButton = 100;
inline constexpr int kEdit = 101;
inline constexpr int kCheck = 102;
inline constexpr int kCombo = 103;
inline constexpr int kList = 104;
inline constexpr int kStatus = 105;
inline constexpr UINT kMenuCopy = 201;
inline constexpr UINT kMenuPaste = 202;
inline constexpr UINT kMenuAbout = 203;
inline constexpr UINT kMenuClear = 204;
inline constexpr UINT kMenuSave = 205;
inline constexpr UINT_PTR kTimer = 1;
inline constexpr UINT kTimerElapse = 250;

struct DemoEvents {
    int clicks = 0;
    std::u16string text; // the edit's text at its last EN_CHANGE
    bool checked = false;
    std::u16string animal; // the combo box's choice at its last CBN_SELCHANGE
    std::u16string channel;
    std::vector<UINT> commands; // menu commands chosen
    int timerTicks = 0;
    int aboutAnswer = 0;
    std::u16string savedTo; // the path the save dialog gave, written with the edit's text
};

// The dialog's template bytes (DialogBoxIndirectParamW).
std::vector<BYTE> DemoTemplate();
// Its procedure; WM_INITDIALOG's parameter is the DemoEvents to fill.
INT_PTR DemoProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace demo
