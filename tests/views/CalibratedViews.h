#pragma once
// The module's views over a recording open in the host, read and used as a user does, for the test of
// calibrated values. The views' headers stay in this fixture's own source: they and the host's
// document headers do not go together.

#include <string>
#include <utility>
#include <vector>

#include "platform/gdi/Surface.h"
#include "platform/win32/unknown.h"

namespace TarvikTest {

class ViewFrame;

// The equations each view shows and copies: the loop view's ESPVR and EDPVR ("\r\n" between them) and
// the four relation plots'. Empty where a view has none.
struct ViewEquations {
    std::u16string loopView, prsw, dpdtMax, pvaEdv, pvaEsp;
};
ViewEquations ReadEquations(ViewFrame& frame, IUnknown* hostDocument);

// The loop view as the user sees it, drawn at that size.
gdi::Surface LoopViewPicture(ViewFrame& frame, IUnknown* hostDocument, int width, int height);

// The cuvette view: each well's known volume and conductance typed into its table, then Apply. False
// when the view calculated no relation from them.
bool ApplyByCuvetteView(ViewFrame& frame, IUnknown* hostDocument,
                        const std::vector<std::pair<std::u16string, std::u16string>>& wells);
// The saline view: the calibration enabled and the parallel volume typed in the view's unit.
void ApplyBySalineView(ViewFrame& frame, IUnknown* hostDocument, const char16_t* vp);

} // namespace TarvikTest
