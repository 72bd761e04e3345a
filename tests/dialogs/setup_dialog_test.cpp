// The set-up and workflow-mode dialogs as the document's Settings and Workflow
// Mode commands run them, answered by scripts that act on their controls.

#include <cmath>
#include <string>
#include <vector>

#include "controls/ErrorProvider.h"
#include "host/session/ChannelChoice.h"
#include "library/DocumentUiInstall.h"
#include "platform/user/Input.h"
#include "platform/user/combobox.h"
#include "platform/user/user.h"
#include "platform/win32/utf.h"
#include "tests/document/CommandFixture.h"

namespace {

using namespace Tarvik;

// Control ids of the set-up dialog, in an unscoped enum so that they pass as the int ids the
// window functions take. Its labels and marks (1012, 1062, 1089 to 1091) and the workflow dialog's
// check box (1069) appear in the tests as plain numbers.
enum : int {
    kPressure = 1003,
    kWhole = 1004,
    kSelection = 1005,
    kPeakHeight = 1006,
    kPeriod = 1007,
    kFromPressure = 1008,
    kFromEcg = 1009,
    kVolume = 1010,
    kQrs = 1011,
    kPeriodUnit = 1063,
};

// Runs the dialogs through the document's commands. A test queues a script, then executes the
// command; the script gets the dialog's window when it opens and has to close it, by OK or Cancel,
// for the command to return. Checks on the stored settings therefore come after Execute, and
// checks on controls belong inside the script, while the windows exist.
class SetupDialog : public TarvikTest::CommandFixture {
protected:
    void SetUp() override {
        CommandFixture::SetUp();
        InstallDocumentUi();
    }
    // The scripts still to run and the record of the dialogs shown. The record grows with each
    // dialog of a test, so the second one is Shown()[1].
    user::ScriptedDialogs& Dialogs() { return user::Desktop::Current().Dialogs(); }

    static HWND Control(HWND dialog, int id) { return GetDlgItem(dialog, id); }
    // Holds at most 127 characters and cuts off the rest. Longer combo box items have to be read
    // by their own length, as Items does.
    static std::u16string Text(HWND dialog, int id) {
        WCHAR text[128];
        GetDlgItemTextW(dialog, id, text, 128);
        return text;
    }
    // The texts of a combo box's items, in order.
    static std::vector<std::u16string> Items(HWND dialog, int id) {
        std::vector<std::u16string> items;
        const auto count = static_cast<int>(SendDlgItemMessageW(dialog, id, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            // The string is sized from the item's length, so a long title is not cut. CB_GETLBTEXT
            // also writes a terminating null, which lands on the string's own terminator.
            std::u16string text(
                static_cast<std::size_t>(SendDlgItemMessageW(dialog, id, CB_GETLBTEXTLEN, i, 0)), u'\0');
            SendDlgItemMessageW(dialog, id, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
            items.push_back(text);
        }
        return items;
    }
    // The index of the chosen item, or -1 (CB_ERR) when nothing is chosen.
    static int Selected(HWND dialog, int id) {
        return static_cast<int>(SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0));
    }
    // Replaces an edit's text as the user does: focus, select all, delete, type.
    static void Type(HWND dialog, int id, std::u16string_view text) {
        // Keys go to the window with the focus, so the focus has to move first. The selection is
        // sent and takes effect at once, while the keys wait for Pump; the Delete therefore finds
        // the whole text selected. With an empty text the Delete alone leaves the edit empty.
        SetFocus(Control(dialog, id));
        SendMessageW(Control(dialog, id), EM_SETSEL, 0, -1);
        user::PressKey(VK_DELETE);
        user::TypeText(text);
        user::Desktop::Current().Pump();
    }
    static void Click(HWND dialog, int id) {
        // The point lies just inside the control's corner. The mouse input is queued, and the
        // click has its effect only in the Pump that follows.
        user::Click(Control(dialog, id), {3, 3});
        user::Desktop::Current().Pump();
    }
    static std::u16string CaptionText(HWND window) {
        WCHAR text[128];
        GetWindowTextW(window, text, 128);
        return text;
    }
    // The error mark the unit label 1012 keeps beside itself: its sibling window of id 1 that is
    // not the OK button.
    static HWND MarkBesideUnit(HWND dialog) {
        // IDOK is 1 as well, and GetDlgItem gives the first child with an id. Walking the children
        // and passing over that one finds the other, provided the OK button comes first among
        // them. Without a second child of id 1 the result is null, which IsWindowVisible reports
        // as not visible.
        for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT))
            if (GetDlgCtrlID(child) == 1 && child != Control(dialog, IDOK))
                return child;
        return nullptr;
    }
};

TEST_F(SetupDialog, OkCopiesTheSettingsIntoTheDocumentAndAnalyses) {
    TarvikDocument& document = OpenWithSetUp();
    const ModelPtr setup = document.FindModel();
    Dialogs().Script([](HWND dialog) {
        EXPECT_EQ(Selected(dialog, kPressure), 0);
        EXPECT_EQ(Selected(dialog, kVolume), 1);
        EXPECT_EQ(SendDlgItemMessageW(dialog, kPressure, CB_GETCOUNT, 0, 0), 3) << "the recording's channels";
        EXPECT_EQ(Text(dialog, 1012), u"mmHg") << "the pressure channel's unit beside the peak height";
        // Help must leave the dialog open, because the rest of the script goes on using it. The
        // topic it asked for is checked after the command.
        Click(dialog, 1001); // help
        Click(dialog, kWhole);
        Click(dialog, kFromPressure);
        Type(dialog, kPeakHeight, u"25 mmHg");             // text after the number is ignored
        // The unit is chosen before the number is typed: a change of unit converts the period
        // already in the edit, so 40 typed first would not stay 40.
        user::ChooseItem(Control(dialog, kPeriodUnit), 0); // "ms"
        user::Desktop::Current().Pump();
        Type(dialog, kPeriod, u"40");
        Click(dialog, IDOK);
    });
    // Command 13 opens the Settings dialog. Execute comes back when the dialog has closed, so the
    // script has run in full by the next line.
    ASSERT_EQ(Zar().CommandUI().Execute(Id(13)), S_OK);
    ASSERT_EQ(Dialogs().Shown().size(), 1u);
    EXPECT_EQ(Dialogs().Shown()[0].caption, u"Tarvik Settings ");
    EXPECT_EQ(host->Application().HelpShown(), std::vector<std::u16string>{u"PV_settings in TarvikHelp"});
    EXPECT_EQ(GetModelParam<ModelParam::AnalysisRegion>(setup), kWholeChannel);
    EXPECT_EQ(GetModelParam<ModelParam::EndDiastoleSource>(setup), 0);
    EXPECT_DOUBLE_EQ(GetModelParam<ModelParam::PeakMinHeight>(setup), 25.0);
    // The period is stored in seconds whatever unit is shown: 40 typed in ms becomes 0.04. The
    // chosen unit is kept as a setting of its own.
    EXPECT_DOUBLE_EQ(GetModelParam<ModelParam::PeakMinPeriod>(setup), 0.04);
    EXPECT_EQ(GetModelParam<ModelParam::PeakPeriodPrefix>(setup), 7);
    EXPECT_TRUE(GetModelParam<ModelParam::AnalysisExists>(setup)) << "the settings were analysed";
    // Settings count channels from 0 and formulas from 1, so pressure channel 0 appears as ch1.
    // The height and the period follow as stored, 25 and 0.04.
    EXPECT_NE(Formula(u"tarvik").find("CMPeakDet(ch1, 25, 0.04)"), std::string::npos) << Formula(u"tarvik");
}

TEST_F(SetupDialog, TheSameChannelTwiceKeepsTheDialogOpenAndCancelChangesNothing) {
    TarvikDocument& document = OpenWithSetUp();
    const ModelPtr setup = document.FindModel();
    const double peak = GetModelParam<ModelParam::PeakMinHeight>(setup);
    // The answer is queued ahead because the message box comes up inside the script's click on OK,
    // before that click returns.
    user::Desktop::Current().MessageBoxes().Answer(IDOK);
    Dialogs().Script([](HWND dialog) {
        // The pressure list stands at item 0 too, so this makes both sources the same channel. The
        // height 33 is valid, which leaves the channels as the reason for the refusal.
        user::ChooseItem(Control(dialog, kVolume), 0);
        Type(dialog, kPeakHeight, u"33");
        Click(dialog, IDOK);
        EXPECT_TRUE(IsWindowVisible(dialog));
        // Cancel has to work even with a number that does not read. Neither the 33 nor the volume
        // channel 0 may reach the model.
        Type(dialog, kPeakHeight, u"");
        Click(dialog, IDCANCEL);
    });
    ASSERT_EQ(Zar().CommandUI().Execute(Id(13)), S_OK);
    const auto& boxes = user::Desktop::Current().MessageBoxes().Shown();
    // One box in all: OK raised it and Cancel added none.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, u"Tarvik");
    EXPECT_NE(boxes[0].text.find(u"source channels are the same"), std::u16string::npos);
    EXPECT_EQ(GetModelParam<ModelParam::VolumeChannel>(setup), 1u);
    EXPECT_EQ(GetModelParam<ModelParam::PeakMinHeight>(setup), peak);
}

// A number that does not read or lies out of range is marked while it is typed (the peak height's
// mark beside its unit, the period's beside its unit list) and OK brings up the settings warning
// instead of closing.
TEST_F(SetupDialog, NumbersThatDoNotReadOrLieOutOfRangeAreMarkedAndRefuseOkWithAWarning) {
    OpenWithSetUp();
    const char16_t* const notANumber = u"The text entered is not a number.";
    const char16_t* const peakRange = u"The minimum peak height must be between 1e-9 and 1000 mmHg.";
    const char16_t* const periodRange = u"The minimum period must be between 0 ms and 10000 s.";
    const struct {
        int field;
        const char16_t* text;
        const char16_t* title; // of the mark; null: none
        const char16_t* message;
    } cases[] = {
        {kPeakHeight, u"", u"Not A Number", notANumber},
        {kPeakHeight, u"abc", u"Not A Number", notANumber},
        {kPeakHeight, u"1,5", u"Not A Number", notANumber}, // not 1 where the point is the separator
        {kPeakHeight, u"1000.0001", u"Out of Range", peakRange},
        {kPeakHeight, u"-2", u"Out of Range", peakRange},
        {kPeakHeight, u"1000", nullptr, nullptr},
        {kPeriod, u"x", u"Not A Number", notANumber},
        {kPeriod, u"0,2", u"Not A Number", notANumber},
        {kPeriod, u"10001", u"Out of Range", periodRange},
        {kPeriod, u"10000", nullptr, nullptr},
    };
    Dialogs().Script([&](HWND dialog) {
        // The range cases for the period need seconds: 10001 s is over the limit of 10000 s, while
        // 10001 ms would be only about 10 s and valid.
        user::ChooseItem(Control(dialog, kPeriodUnit), 1); // "s"
        user::Desktop::Current().Pump();
        for (const auto& c : cases) {
            const std::u16string text(c.text);
            Type(dialog, c.field, text);
            // The period's mark has an id of its own, 1062. The peak height's shares id 1 with the
            // OK button and has to be searched for.
            const HWND mark = c.field == kPeriod ? Control(dialog, 1062) : MarkBesideUnit(dialog);
            EXPECT_EQ(IsWindowVisible(mark) != FALSE, c.title != nullptr)
                << std::string(text.begin(), text.end());
            // A valid number stops here, since pressing OK on it would close the dialog before the
            // remaining cases.
            if (c.title == nullptr)
                continue;
            const auto* provider = dynamic_cast<OvoControls::ErrorProvider*>(OWL::GetWindowPtr(mark));
            ASSERT_NE(provider, nullptr);
            EXPECT_EQ(provider->Title().ToU16String(), c.title);
            EXPECT_EQ(provider->Text().ToU16String(), c.message);
            std::u16string warning;
            // A script within the script: the warning is a dialog too and opens inside the click
            // on OK below, so its answer has to be waiting. It has closed by the time that click
            // returns, and the local it fills is ready to compare.
            Dialogs().Script([&](HWND shown) {
                warning = CaptionText(shown);
                Click(shown, IDCANCEL); // the warning's only button
            });
            Click(dialog, IDOK);
            EXPECT_TRUE(IsWindowVisible(dialog)) << std::string(text.begin(), text.end());
            EXPECT_EQ(warning, u"Vantrel") << "the settings warning";
            // Puts a valid number back, 0 for the period or 20 for the height, so that the next
            // case is refused for its own text and not for this one.
            Type(dialog, c.field, c.field == kPeriod ? u"0" : u"20");
        }
        Type(dialog, kPeriod, u"0.5");
        // Changing the unit keeps the period and rewrites the number: 0.5 s becomes 500 ms.
        user::ChooseItem(Control(dialog, kPeriodUnit), 0); // "ms": the same period, 500
        user::Desktop::Current().Pump();
        EXPECT_EQ(Text(dialog, kPeriod), u"500");
        Click(dialog, IDOK);
    });
    ASSERT_EQ(Zar().CommandUI().Execute(Id(13)), S_OK);
    // With every number valid again OK did close the dialog; its window no longer exists.
    EXPECT_FALSE(IsWindow(Dialogs().Shown()[0].dialog));
}

TEST_F(SetupDialog, TheEcgRadioChoosesAHostEventChannelAsQrsSource) {
    TarvikDocument& document = OpenWithSetUp();
    // Defined before the dialog opens, so that its QRS list has a channel to offer. The formula
    // detects peaks on ch3, the sample's ECG.
    ASSERT_EQ(recordingDocument->data().defineChannel(u"ecgwaves", u"ECG R waves", u"CMPeakDet(ch3, 0.5, 0)"),
              S_OK);
    Dialogs().Script([](HWND dialog) {
        EXPECT_TRUE(IsWindowEnabled(Control(dialog, kFromEcg)));
        ASSERT_EQ(SendDlgItemMessageW(dialog, kQrs, CB_GETCOUNT, 0, 0), 1)
            << "the module's own channel is left out";
        EXPECT_EQ(Text(dialog, kQrs), u"ECG R waves");
        Click(dialog, kFromEcg);
        // The two sources exclude each other: choosing the ECG disables the peak detection's
        // edits, unit list and labels, and leaves the QRS list and its label enabled.
        for (int pressureOnly :
             std::initializer_list<int>{kPeakHeight, kPeriod, kPeriodUnit, 1012, 1090, 1091})
            EXPECT_FALSE(IsWindowEnabled(Control(dialog, pressureOnly))) << pressureOnly;
        for (int ecgOnly : std::initializer_list<int>{kQrs, 1089})
            EXPECT_TRUE(IsWindowEnabled(Control(dialog, ecgOnly))) << ecgOnly;
        Click(dialog, IDOK);
    });
    ASSERT_EQ(Zar().CommandUI().Execute(Id(13)), S_OK);
    const ModelPtr setup = document.FindModel();
    // The source is 0 for the pressure signal, as in the first test, and 1 for a QRS channel.
    EXPECT_EQ(GetModelParam<ModelParam::EndDiastoleSource>(setup), 1);
    // The channel is stored under the name it was defined with, which is also what the formula
    // refers to. The title in the list serves only for choosing it.
    EXPECT_EQ(GetModelParam<ModelParam::EcgEventSource>(setup).first, Ovo::String(u"ecgwaves"));
    EXPECT_NE(Formula(u"tarvik").find("PVEcgEdpDet(ecgwaves"), std::string::npos) << Formula(u"tarvik");
}

// The QRS list offers every virtual channel whose channel object flags events, however many the host
// hands out in its batches, and none that gives samples or is titled as the module's own loop channel.
TEST_F(SetupDialog, TheQrsListOffersEveryEventChannelOfTheHostAndNoOther) {
    OpenWithSetUp();
    Vantrel::VirtualChannelDocument& data = recordingDocument->data();
    std::vector<std::u16string> titles;
    for (int i = 1; i <= 18; ++i) {
        // Two digits keep the titles in the same order whether compared as text or by number: "09"
        // comes before "10", where "9" would come after it.
        const std::string digits = (i < 10 ? "0" : "") + std::to_string(i);
        const std::u16string number(digits.begin(), digits.end());
        titles.push_back(u"R waves " + number);
        ASSERT_EQ(data.defineChannel(u"waves" + number, titles.back(), u"CMPeakDet(ch3, 0.5, 0)"), S_OK);
    }
    // Two channels that must stay out, each for one reason: the first passes on ch1's samples and
    // flags no events; the second flags events but has the module's title, written in capitals to
    // show that case does not matter.
    ASSERT_EQ(data.defineChannel(u"samples", u"Pressure again", u"ch1"), S_OK);
    ASSERT_EQ(data.defineChannel(u"ownTitle", u"TARVIK", u"CMPeakDet(ch3, 0.4, 0)"), S_OK);
    std::vector<std::u16string> listed;
    Dialogs().Script([&](HWND dialog) {
        listed = Items(dialog, kQrs);
        Click(dialog, IDCANCEL);
    });
    ASSERT_EQ(Zar().CommandUI().Execute(Id(13)), S_OK);
    // Comparing whole lists catches a missing channel, an extra one and a changed order alike.
    EXPECT_EQ(listed, titles);
}

// An analysis gives the module channels of its own beside its loops (titled "Tarvik"): the pressure-volume
// areas and the loops without the parallel volume. The QRS list offered afterwards holds the host's R
// waves alone, no blank line for those.
TEST_F(SetupDialog, TheQrsListLeavesOutTheModulesOwnChannelsAfterAnAnalysis) {
    OpenWithSetUp();
    ASSERT_EQ(recordingDocument->data().defineChannel(u"ecgwaves", u"ECG R waves", u"CMPeakDet(ch3, 0.5, 0)"),
              S_OK);
    // This first run is there for the analysis that OK starts, which creates the module's
    // channels. The list is read in the second run.
    Dialogs().Script([](HWND dialog) {
        Click(dialog, kWhole);
        Click(dialog, IDOK);
    });
    ASSERT_EQ(Zar().CommandUI().Execute(Id(13)), S_OK);
    // Without this check the test would also pass when the analysis had created nothing that could
    // be left out.
    ASSERT_FALSE(Formula(u"pveventwithoutvp").empty()) << "the analysis gave the module's channels";
    std::vector<std::u16string> listed;
    Dialogs().Script([&](HWND dialog) {
        listed = Items(dialog, kQrs);
        Click(dialog, IDCANCEL);
    });
    ASSERT_EQ(Zar().CommandUI().Execute(Id(13)), S_OK);
    EXPECT_EQ(listed, std::vector<std::u16string>{u"ECG R waves"});
}

// On a recording of one channel the volume list has nothing to offer: OK says so and stays open,
// instead of storing no channel and analysing nothing.
TEST_F(SetupDialog, OkOnARecordingOfOneChannelAsksForAVolumeChannel) {
    // The one-channel recording is built from copies of the first channel's description and
    // samples. It has to be finished before it replaces the old recording, because the record
    // reference points into that one. The replacement comes before OpenWithSetUp, so that the
    // document opens on it.
    std::vector<Vantrel::ChannelInfo> channels{recording->channels().at(0)};
    auto single = std::make_unique<Vantrel::Recording>(channels);
    const Vantrel::Record& record = recording->record(0);
    single->addRecord(Vantrel::Record(
        record.tickPeriod(), {std::vector<float>(record.samples(0).begin(), record.samples(0).end())}));
    recording = std::move(single);
    TarvikDocument& document = OpenWithSetUp();
    user::Desktop::Current().MessageBoxes().Answer(IDOK);
    Dialogs().Script([](HWND dialog) {
        // The only channel is taken by the pressure, so the volume list has no selection.
        EXPECT_EQ(Selected(dialog, kVolume), -1);
        Click(dialog, IDOK);
        EXPECT_TRUE(IsWindowVisible(dialog)) << "OK is refused";
        Click(dialog, IDCANCEL);
    });
    ASSERT_EQ(Zar().CommandUI().Execute(Id(13)), S_OK);
    const auto& boxes = user::Desktop::Current().MessageBoxes().Shown();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, u"Tarvik");
    EXPECT_NE(boxes[0].text.find(u"a different volume signal"), std::u16string::npos);
    const ModelPtr setup = document.FindModel();
    // The list's -1 turned into an unsigned channel would be 0xFFFFFFFF. The set-up's earlier
    // value 1 has to remain instead.
    EXPECT_EQ(GetModelParam<ModelParam::VolumeChannel>(setup), 1u) << "no 0xFFFFFFFF stored";
}

// A QRS title is read whole, however long, and must name one channel: two channels of one title refuse
// OK with a message rather than take either of them.
TEST_F(SetupDialog, AQrsTitleNamesExactlyOneEventChannel) {
    TarvikDocument& document = OpenWithSetUp();
    const std::u16string longTitle =
        u"ECG R waves of the left ventricular catheter, lead II, filtered at 40 Hz, "
        u"recorded during the occlusion";
    // Guards the test itself: a shortened title would no longer show whether a long one is read
    // whole.
    ASSERT_GE(longTitle.size(), 100u);
    Vantrel::VirtualChannelDocument& data = recordingDocument->data();
    ASSERT_EQ(data.defineChannel(u"ecgwaves", longTitle.c_str(), u"CMPeakDet(ch3, 0.5, 0)"), S_OK);
    ASSERT_EQ(data.defineChannel(u"other", u"Other waves", u"CMPeakDet(ch3, 0.4, 0)"), S_OK);
    // Opens Settings, picks the QRS channel by title, selects the ECG source and presses OK. It
    // serves both for a title that is accepted and for one that is refused.
    const auto chooseAndOk = [this](const std::u16string& title) {
        Dialogs().Script([title](HWND dialog) {
            int item = -1;
            const auto count = static_cast<int>(SendDlgItemMessageW(dialog, kQrs, CB_GETCOUNT, 0, 0));
            // Stops at the first item with the title, so of two channels called "Other waves" the
            // upper one is picked. An item of -1 means the title is not in the list.
            for (int i = 0; i < count && item < 0; ++i) {
                std::u16string text(
                    static_cast<std::size_t>(SendDlgItemMessageW(dialog, kQrs, CB_GETLBTEXTLEN, i, 0)),
                    u'\0');
                SendDlgItemMessageW(dialog, kQrs, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
                item = text == title ? i : -1;
            }
            ASSERT_GE(item, 0);
            user::ChooseItem(Control(dialog, kQrs), item);
            Click(dialog, kFromEcg);
            Click(dialog, IDOK);
            // A refused OK leaves the dialog open, and it has to be cancelled for the command to
            // return. After an accepted OK the window is gone and this does nothing.
            if (IsWindowVisible(dialog))
                Click(dialog, IDCANCEL);
        });
        ASSERT_EQ(Zar().CommandUI().Execute(Id(13)), S_OK);
    };
    const ModelPtr setup = document.FindModel();
    // A reference to the live list: it is empty after the first run and holds the one message
    // after the second.
    const auto& boxes = user::Desktop::Current().MessageBoxes().Shown();
    chooseAndOk(longTitle);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(GetModelParam<ModelParam::EndDiastoleSource>(setup), 1)
        << "no fall back to the pressure signal";
    EXPECT_EQ(GetModelParam<ModelParam::EcgEventSource>(setup).first, Ovo::String(u"ecgwaves"));

    // From here the title "Other waves" belongs to two channels, "other" and "otherToo", and no
    // longer tells which one is meant.
    ASSERT_EQ(data.defineChannel(u"otherToo", u"Other waves", u"CMPeakDet(ch3, 0.3, 0)"), S_OK);
    user::Desktop::Current().MessageBoxes().Answer(IDOK);
    chooseAndOk(u"Other waves");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find(u"Several event channels are titled \"Other waves\""), std::u16string::npos);
    EXPECT_EQ(GetModelParam<ModelParam::EcgEventSource>(setup).first, Ovo::String(u"ecgwaves"))
        << "the settings stay as they were";
}

// Channels not chosen yet are proposed as `vantrel analyze` chooses them, by title, else by unit,
// whatever their order: in Settings (the peak height beside the pressure's unit), and when the
// workflow is turned off. Where none fits, the first two channels.
struct ProposalCase {
    // Also becomes the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    std::vector<std::size_t> order; // of the sample's Pressure (mmHg), Volume (uL), ECG (mV)
    std::vector<const char*> titles;
    // Positions in the rearranged recording, not in the sample: the order {2, 0, 1} puts ECG at 0,
    // Pressure at 1 and Volume at 2, so 1 and 2 are expected.
    int pressure, volume;
};

class ChannelProposals : public SetupDialog, public ::testing::WithParamInterface<ProposalCase> {};

TEST_P(ChannelProposals, AreThoseTheCommandLineChooses) {
    const ProposalCase& c = GetParam();
    std::vector<Vantrel::ChannelInfo> channels;
    std::vector<std::vector<float>> samples;
    // Channel k takes its unit and samples from the sample's channel order[k] but its title from
    // the case. In "ByUnitAlone" A is in uL, B in mV and C in mmHg, so only the units can point to
    // pressure 2 and volume 0. The samples are copied, as the recording that holds them is
    // replaced below.
    for (std::size_t k = 0; k < c.order.size(); ++k) {
        channels.push_back({c.titles[k], recording->channels().at(c.order[k]).unit});
        const auto values = recording->record(0).samples(c.order[k]);
        samples.emplace_back(values.begin(), values.end());
    }
    // Read now, while the sample is still the current recording.
    const double period = recording->record(0).tickPeriod();
    recording = std::make_unique<Vantrel::Recording>(channels);
    recording->addRecord(Vantrel::Record(period, std::move(samples)));
    // The case that expects 0 and 1 tests the fallback to the first two channels and is not
    // compared with chooseChannels.
    if (c.pressure != 0 || c.volume != 1) {
        const Vantrel::AnalysisChannels chosen = Vantrel::chooseChannels(*recording, {});
        EXPECT_EQ(chosen.pressure, static_cast<std::size_t>(c.pressure)) << "vantrel analyze's choice";
        EXPECT_EQ(chosen.volume, static_cast<std::size_t>(c.volume));
    }
    TarvikDocument& document = OpenWithSetUp();
    const ModelPtr setup = document.FindModel();
    // Puts the model back to no channels chosen. It runs before each of the two commands, so that
    // each has to make the proposal itself and cannot show what the other left behind.
    const auto unset = [&](bool workflow) {
        SetModelParam<ModelParam::WorkflowInUse>(setup, workflow);
        SetModelParam<ModelParam::PressureChannel>(setup, kNoChannel);
        SetModelParam<ModelParam::VolumeChannel>(setup, kNoChannel);
        setup->CommitChange();
    };
    unset(false);
    const std::u16string unit = win32::Utf8ToUtf16(channels[static_cast<std::size_t>(c.pressure)].unit);
    Dialogs().Script([&](HWND dialog) {
        EXPECT_EQ(Selected(dialog, kPressure), c.pressure);
        EXPECT_EQ(Selected(dialog, kVolume), c.volume);
        EXPECT_EQ(Text(dialog, 1012), unit);
        // The height is checked only for a pressure in mmHg. In "NothingFits" the proposed channel
        // is in mV, and 20 mmHg says nothing about it.
        if (unit == u"mmHg")
            EXPECT_EQ(Text(dialog, kPeakHeight), u"20") << "the height vantrel analyze takes by default";
        Click(dialog, IDCANCEL);
    });
    ASSERT_EQ(Zar().CommandUI().Execute(Id(13)), S_OK);
    unset(true);
    Dialogs().Script([](HWND dialog) {
        // BM_CLICK is sent and handled before SendMessageW returns, so no Pump is needed. The box
        // opens checked, since the workflow is in use, and the click clears it.
        SendMessageW(GetDlgItem(dialog, 1069), BM_CLICK, 0, 0);
        SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    });
    ASSERT_EQ(Zar().CommandUI().Execute(Id(32)), S_OK);
    EXPECT_EQ(GetModelParam<ModelParam::PressureChannel>(setup), static_cast<std::uint32_t>(c.pressure));
    EXPECT_EQ(GetModelParam<ModelParam::VolumeChannel>(setup), static_cast<std::uint32_t>(c.volume));
}

// The last case repeats the ECG three times under titles that say nothing, so neither title nor
// unit fits and the first two channels remain.
INSTANTIATE_TEST_SUITE_P(
    Recordings, ChannelProposals,
    ::testing::Values(ProposalCase{"EcgFirst", {2, 0, 1}, {"ECG", "Pressure", "Volume"}, 1, 2},
                      ProposalCase{"ByUnitAlone", {1, 2, 0}, {"A", "B", "C"}, 2, 0},
                      ProposalCase{"NamedVolumeFirst", {1, 0, 2}, {"LVV", "LVP", "ECG"}, 1, 0},
                      ProposalCase{"NothingFits", {2, 2, 2}, {"X", "Y", "Z"}, 0, 1}),
    [](const ::testing::TestParamInfo<ProposalCase>& info) { return std::string(info.param.name); });

// The minimum peak height is the number the detector compares with the pressure channel's samples,
// shown in that channel's unit: proposed as 20 mmHg in kPa (rounded), checked against 1000 mmHg's
// worth, written into the formula as typed, and carried over as the same pressure to a channel in
// mmHg. Channel 3 stands for a second pressure channel in mmHg.
TEST_F(SetupDialog, TheMinimumPeakHeightIsShownTypedAndUsedInThePressureChannelsUnit) {
    // The inner call gives channel 0 the unit kPa, and the outer one gives channel 2 of that
    // result the unit mmHg.
    recording = TarvikTest::WithChannelUnit(*TarvikTest::WithChannelUnit(*recording, 0, "kPa"), 2, "mmHg");
    TarvikDocument& document = OpenWithSetUp();
    const ModelPtr setup = document.FindModel();
    SetModelParam<ModelParam::WorkflowInUse>(setup, false);
    // With no pressure channel chosen the stored 20 belongs to no channel's unit yet. The dialog
    // takes it as mmHg and converts it for the channel it proposes: 20 x 0.1333 = 2.67, shown as
    // 2.7.
    SetModelParam<ModelParam::PressureChannel>(setup, kNoChannel);
    SetModelParam<ModelParam::VolumeChannel>(setup, kNoChannel);
    SetModelParam<ModelParam::PeakMinHeight>(setup, 20.0);
    setup->CommitChange();
    Dialogs().Script([&](HWND dialog) {
        EXPECT_EQ(Selected(dialog, kPressure), 0);
        EXPECT_EQ(Text(dialog, 1012), u"kPa");
        EXPECT_EQ(Text(dialog, kPeakHeight), u"2.7") << "20 mmHg proposed in kPa";
        // Just over the limit: 1000 mmHg is 133.32 kPa. The same number would be valid in mmHg, so
        // the mark shows that the range follows the channel's unit.
        Type(dialog, kPeakHeight, u"134");
        const auto* mark =
            dynamic_cast<OvoControls::ErrorProvider*>(OWL::GetWindowPtr(MarkBesideUnit(dialog)));
        ASSERT_NE(mark, nullptr);
        EXPECT_TRUE(IsWindowVisible(MarkBesideUnit(dialog)));
        EXPECT_EQ(mark->Text().ToU16String(),
                  u"The minimum peak height must be between 1e-9 and 133.32 kPa.");
        Type(dialog, kPeakHeight, u"5");
        EXPECT_FALSE(IsWindowVisible(MarkBesideUnit(dialog)));
        user::ChooseItem(Control(dialog, kPressure), 2);
        user::Desktop::Current().Pump();
        EXPECT_EQ(Text(dialog, 1012), u"mmHg");
        EXPECT_EQ(Text(dialog, kPeakHeight), u"37.503") << "5 kPa in mmHg";
        // Going back has to give the 5 that was typed. The displayed 37.503 is rounded and
        // converts to slightly less than 5.
        user::ChooseItem(Control(dialog, kPressure), 0);
        user::Desktop::Current().Pump();
        EXPECT_EQ(Text(dialog, kPeakHeight), u"5");
        Click(dialog, kWhole);
        Click(dialog, IDOK);
    });
    ASSERT_EQ(Zar().CommandUI().Execute(Id(13)), S_OK);
    // Stored as typed, in kPa, and not converted to mmHg; the formula compares it directly with
    // the channel's samples.
    EXPECT_DOUBLE_EQ(GetModelParam<ModelParam::PeakMinHeight>(setup), 5.0);
    EXPECT_NE(Formula(u"tarvik").find("CMPeakDet(ch1, 5, "), std::string::npos) << Formula(u"tarvik");
    // Kept in the channel's unit, the same height shows again as it was typed.
    Dialogs().Script([](HWND dialog) {
        EXPECT_EQ(Text(dialog, kPeakHeight), u"5");
        Click(dialog, IDCANCEL);
    });
    ASSERT_EQ(Zar().CommandUI().Execute(Id(13)), S_OK);
}

TEST_F(SetupDialog, TheWorkflowModeDialogSwitchesTheWorkflowAndDefaultsTheChannels) {
    TarvikDocument& document = OpenWithSetUp();
    const ModelPtr setup = document.FindModel();
    SetModelParam<ModelParam::WorkflowInUse>(setup, true);
    SetModelParam<ModelParam::PressureChannel>(setup, kNoChannel);
    SetModelParam<ModelParam::VolumeChannel>(setup, kNoChannel);
    setup->CommitChange();
    Dialogs().Script([](HWND dialog) {
        EXPECT_EQ(IsDlgButtonChecked(dialog, 1069), BST_CHECKED);
        // Clears the check box and then cancels, so the cleared box must not reach the model.
        SendMessageW(GetDlgItem(dialog, 1069), BM_CLICK, 0, 0);
        SendMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    });
    ASSERT_EQ(Zar().CommandUI().Execute(Id(32)), S_OK);
    EXPECT_TRUE(GetModelParam<ModelParam::WorkflowInUse>(setup)) << "Cancel leaves the workflow on";
    Dialogs().Script([](HWND dialog) {
        // The box opens checked again because the first run was cancelled, so one click turns the
        // workflow off.
        SendMessageW(GetDlgItem(dialog, 1069), BM_CLICK, 0, 0);
        SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    });
    ASSERT_EQ(Zar().CommandUI().Execute(Id(32)), S_OK);
    EXPECT_FALSE(GetModelParam<ModelParam::WorkflowInUse>(setup));
    // OK filled in the channels that were unset: 0 and 1, the sample's Pressure and Volume.
    EXPECT_EQ(GetModelParam<ModelParam::PressureChannel>(setup), 0u);
    EXPECT_EQ(GetModelParam<ModelParam::VolumeChannel>(setup), 1u);
    ASSERT_NE(View(12), nullptr) << "the workflow panel";
    EXPECT_EQ(Dialogs().Shown()[1].caption, u"Tarvik Workflow Mode");
}

} // namespace
