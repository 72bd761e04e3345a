#pragma once
// Whether each control of a window shows its whole text: every check box, radio button, push button,
// group box and text static among the window's descendants is measured in its own font, as it draws
// its text, against the room its window leaves the text.
//
//   EXPECT_EQ(TarvikTest::CutTexts(dialog), "");

#include <string>

#include "platform/user/handles.h"

namespace TarvikTest {

// One line per control whose text its window cuts ("1030 Button \"Max value of dP/dt (dP/dt max)\":
// 193 x 13 pixels in 186 x 16"); empty when every text fits. Hidden controls count: a control shown
// later shows the same text.
std::string CutTexts(HWND window);

} // namespace TarvikTest
