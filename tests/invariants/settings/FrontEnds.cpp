/*
 * Runs one recording through the command line program, called in this process, and through the
 * desktop window on a headless screen, and brings both to a FrontEndResult that can be compared.
 * The desktop is driven by answers prepared ahead: a file or dialog answer has to be given before
 * the menu choice that asks for it. Each front end writes its table into a ScratchFolder, and the
 * text is read back before the folder goes. tableDifference() and unsaidOnTheDesktop() then turn
 * two results into a short text that a failing test can print.
 */
#include "tests/invariants/settings/FrontEnds.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string_view>
#include <unistd.h>

#include <gtest/gtest.h>

#include "host/desktop/MainWindow.h"
#include "host/desktop/MenuBar.h"
#include "host/desktop/Session.h"
#include "host/desktop/StatusLine.h"
#include "host/frontend/Program.h"
#include "host/session/DocumentLoopAnalyzer.h"
#include "platform/user/Desktop.h"
#include "platform/user/user.h"
#include "platform/win32/utf.h"
#include "tests/host/desktop/MenuChoice.h"
#include "tests/host/session/LoadedModule.h"

namespace Vantrel::Invariants {

namespace {

constexpr int kFileMenu = 0, kTarvikMenu = 3;
// Control identifiers looked up in the open dialog, so they must agree with the dialogs of the
// loaded module.
constexpr int kWholeChannel = 1004, kEnableWorkflow = 1069;

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // Empty lines are dropped, so line numbers counted on the result skip them, and no line
    // returned is empty.
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

std::string withoutPrefix(std::string line, std::string_view prefix) {
    if (line.starts_with(prefix))
        line.erase(0, prefix.size());
    return line;
}

// The main window on a headless screen, used through its menus.
class DesktopUser {
public:
    DesktopUser() {
        // The desktop is shared by the whole process, so it is reset before the window is made, or
        // an earlier user's state would still be there.
        user::Desktop::Reset();
        mWindow = std::make_unique<MainWindow>(Testing::loadedModule());
        // The script holds this and adds to mSaid, so it must be taken away before the object
        // ends. A box of several lines is kept as several entries.
        user::Desktop::Current().MessageBoxes().SetDefaultScript([this](const user::MessageBoxShown& box) {
            for (const std::string& line : linesOf(win32::Utf16ToUtf8(box.text)))
                mSaid.push_back(line);
            return static_cast<int>(IDOK);
        });
    }
    ~DesktopUser() {
        // The order matters: the script goes first, as it points to this object, then the window,
        // while the desktop it lives on is still as it was. Left to the member's own destruction,
        // the window would close after the reset.
        user::Desktop::Current().MessageBoxes().SetDefaultScript({});
        mWindow.reset();
        user::Desktop::Reset();
    }
    DesktopUser(const DesktopUser&) = delete;
    DesktopUser& operator=(const DesktopUser&) = delete;

    // A menu of the menu bar, its item chosen, and what the window does between messages.
    void choose(int menu, std::u16string item) {
        // The choice is prepared before the menu opens, and settle() then lets the command's
        // analysis and messages run before the next step.
        Testing::ChooseFromMenu(std::move(item));
        mWindow->Menus().Open(menu);
        settle();
    }
    // The file dialog of the next command answered with path.
    void answerWith(const std::filesystem::path& path) {
        user::Desktop::Current().FileDialogs().Choose(win32::Utf8ToUtf16(path.string()));
    }
    // The next dialog: the controls clicked, OK.
    void answerDialog(std::vector<int> controls, std::vector<int> unchecked = {}) {
        // The lists are captured by value because the script runs later, when the dialog opens and
        // the arguments here are gone.
        user::Desktop::Current().Dialogs().Script([controls, unchecked](HWND dialog) {
            // CheckDlgButton sets the state without a click notice, so the box ends unchecked
            // whatever it was before, where a click could have turned it on.
            for (const int control : unchecked)
                CheckDlgButton(dialog, control, BST_UNCHECKED);
            for (const int control : controls)
                SendMessageW(GetDlgItem(dialog, control), BM_CLICK, 0, 0);
            SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
        });
    }
    void settle() {
        // The second round takes up analysis asked for by the messages of the first, and the
        // messages that follow from it.
        for (int i = 0; i < 2; ++i) {
            mWindow->RunAnalysisQueue();
            user::Desktop::Current().Pump();
        }
    }
    void readComputedChannels(FrontEndResult& result) {
        // Without a session the result keeps its defaults: no units, and computedValues true.
        Session* session = mWindow->CurrentSession();
        if (session == nullptr)
            return;
        const ComputedChannels& computed = session->Document().computed();
        for (std::size_t c = 0; c < computed.size(); ++c) {
            const ComputedChannels::Channel& channel = computed.at(c);
            result.computedUnits.push_back(win32::Utf16ToUtf8(channel.unit));
            // One channel without records, or with an empty record, makes this false for good.
            // With no computed channels it stays true, so computedUnits has to be looked at too.
            result.computedValues =
                result.computedValues && !channel.values.empty() &&
                std::all_of(channel.values.begin(), channel.values.end(),
                            [](const std::vector<float>& record) { return !record.empty(); });
        }
    }
    const std::vector<std::string>& said() const { return mSaid; }
    std::string statusLine() const { return win32::Utf16ToUtf8(mWindow->Status().Text()); }

private:
    std::unique_ptr<MainWindow> mWindow;
    std::vector<std::string> mSaid;
};

std::string countAfter(const std::string& table, const std::string& name) {
    // The newline before and the tab after make name match a whole first cell, not a part of a
    // longer one; a row on the very first line is not found.
    const std::size_t at = table.find("\n" + name + "\t");
    if (at == std::string::npos)
        return "?";
    // Skips the newline, the name and the tab: "loops found" has 11 characters, so its count
    // starts at at + 13. On a last line without a newline, substr stops at the end of the table.
    const std::size_t from = at + name.size() + 2;
    return table.substr(from, table.find('\n', from) - from);
}

} // namespace

std::vector<std::string> FrontEndResult::saying(const std::string& text) const {
    std::vector<std::string> lines;
    // A line that holds text twice is given once, from the first place, so the size of the result
    // counts lines.
    for (const std::string& line : said)
        if (line.find(text) != std::string::npos)
            lines.push_back(line.substr(line.find(text)));
    return lines;
}

std::string FrontEndResult::loopCount() const {
    if (table.empty())
        return "no loops";
    return countAfter(table, "loops found") + " loops, " + countAfter(table, "loops included") + " included";
}

FrontEndResult commandLine(const std::filesystem::path& recording,
                           const std::vector<std::string>& arguments) {
    const ScratchFolder scratch("cli");
    const std::filesystem::path output = scratch / "table.tsv";
    std::vector<std::string> all{"analyze", recording.string(), "-o", output.string()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    // The views point into the strings of all, which must be complete by now and outlive the run.
    const std::vector<std::string_view> views(all.begin(), all.end());
    std::ostringstream out, err;
    FrontEndResult result;
    result.status = runProgram(
        views, out, err, [] { return std::make_unique<DocumentLoopAnalyzer>(Testing::loadedModule()); });
    // A run that wrote no table leaves this empty, which tableDifference() reports rather than
    // taking it as equal.
    result.table = fileText(output);
    for (const std::string& line : linesOf(err.str()))
        result.said.push_back(withoutPrefix(line, "vantrel: "));
    return result;
}

FrontEndResult desktop(const std::filesystem::path& recording,
                       const std::optional<std::filesystem::path>& settings,
                       const std::optional<std::filesystem::path>& saveSettings) {
    const ScratchFolder scratch("desktop");
    // Declared after scratch, so the window is closed before the folder is removed.
    DesktopUser person;
    person.answerWith(recording);
    person.choose(kFileMenu, u"Open Recording...");
    if (settings) {
        person.answerWith(*settings);
        person.choose(kFileMenu, u"Open Settings...");
    } else {
        // Each dialog is answered before its menu item is chosen. The workflow is turned off
        // first, then the settings dialog is accepted with the whole channel selected.
        person.answerDialog({}, {kEnableWorkflow});
        person.choose(kTarvikMenu, u"Workflow mode...");
        person.answerDialog({kWholeChannel});
        person.choose(kTarvikMenu, u"Settings...");
    }
    // status stays 0 even when the window refuses the settings; an empty table and the lines said
    // show that.
    FrontEndResult result;
    person.readComputedChannels(result);
    const std::string status = person.statusLine();
    if (saveSettings) {
        person.answerWith(*saveSettings);
        person.choose(kFileMenu, u"Save Settings...");
    }
    const std::filesystem::path exported = scratch / "exported.tsv";
    person.answerWith(exported);
    person.choose(kFileMenu, u"Export Table...");
    result.table = fileText(exported);
    result.said = person.said();
    result.said.push_back(status); // as the recording opened with the settings, before exporting
    return result;
}

std::string unsaidOnTheDesktop(const FrontEndResult& commandLine, const FrontEndResult& desktop) {
    std::string unsaid;
    // The comparison starts at "the settings", so whatever a front end puts before it does not
    // count. The desktop may add words around the text, but must have it whole on one line.
    for (const std::string& line : commandLine.said)
        if (const std::size_t at = line.find("the settings"); at != std::string::npos)
            if (desktop.saying(line.substr(at)).empty())
                unsaid += line.substr(at) + "\n";
    return unsaid;
}

ScratchFolder::ScratchFolder(const std::string& name)
    : mPath(std::filesystem::temp_directory_path() /
            ("tarvik-invariants-" + std::to_string(::getpid()) + "-" + name)) {
    // The process id keeps test processes apart, the name keeps folders within one apart. A second
    // live folder of the same name would empty the first.
    std::filesystem::remove_all(mPath);
    std::filesystem::create_directories(mPath);
}

ScratchFolder::~ScratchFolder() {
    // With an error code remove_all reports a failure instead of throwing, which in a destructor
    // would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(mPath, ignored);
}

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    // A missing file and an empty one both insert nothing, and str() is then empty.
    text << in.rdbuf();
    return text.str();
}

std::string tableDifference(const std::string& expected, const std::string& actual) {
    // Tested before equality, so that two front ends that both wrote nothing do not pass as
    // "same".
    if (expected.empty())
        return "no table to compare with";
    if (expected == actual)
        return "same";
    if (actual.empty())
        return "no table";
    const std::vector<std::string> a = linesOf(expected), b = linesOf(actual);
    // Empty cells in the middle are kept, but a tab at the end adds none: "a\t\tb" gives three
    // cells, "a\t" one.
    const auto cells = [](const std::string& line) {
        std::vector<std::string> out;
        std::istringstream in(line);
        for (std::string cell; std::getline(in, cell, '\t');)
            out.push_back(cell);
        return out;
    };
    const std::vector<std::string> header = a.empty() ? std::vector<std::string>{} : cells(a[0]);
    // Runs to the longer table, so missing lines are noticed, but only after the shared lines
    // agree: five lines against three equal ones gives "5 lines expected, 3 written".
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        if (i >= a.size() || i >= b.size())
            return std::to_string(a.size()) + " lines expected, " + std::to_string(b.size()) + " written";
        if (a[i] == b[i])
            continue;
        const std::vector<std::string> left = cells(a[i]), right = cells(b[i]);
        std::size_t c = 0;
        while (c < left.size() && c < right.size() && left[c] == right[c])
            ++c;
        // Only a row that starts with a digit is named by the header of the expected table.
        // Another row, such as "loops found", has cells of its own and gets "cell 2" for its
        // value. front() needs a line that is not empty, which linesOf() ensures.
        const std::string column = i > 0 && c < header.size() && a[i].front() >= '0' && a[i].front() <= '9'
                                       ? header[c]
                                       : "cell " + std::to_string(c + 1);
        return "line " + std::to_string(i + 1) + " (" + (left.empty() ? "" : left[0]) + "), " + column +
               ": expected " + (c < left.size() ? left[c] : "(none)") + ", written " +
               (c < right.size() ? right[c] : "(none)");
    }
    // Reached when the texts differ but their non-empty lines do not, which a missing newline at
    // the end also causes.
    return "blank lines differ";
}

} // namespace Vantrel::Invariants
