// The module's menu as the host's command service records it, the states of
// its items per workflow step, the enablers, the commands that open and place
// views, and the host's notices about the recording.

#include <algorithm>
#include <cmath>

#include "host/framework/Text.h"
#include "platform/gdi/gdi.h"
#include "platform/user/Desktop.h"
#include "platform/user/user.h"
#include "tests/document/CommandFixture.h"
#include "workflow/ModelParamAccess.h"
#include "workflow/VolumeCalibrator.h"

namespace {

using namespace Tarvik;

using DocumentCommands = TarvikTest::CommandFixture;

// One expected menu entry, compared field by field with what the host recorded. Submenu headings
// and separators run no command and have 0 there.
struct MenuRow {
    // 7 for the opening entry and 8 for the rest. The test derives the recorded kind from it: 56
    // for slot 7, otherwise 2.
    int slot;
    // Compared as whole text, so a change to a separator or to the part after ^ makes a different
    // entry.
    const char16_t* path;
    WORD command;
    const char16_t* text;
    const char16_t* key;
    // Resource number of the picture, 0 for none. Entries may share one: the four plots and the
    // two calibrations all use 116.
    WORD image;
    WORD flags;
};

// clang-format off
const MenuRow kMenu[] = {
    {7, u"Tarvik", 0, u"", u"Tarvik", 0, 0},
    {8, u"Tarvik^EXTENSION|", 0, u"Tarvik", u"", 0, 0},
    {8, u"Tarvik|Workflow", 31, u"&Workflow", u"", 0, 2},
    {8, u"Tarvik|-", 0, u"", u"", 0, 0},
    {8, u"Tarvik|Settings...", 13, u"&Settings...", u"Tarvik", 114, 10},
    {8, u"Tarvik|-", 0, u"", u"", 0, 0},
    {8, u"Tarvik^EXTENSION|TarvikA^VIEWS", 15, u"&Loop View", u"Tarvik", 117, 10},
    {8, u"Tarvik^EXTENSION|TarvikPlots^VIEWS", 22, u"&Plots", u"Tarvik", 120, 0x208},
    {8, u"Tarvik^EXTENSION|TarvikH^VIEWS", 14, u"&Hemodynamics Table", u"Tarvik", 115, 10},
    {8, u"Tarvik|-", 0, u"", u"", 0, 0},
    {8, u"Tarvik^EXTENSION|TarvikSaline^CALIBRATIONS", 27, u"Saline &Calibration", u"Tarvik", 116, 2},
    {8, u"Tarvik^EXTENSION|TavrikCuvette^CALIBRATIONS", 28, u"C&uvette Calibration", u"Tarvik", 116, 2},
    {8, u"Tarvik|-", 0, u"", u"", 0, 0},
    {8, u"Tarvik^EXTENSION|TarvikPRSW^PLOTS", 23, u"&PRSW Plot", u"Tarvik", 116, 2},
    {8, u"Tarvik^EXTENSION|TarvikdPdT^PLOTS", 24, u"&dP/dt Max vs EDV Plot", u"Tarvik", 116, 2},
    {8, u"Tarvik^EXTENSION|TarvikPvaEdv^PLOTS", 25, u"P&VA vs EDV Plot", u"Tarvik", 116, 2},
    {8, u"Tarvik^EXTENSION|TarvikPvaEsp^PLOTS", 26, u"PVA vs &ESP Plot", u"Tarvik", 116, 2},
    {8, u"Tarvik|-", 0, u"", u"", 0, 0},
    {8, u"Tarvik|Show Loop Markers^ONLINE", 17, u"Show Cycle &Markers", u"", 0, 2},
    {8, u"Tarvik|Online Mode^ONLINE", 19, u"Analyze wh&ile sampling", u"", 0, 2},
    {8, u"Tarvik|-", 0, u"", u"", 0, 0},
    {8, u"Tarvik|Reselect^ANALYZE", 18, u"&Reselect Analyzed Data", u"", 0, 2},
    {8, u"Tarvik|Clear Analysis^ANALYZE", 20, u"Clear A&nalysis", u"", 0, 2},
    {8, u"Tarvik|Analyze^ANALYZE", 21, u"&Analyze", u"Tarvik", 112, 10},
    {8, u"Tarvik|-", 0, u"", u"", 0, 0},
    {8, u"Tarvik|Workflow Mode...", 32, u"W&orkflow mode...", u"", 0, 2},
};
// clang-format on

TEST_F(DocumentCommands, TheMenuIsTheTwentySixEntriesInTheirOrder) {
    OpenWithSetUp();
    const std::vector<Vantrel::MenuItem>& items = Zar().CommandUI().Items();
    // Has to stop the test on a mismatch, because the loop uses the host's item count to index
    // kMenu and a longer list would read past its end.
    ASSERT_EQ(items.size(), std::size(kMenu));
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Counted from one, so a failure traced as 5 is kMenu[4], the settings entry.
        SCOPED_TRACE(i + 1);
        const MenuRow& row = kMenu[i];
        EXPECT_EQ(items[i].slot, row.slot);
        EXPECT_EQ(items[i].kind, row.slot == 7 ? 56u : 2u);
        EXPECT_EQ(items[i].path, row.path);
        // Entries without a command are recorded with a plain 0, not with the id that Id() would
        // make from 0.
        EXPECT_EQ(items[i].commandId, row.command != 0 ? Id(row.command) : 0u);
        EXPECT_EQ(items[i].text, row.text);
        EXPECT_EQ(items[i].key, row.key);
        EXPECT_EQ(items[i].imageId, row.image);
        EXPECT_EQ(items[i].flags, row.flags);
    }
    // The table has no column for descriptions, so two are sampled by index: 4 is Settings and 23
    // is Analyze. Both indexes must move if rows are added before them.
    EXPECT_EQ(items[4].description, u"Open the settings dialog");
    EXPECT_EQ(items[23].description, u"Perform PV analysis");
}

// Each keyed entry's image is a picture of its module's resources, 16 pixels square with some of them
// drawn; the other entries have none.
TEST_F(DocumentCommands, EveryMenuImageIsAPictureOfTheModule) {
    OpenWithSetUp();
    Vantrel::CommandUIService& commands = Zar().CommandUI();
    int pictures = 0;
    for (const Vantrel::MenuItem& item : commands.Items()) {
        SCOPED_TRACE(std::string(item.path.begin(), item.path.end()));
        // Called for entries without a picture too, since the service must answer those with null.
        HBITMAP image = commands.ItemImage(item);
        if (item.imageId == 0) {
            EXPECT_EQ(image, nullptr);
            continue;
        }
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(commands.ItemImage(item), image) << "read once";
        BITMAP info{};
        // GetObjectW returns 0 when it cannot describe the handle, and the sizes below would then
        // be just the zeros info started with.
        ASSERT_NE(GetObjectW(image, sizeof info, &info), 0);
        EXPECT_EQ(info.bmWidth, 16);
        EXPECT_EQ(info.bmHeight, 16);
        EXPECT_EQ(info.bmBitsPixel, 32);
        ++pictures;
    }
    // Settings, the loop, plots and table views, two calibrations, four plots and Analyze: 1 + 3 +
    // 2 + 4 + 1 = 11. A new entry with a picture changes this number.
    EXPECT_EQ(pictures, 11);
}

// Bit 8 for the table, Analyze and the view group, bit 2 for the plots and calibration views: set when the
// step offers the command, cleared when it does not.
TEST_F(DocumentCommands, ItemStatesFollowTheWorkflowStep) {
    TarvikDocument& document = OpenWithSetUp();
    struct Step {
        std::int32_t step; // 0: workflow off
        // The commands whose state bit must be set in this step. The loop below expects the rest
        // of its nine commands to be cleared.
        std::vector<WORD> offered;
    };
    const Step steps[] = {
        {0, {14, 21, 22, 23, 24, 25, 26, 27, 28}},
        {7, {14, 21, 22, 23, 24, 25, 26}}, // analyse
        {6, {21, 22, 27}},                 // saline calibration
        {5, {22, 28}},                     // cuvette calibration
        {1, {}},                           // set-up
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.step);
        // Taken before the change, so the step must cause a fresh notice; states that are right
        // but were never announced to the host fail.
        const int notices = Zar().CommandUI().StateChangeNotices();
        if (s.step == 0) {
            SetModelParam<ModelParam::WorkflowInUse>(document.FindModel(), false); // refreshes the states
            document.FindModel()->CommitChange();
        } else {
            EnterStep(document, s.step);
        }
        EXPECT_GT(Zar().CommandUI().StateChangeNotices(), notices);
        for (WORD n : {14, 21, 22, 23, 24, 25, 26, 27, 28}) {
            // Commands 14, 21 and 22 use bit 8, and 23 to 28 use bit 2. In step 7, for example,
            // item 23 must read 2 and item 27 must read 0. The whole value is compared, so a stray
            // extra bit fails as well.
            const WORD bit = n <= 22 ? 8 : 2;
            const bool offered = std::find(s.offered.begin(), s.offered.end(), n) != s.offered.end();
            EXPECT_EQ(Item(n)->stateBits, offered ? bit : 0) << n;
        }
    }
}

TEST_F(DocumentCommands, EnablersFollowTheHostTheWorkflowAndTheSetUp) {
    TarvikDocument& document = OpenWithSetUp();
    const ModelPtr setup = document.FindModel();
    EXPECT_TRUE(*Update(13).enabled);
    recordingDocument->setSettingsLocked(true);
    EXPECT_FALSE(*Update(13).enabled);
    // Locked settings disable the settings command only as far as these checks go: the plots
    // command stays available.
    EXPECT_TRUE(*Update(22).enabled);
    // The starting value is read rather than assumed, so the checks hold whichever way the set-up
    // model begins.
    const bool workflow = GetModelParam<ModelParam::WorkflowInUse>(setup);
    EXPECT_EQ(*Update(31).enabled, workflow);
    SetModelParam<ModelParam::WorkflowInUse>(setup, !workflow);
    setup->CommitChange();
    EXPECT_EQ(*Update(31).enabled, !workflow);
    // The check mark is compared with the model itself, because the menu item shows the parameter
    // and not a state of its own.
    EXPECT_EQ(*Update(19).checked, GetModelParam<ModelParam::OnlineAnalysis>(setup));
    const bool markers = GetModelParam<ModelParam::ShowLoopMarkers>(setup);
    EXPECT_EQ(*Update(17).checked, markers);
    EXPECT_EQ(Zar().CommandUI().Execute(Id(17)), S_OK); // sends ToggleTarvikEventMarkers
    EXPECT_EQ(GetModelParam<ModelParam::ShowLoopMarkers>(setup), !markers);
    EXPECT_EQ(*Update(17).checked, !markers);
    recordingDocument->setBusy(true);
    for (WORD n : {17, 19, 32})
        EXPECT_FALSE(*Update(n).enabled) << n;
    // Execute runs the command although its enabler says no, and still returns S_OK. The command
    // must therefore test for the busy host itself, and only the unchanged parameter shows that it
    // did.
    EXPECT_EQ(Zar().CommandUI().Execute(Id(17)), S_OK);
    EXPECT_EQ(GetModelParam<ModelParam::ShowLoopMarkers>(setup), !markers)
        << "nothing changes while the host is busy";
    recordingDocument->setBusy(false);
    // The value has gone from markers to !markers, stayed there while the host was busy, and now
    // returns to markers, which leaves the set-up as it was found.
    EXPECT_EQ(Zar().CommandUI().Execute(Id(17)), S_OK);
    EXPECT_EQ(GetModelParam<ModelParam::ShowLoopMarkers>(setup), markers) << "toggled twice";
}

TEST_F(DocumentCommands, ViewCommandsOpenTheirKindsAndTheSalineViewFloatsCentred) {
    TarvikDocument& document = OpenWithSetUp();
    SetModelParam<ModelParam::WorkflowInUse>(document.FindModel(), false); // no tiling after each open
    // A popup without a border has a client area as large as the window, the full 1000 by 700 from
    // which the centred position below is worked out.
    const HWND window = CreateWindowExW(0, u"Static", u"data", WS_POPUP | WS_VISIBLE, 0, 0, 1000, 700,
                                        nullptr, nullptr, nullptr, nullptr);
    recordingDocument->setDataWindow(window);
    // Pairs of a menu command and the view kind it opens. Command 27 is left for after the loop,
    // because its view is also placed.
    const std::pair<WORD, WORD> commands[] = {{14, 2}, {15, 4},  {23, 5}, {24, 7},
                                              {25, 9}, {26, 10}, {28, 11}};
    for (const auto& [command, kind] : commands) {
        EXPECT_EQ(Zar().CommandUI().Execute(Id(command)), S_OK);
        ASSERT_NE(View(kind), nullptr) << command;
        EXPECT_EQ(View(kind)->opens, 1) << command;
        EXPECT_FALSE(View(kind)->placed) << command;
    }
    EXPECT_EQ(Zar().CommandUI().Execute(Id(27)), S_OK);
    ASSERT_NE(View(8), nullptr);
    EXPECT_TRUE(View(8)->placed);
    // The view is 450 by 450. Centred in 1000 by 700 it starts at (1000 - 450) / 2 = 275 and (700
    // - 450) / 2 = 125, and so ends at 725 and 575.
    EXPECT_EQ(View(8)->rect.left, 275);
    EXPECT_EQ(View(8)->rect.top, 125);
    EXPECT_EQ(View(8)->rect.right, 725);
    EXPECT_EQ(View(8)->rect.bottom, 575);
    // One more message follows the placement when the view is first opened, so the placement is
    // the last but one.
    const Vantrel::HostMessageRecord& placement =
        recordingDocument->hostMessages().at(recordingDocument->hostMessages().size() - 2);
    EXPECT_EQ(placement.id, kPlaceViewMessage);
    EXPECT_EQ(placement.flags, 0x814u);
    EXPECT_EQ(placement.targetId, 0x100029u);
    const std::size_t sent = recordingDocument->hostMessages().size();
    // The second run adds a single message, so the view is not placed again and a position the
    // user has given it would be kept.
    EXPECT_EQ(Zar().CommandUI().Execute(Id(27)), S_OK);
    EXPECT_EQ(recordingDocument->hostMessages().size(), sent + 1) << "an open view is only brought forward";
    // Rises although the view was already open: opens counts the requests for the view, not the
    // windows made.
    EXPECT_EQ(View(8)->opens, 2);
    DestroyWindow(window);
}

// With the workflow in use and "Automatically tile views" checked, a view opened asks the host to tile
// the views after it; unchecked, or without the workflow, the view only opens.
TEST_F(DocumentCommands, AViewOpenedWithAutomaticTilingAsksTheHostToTile) {
    TarvikDocument& document = OpenWithSetUp();
    const ModelPtr setup = document.FindModel();
    const ModelPtr workflow = document.GetModel(kWorkflowViewModel);
    struct Case {
        const char* name;
        bool inUse;
        bool autoTile;
        // Different in each case, so that every case opens a view not yet opened in this test; a
        // view already open might only be brought forward.
        WORD command;
        bool tiles;
    };
    const Case cases[] = {
        {"workflow, tiling", true, true, 15, true},
        {"workflow, no tiling", true, false, 14, false},
        {"no workflow, tiling", false, true, 23, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetModelParam<ModelParam::WorkflowInUse>(setup, c.inUse);
        // Neither value is committed here, and the command still has to act on both when it runs.
        SetModelParam<ModelParam::AutoTileViews>(workflow, c.autoTile);
        // Also the index of the first message this case will send, which lets the checks skip
        // those of earlier cases.
        const std::size_t sent = recordingDocument->hostMessages().size();
        EXPECT_EQ(Zar().CommandUI().Execute(Id(c.command)), S_OK);
        const auto& messages = recordingDocument->hostMessages();
        // Guards the index on the next line, which would be out of range if the command had sent
        // nothing.
        ASSERT_GT(messages.size(), sent);
        EXPECT_EQ(messages[sent].id, kOpenViewMessage);
        // Comparing two booleans checks both directions: a missing tile request fails where tiling
        // is due, and a closing one fails where it is not. The request must come last, since the
        // host can only arrange a view that it already has.
        EXPECT_EQ(messages.back().id == kTileViewsMessage, c.tiles);
    }
}

// Six choices, numbered 1 to 6, those the workflow's step allows: the four plots, the saline and
// the cuvette calibration views.
TEST_F(DocumentCommands, ThePlotsPopupOffersTheStepsChoicesAndOpensTheOneChosen) {
    TarvikDocument& document = OpenWithSetUp();
    const ModelPtr setup = document.FindModel();
    SetModelParam<ModelParam::WorkflowInUse>(setup, false);
    setup->CommitChange();
    user::ScriptedMenus& menus = user::Desktop::Current().Menus();
    // The answer has to be scripted before the popup opens. It names an item by its id, not by its
    // position in the menu.
    menus.Answer(3);
    EXPECT_EQ(Zar().CommandUI().ShowPopup(Id(22), nullptr), 3u);
    ASSERT_EQ(menus.Shown().size(), 1u);
    const auto& items = menus.Shown().back().items;
    ASSERT_EQ(items.size(), 6u) << "without the workflow every choice";
    const std::u16string texts[] = {u"&PRSW Plot",       u"&dP/dt Max vs EDV Plot", u"P&VA vs EDV Plot",
                                    u"PVA vs &ESP Plot", u"Saline &Calibration",    u"C&uvette Calibration"};
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Ids start at one because 0 is what a dismissed popup returns.
        EXPECT_EQ(items[i].id, i + 1) << i;
        EXPECT_EQ(items[i].text, texts[i]) << i;
    }
    // Choice 3 opens the same kind as menu command 25. Kind 5, checked below, belongs to choice 1
    // and must not have been opened.
    ASSERT_NE(View(9), nullptr) << "choice 3, the PVA vs EDV plot";
    EXPECT_EQ(View(9)->opens, 1);
    EXPECT_EQ(View(5), nullptr);
    menus.Answer(0);
    EXPECT_EQ(Zar().CommandUI().ShowPopup(Id(22), nullptr), 0u) << "dismissed";
    // Still the one opening from before, so dismissing the popup runs no choice.
    EXPECT_EQ(View(9)->opens, 1);

    // In the workflow's saline step only the saline calibration view is offered, still as choice 5.
    SetModelParam<ModelParam::WorkflowInUse>(setup, true);
    setup->CommitChange();
    const ModelPtr workflow = document.GetModel(kWorkflowViewModel);
    SetModelParam<ModelParam::CurrentStep>(workflow, 6);
    workflow->CommitChange();
    menus.Answer(5);
    EXPECT_EQ(Zar().CommandUI().ShowPopup(Id(22), nullptr), 5u);
    ASSERT_EQ(menus.Shown().back().items.size(), 1u);
    // The only item sits at index 0 but keeps id 5. Choices are not renumbered when others are
    // left out, so code that handles them must go by id.
    EXPECT_EQ(menus.Shown().back().items[0].id, 5u);
}

// Saline and cuvette calibrations rest on the volume channel's unit: a new unit switches them off with the
// conductance, volume and alpha calibrations, tells the views and analyses again.
TEST_F(DocumentCommands, ANewVolumeUnitSwitchesOffTheCalibrationsBuiltOnTheOldOne) {
    TarvikDocument& document = OpenWithSetUp();
    ASSERT_TRUE(recordingDocument->sendMessage(Id(257)));
    const ModelPtr volume = document.GetModel(kVolumeModel);
    // Two points, recorded 0 known as 0 and recorded 10 known as 20, give a line of slope (20 - 0)
    // / (10 - 0) = 2. The recorded values must differ, or there would be no slope.
    SetModelParam<ModelParam::VolumeFirstRecorded>(volume, 0.0);
    SetModelParam<ModelParam::VolumeSecondRecorded>(volume, 10.0);
    SetModelParam<ModelParam::VolumeFirstKnown>(volume, 0.0);
    SetModelParam<ModelParam::VolumeSecondKnown>(volume, 20.0);
    SetModelParam<ModelParam::ApplyVolumeCalibration>(volume, true);
    volume->CommitChange();
    const ModelPtr saline = document.GetModel(kSalineModel);
    SetModelParam<ModelParam::SalineParallelConductance>(saline, 1e-6);
    SetModelParam<ModelParam::ApplySalineCalibration>(saline, true);
    saline->CommitChange();
    // Makes sure there is something to switch off; otherwise the checks after the unit change
    // could pass without any change.
    ASSERT_TRUE(document.GetVolumeCalibrator().IsApplied());
    // Marks where the new notices begin, so one sent while the calibrations were being set up
    // cannot satisfy the search below.
    const std::size_t notices = recordingDocument->notices().size();
    const LONG channel = static_cast<LONG>(document.GetVolumeChannel());
    recordingDocument->changeChannelUnit(channel);
    // Only the saline and volume switches were turned on in this test, so those two checks prove a
    // change. The cuvette, conductance and alpha checks just require the switches to be off
    // afterwards.
    EXPECT_FALSE(GetModelParam<ModelParam::ApplyCuvetteCalibration>(document.GetModel(kCuvetteModel)));
    EXPECT_FALSE(GetModelParam<ModelParam::ApplySalineCalibration>(saline));
    EXPECT_FALSE(
        GetModelParam<ModelParam::ApplyConductanceCalibration>(document.GetModel(kConductanceModel)));
    EXPECT_FALSE(GetModelParam<ModelParam::ApplyVolumeCalibration>(volume));
    EXPECT_FALSE(GetModelParam<ModelParam::ApplyAlpha>(document.GetModel(kAlphaModel)));
    const auto& sent = recordingDocument->notices();
    // Looks for a payload of exactly 0x100, which marks the notice about the unit.
    const auto unitNotice = std::find_if(sent.begin() + static_cast<std::ptrdiff_t>(notices), sent.end(),
                                         [](const Vantrel::DocumentNotice& n) { return n.payload == 0x100; });
    // Must stop the test if nothing was found, because the next lines read the notice and step
    // past it.
    ASSERT_NE(unitNotice, sent.end());
    EXPECT_EQ(unitNotice->id, Id(33));
    // The search starts after the unit notice, which fixes the order: views hear of the new unit
    // first and of the new analysis later. The payload is masked because an update may carry other
    // bits too.
    EXPECT_TRUE(std::any_of(unitNotice + 1, sent.end(), [](const Vantrel::DocumentNotice& n) {
        return n.id == Id(33) && (n.payload & kAnalysisUpdated) != 0;
    })) << "then the analysis is updated";

    const std::size_t after = recordingDocument->notices().size();
    // The iterators into the notices are no longer used from here on, as a further notice could
    // move the list's storage.
    recordingDocument->notifyUnitsChanged(5);
    EXPECT_EQ(recordingDocument->notices().size(), after) << "another channel changes nothing";
}

TEST_F(DocumentCommands, TheEcgSourceGoneWarnsAtTheNextUpdateAndUnrelatedChannelsChangeNothing) {
    TarvikDocument& document = OpenWithSetUp();
    ASSERT_EQ(recordingDocument->data().defineChannel(u"ecgwaves", u"ECG R waves", u"CMPeakDet(ch3, 0.5, 0)"),
              S_OK);
    const ModelPtr setup = document.FindModel();
    // Source 1 takes end-diastole from the ECG events and 0 from the pressure signal. The channel
    // named next matters only with source 1, so both are set.
    SetModelParam<ModelParam::EndDiastoleSource>(setup, 1);
    SetModelParam<ModelParam::EcgEventSource>(setup, StringPair{Ovo::String(u"ecgwaves"), Ovo::String()});
    setup->CommitChange();
    ASSERT_TRUE(recordingDocument->sendMessage(Id(257)));
    // The notices below name channels by reference, while the set-up holds the channel's name; the
    // reference is looked up here to link the two.
    const VirtualChannelRef ecg = recordingDocument->data().channel(u"ecgwaves")->ref;

    const std::size_t notices = recordingDocument->notices().size();
    // Neither reference is the ECG channel's, so the set-up stays as it is and the views are told
    // nothing.
    recordingDocument->notifyChannelsChanged(0x80000000,
                                             {VirtualChannelRef{40, 0}, VirtualChannelRef{41, 4}});
    EXPECT_EQ(recordingDocument->notices().size(), notices);

    // Scripted before the notice, because the message box opens while the notice is being handled
    // and needs its answer then.
    user::Desktop::Current().MessageBoxes().Answer(IDOK);
    // The ECG channel comes second in the list, so a handler that looked only at the first channel
    // would miss it.
    recordingDocument->notifyChannelsChanged(0x80000000, {VirtualChannelRef{40, 0}, ecg});
    ASSERT_EQ(user::Desktop::Current().MessageBoxes().Shown().size(), 1u);
    // Only a fragment of the text is checked, which leaves the rest of the wording free to change.
    EXPECT_NE(user::Desktop::Current().MessageBoxes().Shown()[0].text.find(u"gone away"),
              std::u16string::npos);
    EXPECT_EQ(GetModelParam<ModelParam::EndDiastoleSource>(setup), 0)
        << "end-diastole comes from the pressure signal now";
    // The name is cleared along with the source, so the set-up no longer refers to the lost
    // channel.
    EXPECT_TRUE(GetModelParam<ModelParam::EcgEventSource>(setup).first.IsEmpty());
    // A later change of an unrelated channel must not warn again: the count stays at the one box
    // already shown.
    recordingDocument->notifyChannelsChanged(0x80000000, {VirtualChannelRef{40, 0}});
    EXPECT_EQ(user::Desktop::Current().MessageBoxes().Shown().size(), 1u);
}

} // namespace
