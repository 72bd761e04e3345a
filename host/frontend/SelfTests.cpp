/*
 * Lists the cases of a test runner or runs the chosen ones and reports on them. The names asked
 * for are first resolved against the runner's case names, so an unknown name ends the call before
 * a case has run. The chosen cases then run one after another in the order they were chosen, and
 * the count of failures decides between status 0 and 1.
 */
#include "host/frontend/SelfTests.h"

#include <algorithm>

#include "host/testbed/TestRunner.h"

namespace Vantrel {

namespace {

// "Fit::line" gives "Fit". A name without "::" comes back whole, because find then returns npos
// and substr takes everything.
std::string TestOf(const std::string& caseName) {
    return caseName.substr(0, caseName.find("::"));
}

} // namespace

int runSelfTests(const std::vector<IUnitTest*>& tests, bool list, const std::vector<std::string>& names,
                 std::ostream& out, std::ostream& err) {
    const TestRunner runner(tests);
    const std::vector<std::string> cases = runner.caseNames();
    if (list) {
        std::string test;
        for (const std::string& c : cases) {
            // A test's heading is printed when the test part changes, so cases of one test must be
            // adjacent to share a heading.
            if (TestOf(c) != test) {
                test = TestOf(c);
                out << test << '\n';
            }
            out << "  " << c << '\n';
        }
        return 0;
    }
    std::vector<std::string> chosen;
    for (const std::string& name : names) {
        const auto before = chosen.size();
        for (const std::string& c : cases)
            if ((c == name || TestOf(c) == name) &&
                std::find(chosen.begin(), chosen.end(), c) == chosen.end())
                chosen.push_back(c);
        if (chosen.size() == before) {
            err << "vantrel: no self-test or case is named \"" << name
                << "\"; 'vantrel selftest --list' lists them\n";
            return 2;
        }
    }
    if (names.empty())
        chosen = cases;
    int failed = 0;
    for (const std::string& c : chosen) {
        const TestCaseResult result = runner.run(c);
        if (result.passed) {
            out << "passed  " << c << '\n';
        } else {
            ++failed;
            out << "FAILED  " << c << ": " << (result.message.empty() ? "no message" : result.message)
                << '\n';
        }
        // Flushed after each case, so the results so far are out even if the next case ends the
        // process.
        out.flush();
    }
    out << chosen.size() << (chosen.size() == 1 ? " case: " : " cases: ") << chosen.size() - failed
        << " passed, " << failed << " failed\n";
    return failed == 0 ? 0 : 1;
}

} // namespace Vantrel
