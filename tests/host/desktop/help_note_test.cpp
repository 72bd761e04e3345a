// The help buttons on a desktop that has no help file: a click names the topic and the guide's page
// that covers it on the status line, whether the module asks the application (Tarvik > Settings...)
// or the recording's document (the loop view), and while a modal dialog is still open.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "host/desktop/HelpTopics.h"
#include "host/desktop/MenuBar.h"
#include "host/desktop/ModuleView.h"
#include "host/desktop/StatusLine.h"
#include "platform/user/Input.h"
#include "platform/win32/utf.h"
#include "tests/host/desktop/AnalysedWindow.h"
#include "tests/host/desktop/MenuChoice.h"

namespace Vantrel {
namespace {

constexpr int kTarvikMenuOfHelp = 3;
constexpr WORD kLoopViewOfHelp = 4;
constexpr int kLoopViewHelpButton = 9, kSettingsHelpButton = 1001;

class HelpButtons : public Testing::AnalysedWindow {
protected:
    void RunMessages() {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        window->RunAnalysisQueue();
        user::Desktop::Current().Pump();
    }
    void FromTarvikMenu(const std::u16string& text) {
        Testing::ChooseFromMenu(text);
        window->Menus().Open(kTarvikMenuOfHelp);
        RunMessages();
    }
    std::string Status() { return win32::Utf16ToUtf8(window->Status().Text()); }
};

TEST_F(HelpButtons, TheLoopViewsHelpButtonNamesItsTopicAndPageOnTheStatusLine) {
    FromTarvikMenu(u"Loop View");
    ModuleView* loops = window->View(kLoopViewOfHelp);
    ASSERT_NE(loops, nullptr);
    HWND help = GetDlgItem(loops->Window(), kLoopViewHelpButton);
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(window->HelpNote().empty());
    user::Click(help, POINT{5, 5});
    RunMessages();
    const std::string note =
        "Help for Loop view (tarvik_view) is not installed with Vantrel: docs/guide/desktop.md covers it";
    EXPECT_TRUE(Status().starts_with(note)) << Status();
    EXPECT_NE(Status().find("65 loops"), std::string::npos) << "the rest of the line stays: " << Status();
}

TEST_F(HelpButtons, TheSettingsDialogsHelpButtonSaysSoWhileTheDialogIsOpen) {
    std::string shown;
    user::Desktop::Current().Dialogs().Script([&](HWND dialog) {
        SendMessageW(GetDlgItem(dialog, kSettingsHelpButton), BM_CLICK, 0, 0);
        user::Desktop::Current().Pump();
        shown = Status();
        SendMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    });
    FromTarvikMenu(u"Settings...");
    EXPECT_TRUE(shown.starts_with(
        "Help for Settings (PV_settings) is not installed with Vantrel: docs/guide/desktop.md covers it"))
        << shown;
}

// Every page a note names is a page of the guide; a topic the host does not know sends the person to
// the guide's contents. Closing the recording clears the note.
TEST_F(HelpButtons, EachNoteNamesAPageOfTheGuide) {
    const struct {
        const char16_t* topic;
        const char* note;
    } cases[] = {
        {u"pv_cuvette_calibration_small",
         "Help for Cuvette calibration (small animals) (pv_cuvette_calibration_small) is not installed with "
         "Vantrel: docs/guide/calibrations.md covers it"},
        {u"pv_sampling_large",
         "Help for Sampling (large animals) (pv_sampling_large) is not installed with Vantrel: "
         "docs/guide/sampling.md covers it"},
        {u"pv_hemodynamics_options",
         "Help for Hemodynamics table options (pv_hemodynamics_options) is not installed with Vantrel: "
         "docs/guide/desktop.md covers it"},
        {u"pv_new_topic",
         "Help for the topic pv_new_topic is not installed with Vantrel: the guide (docs/guide/README.md) "
         "may cover it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        Testing::loadedModule().application().ShowHelp(c.topic, u"TarvikHelp");
        EXPECT_TRUE(Status().starts_with(c.note)) << Status();
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(TARVIK_SOURCE_DIR) /
                                            win32::Utf16ToUtf8(HelpTopicPage(c.topic))));
    }
    window->Close();
    EXPECT_TRUE(window->HelpNote().empty());
}

} // namespace
} // namespace Vantrel
