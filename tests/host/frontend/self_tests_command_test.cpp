// `vantrel selftest` over tests of its own: a case that fails fails the command with its text, names
// choose tests and cases, --list lists them. (The module's own five run in Vantrel.SelfTestsPass.)

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "host/frontend/CommandLine.h"
#include "host/frontend/SelfTests.h"
#include "platform/win32/com_ptr.h"
#include "tests/support/TwoCaseSelfTest.h"

namespace Vantrel {
namespace {

// A test of two cases; the second fails when broken.
ComPtr<Testing::TwoCaseSelfTest> TwoCases(const char16_t* name, bool broken) {
    // The flag gives the second case its text, and that same text is expected word for word after
    // "Broken::Second: " in the output.
    return ComPtr<Testing::TwoCaseSelfTest>::Adopt(
        new Testing::TwoCaseSelfTest(name, broken ? u"TestStandardRoutines, Line 40 [count == 3]" : u""));
}

// Holds the text by value, since the streams it was written to end with the call of SelfTest.
struct Outcome {
    int status;
    std::string out, err;
};

// The tests are passed as plain pointers, so the ComPtr of each caller has to stay alive during
// the call.
Outcome SelfTest(const std::vector<IUnitTest*>& tests, bool list, std::vector<std::string> names) {
    std::ostringstream out, err;
    const int status = runSelfTests(tests, list, names, out, err);
    return {status, out.str(), err.str()};
}

TEST(SelfTestCommand, ABrokenCaseFailsTheRunWithItsTextAndTheOthersStillRun) {
    auto good = TwoCases(u"Good", false);
    auto broken = TwoCases(u"Broken", true);
    const Outcome all = SelfTest({good.Get(), broken.Get()}, false, {});
    // One failed case out of four is enough for status 1.
    EXPECT_EQ(all.status, 1);
    EXPECT_EQ(all.out, "passed  Good::First\n"
                       "passed  Good::Second\n"
                       "passed  Broken::First\n"
                       "FAILED  Broken::Second: TestStandardRoutines, Line 40 [count == 3]\n"
                       "4 cases: 3 passed, 1 failed\n");
    EXPECT_EQ(all.err, "");
    // A test's name chooses both its cases and Test::Case just one, so 2 + 1 = 3 cases run.
    // Broken::Second is not among them, and the same broken test now ends in status 0.
    const Outcome passing = SelfTest({good.Get(), broken.Get()}, false, {"Good", "Broken::First"});
    EXPECT_EQ(passing.status, 0);
    EXPECT_EQ(passing.out, "passed  Good::First\npassed  Good::Second\npassed  Broken::First\n"
                           "3 cases: 3 passed, 0 failed\n");
}

TEST(SelfTestCommand, ListsTestsAndCasesAndRefusesAnUnknownName) {
    auto good = TwoCases(u"Good", false);
    const Outcome list = SelfTest({good.Get()}, true, {});
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(list.out, "Good\n  Good::First\n  Good::Second\n");
    EXPECT_TRUE(good->runs.empty()) << "listing runs nothing";
    // The test Good exists but has no case Third: a known test name does not carry an unknown
    // case. Status 2 keeps a wrong name apart from a failed case, which gives 1.
    const Outcome unknown = SelfTest({good.Get()}, false, {"Good::Third"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(
        unknown.err,
        "vantrel: no self-test or case is named \"Good::Third\"; 'vantrel selftest --list' lists them\n");
    EXPECT_TRUE(good->runs.empty()) << "nothing runs before every name is known";
}

TEST(SelfTestCommand, CommandLineTakesListAndNames) {
    // After "--" each word is a name even if it starts with dashes, so "--odd" is kept while
    // "--fast" below is refused. The "--" itself is dropped.
    const std::vector<std::string_view> names{"selftest", "Tarvik_TestSelector", "--", "--odd"};
    const Command command = parseCommandLine(names);
    EXPECT_EQ(command.kind, Command::Kind::SelfTest);
    EXPECT_EQ(command.selfTests, (std::vector<std::string>{"Tarvik_TestSelector", "--odd"}));
    const std::vector<std::string_view> list{"selftest", "--list"};
    EXPECT_TRUE(parseCommandLine(list).listSelfTests);
    // A listing takes no names, so the two together are a usage error.
    const std::vector<std::string_view> both{"selftest", "--list", "X"};
    EXPECT_THROW(parseCommandLine(both), UsageError);
    const std::vector<std::string_view> bad{"selftest", "--fast"};
    EXPECT_THROW(parseCommandLine(bad), UsageError);
}

} // namespace
} // namespace Vantrel
