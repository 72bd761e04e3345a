#pragma once
// Help > Run Self-Tests...: the module's self-tests and their cases in a list; the choice (every
// test, one test or one case) runs case by case with a progress bar, each case's result listed
// below it as it ends ("FAILED" with the failure's text). The result chosen in that list (after a
// run, the first failure) shows whole beneath it, in as many lines as it takes.

#include <vector>

#include "platform/user/handles.h"
#include "platform/vantrel/UnitTest.h"

namespace Vantrel {

void RunSelfTestsDialog(HWND owner, const std::vector<IUnitTest*>& tests);

} // namespace Vantrel
