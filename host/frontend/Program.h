#pragma once

#include "host/frontend/AnalyzeOptions.h"
#include "host/frontend/Overlap.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {

/// Shows the recording of `vantrel open` on the desktop until the user closes the window; returns the
/// exit status. A failure is one line on err.
using DesktopRunner = std::function<int(const AnalyzeOptions& options, std::ostream& err)>;

/// Runs the module's self-tests (`vantrel selftest`): lists them, or runs those named (all without a
/// name); returns the exit status.
using SelfTestRunner = std::function<int(bool list, const std::vector<std::string>& names, std::ostream& out,
                                         std::ostream& err)>;

/// Runs `vantrel` with the arguments after the program name. Help and results go to out (results
/// to the file of -o instead, written only when complete); a failure is one line on err,
/// "vantrel: ...", and so is a warning ("vantrel: warning: ...") of a channel unit that does not
/// fit the channel's role. Returns the exit status: 0 success, 1 a recording that cannot be read or
/// analysed or an output that cannot be written, 2 a bad command line, 3 no loops found in the
/// recording (one line on err names the likely causes; no results are written).
/// `vantrel open` runs openDesktop and `vantrel selftest` runSelfTests (none: the command is refused,
/// status 1). A run that has written its results leaves its recording and results to leftovers
/// (none: they are freed).
int runProgram(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err,
               const AnalyzerFactory& makeAnalyzer, const DesktopRunner& openDesktop = {},
               Leftovers* leftovers = nullptr, const SelfTestRunner& runSelfTests = {});

} // namespace Vantrel
