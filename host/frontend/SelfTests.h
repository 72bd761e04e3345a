#pragma once
// `vantrel selftest`: the module's built-in self-tests, run as the host's test runner runs them.

#include <ostream>
#include <string>
#include <vector>

#include "platform/vantrel/UnitTest.h"

namespace Vantrel {

// Lists the tests and their cases (list), or runs the cases named (a test's name runs its cases,
// "TEST::CASE" one case; none named: every case), printing each case's result as it ends and then
// how many passed. Returns 0 when every case run passed, 1 when one failed, 2 (one line on err)
// for a name no test or case has.
int runSelfTests(const std::vector<IUnitTest*>& tests, bool list, const std::vector<std::string>& names,
                 std::ostream& out, std::ostream& err);

} // namespace Vantrel
