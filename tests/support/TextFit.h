#pragma once
// Whether each control of a window shows its whole text: every check box, radio button, push button,
// group box and text static among the window's descendants lays its text out in its own font, as it
// draws it; a text fits when its lines fit the room the control leaves them and its ink does not
// pass the room's right edge (a last letter's advance may).
//
//   EXPECT_EQ(TarvikTest::CutTexts(dialog), "");

#include <string>

#include "platform/user/handles.h"

namespace TarvikTest {

// One line per control whose text its window cuts ("65535 Static \"&Volume channel:\": 82 x 13 pixels
// in 80 x 20"); empty when every text fits. Hidden controls count: a control shown
// later shows the same text.
std::string CutTexts(HWND window);

} // namespace TarvikTest
