// The module hears what the user does to the recording in the main window: the chart's clicks and
// menus, the channel dialog, each driven as a user drives them on a headless desktop.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "host/desktop/Chart.h"
#include "host/desktop/MainWindow.h"
#include "host/desktop/MenuBar.h"
#include "host/desktop/ModuleView.h"
#include "host/desktop/Session.h"
#include "host/desktop/StatusLine.h"
#include "host/framework/ProgressService.h"
#include "host/session/AnalysisFormulas.h"
#include "host/session/AnalysisNote.h"
#include "host/session/AnalysisReader.h"
#include "host/session/ChannelChoice.h"
#include "host/session/DocumentLoopAnalyzer.h"
#include "host/session/LoopPlausibility.h"
#include "host/session/LoopView.h"
#include "host/session/RecordingFile.h"
#include "host/session/SettingsFile.h"
#include "platform/gdi/Png.h"
#include "platform/user/Desktop.h"
#include "platform/user/Input.h"
#include "platform/user/WindowSurfaces.h"
#include "platform/user/listbox.h"
#include "platform/user/menu_api.h"
#include "platform/user/user.h"
#include "platform/win32/utf.h"
#include "tests/host/desktop/AnalysedWindow.h"
#include "tests/host/desktop/MenuChoice.h"
#include "tests/host/session/LoadedModule.h"
#include "tests/support/TempPath.h"

namespace Vantrel {
namespace {

class RecordingNotices : public Testing::AnalysedWindow {
protected:
    void SetUp() override {
        AnalysedWindow::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_GT(mRows.size(), kLoop + 2);
        // Zoomed in on the loops the cases click, their markers far enough apart to tell.
        for (int i = 0; i < 3; ++i)
            TheChart().ZoomIn();
        const LoopRow& row = mRows[kLoop];
        TheChart().ShowPosition(HostTickPosition{row.record, static_cast<LONG>(row.firstTick)});
    }
    static constexpr std::size_t kLoop = 7;

    // A click on loop kLoop's marker, which the module names in a comment: where the comment lies on
    // the chart (its x); none when the module made no comment.
    std::optional<int> CommentOfAClickedLoop() {
        const int marker = XOfLoop(kLoop);
        Drag(marker, marker);
        if (Document().comments().size() != 1)
            return std::nullopt;
        user::Desktop::Current().Pump(); // the attention animation
        HostTickPosition at{};
        Document().comments().comment(0).GetInfo(&at, nullptr, nullptr, nullptr);
        return TheChart().XOf(at);
    }
    // Whether the Edit menu shows Delete Selection greyed.
    bool DeleteSelectionGreyed() {
        bool greyed = false;
        user::Desktop::Current().Menus().Script([&](const user::PopupMenuShown& menu) -> UINT {
            for (const user::MenuItemShown& item : menu.items)
                if (item.text == u"&Delete Selection")
                    greyed = (item.flags & MF_GRAYED) != 0;
            return 0;
        });
        window->Menus().Open(1); // Edit
        return greyed;
    }
    // A press at from and a release at to on the pressure strip.
    void Drag(int from, int to) {
        const RECT area = TheChart().TraceArea();
        const int y = area.top + (area.bottom - area.top) / 4;
        HWND chart = TheChart().Handle();
        SendMessageW(chart, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from, y));
        SendMessageW(chart, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to, y));
        SendMessageW(chart, WM_LBUTTONUP, 0, MAKELPARAM(to, y));
        window->RunAnalysisQueue();
    }
    RECT PressureLane(std::size_t channel) {
        const RECT area = TheChart().TraceArea();
        const LONG height = (area.bottom - area.top) /
                            static_cast<LONG>(window->CurrentSession()->GetRecording().channelCount());
        return RECT{area.left, area.top + height * static_cast<LONG>(channel), area.right,
                    area.top + height * static_cast<LONG>(channel + 1)};
    }
    // The x of the start of loop number (from 0) in the table.
    int XOfLoop(std::size_t number) {
        const LoopRow& row = mRows[number];
        const std::optional<int> x =
            TheChart().XOf(HostTickPosition{row.record, static_cast<LONG>(row.firstTick)});
        EXPECT_TRUE(x);
        return x.value_or(0);
    }

    // Chooses item (none when empty) from the menu of strip lane of lanes, the script answering the
    // dialog it opens; the items the menu showed, greyed and checked ones marked.
    std::vector<std::u16string> StripMenu(std::size_t lane, std::size_t lanes, const std::u16string& item,
                                          std::function<void(HWND)> dialog) {
        std::vector<std::u16string> shown;
        user::Desktop::Current().Menus().Script([&, item](const user::PopupMenuShown& menu) -> UINT {
            UINT chosen = 0;
            for (const user::MenuItemShown& entry : menu.items) {
                std::u16string plain = entry.text;
                std::erase(plain, u'&');
                shown.push_back(plain + ((entry.flags & MF_GRAYED) != 0 ? u" (greyed)" : u"") +
                                ((entry.flags & MF_CHECKED) != 0 ? u" (checked)" : u""));
                if (plain == item)
                    chosen = static_cast<UINT>(entry.id);
            }
            return chosen;
        });
        if (dialog)
            user::Desktop::Current().Dialogs().Script(std::move(dialog));
        const RECT area = TheChart().TraceArea();
        const LONG height = (area.bottom - area.top) / static_cast<LONG>(lanes);
        SendMessageW(TheChart().Handle(), WM_RBUTTONUP, 0,
                     MAKELPARAM(area.left + 40, area.top + height * static_cast<LONG>(lane) + height / 2));
        window->RunAnalysisQueue();
        user::Desktop::Current().Pump();
        return shown;
    }
    // The module's channel-calculation dialog, answered: SV, with the range typed when given
    // (automatic scaling off), then OK.
    static std::function<void(HWND)>
    ChooseSv(std::optional<std::pair<const char16_t*, const char16_t*>> range = std::nullopt) {
        return [range](HWND dialog) {
            user::ChooseItem(GetDlgItem(dialog, 1058), 2); // the parameter list: SV
            user::Desktop::Current().Pump();
            if (range) {
                SendMessageW(GetDlgItem(dialog, 1046), BM_CLICK, 0, 0); // automatic scaling
                SetDlgItemTextW(dialog, 1048, range->first);            // bottom
                SetDlgItemTextW(dialog, 1047, range->second);           // top
            }
            SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
        };
    }
    // The stroke volumes of record 0's loops in the module's table.
    std::vector<double> StrokeVolumes() {
        const AnalysisOutcome analysis =
            readAnalysis(Testing::loadedModule(), Document(), window->CurrentSession()->GetRecording(), {});
        std::vector<double> volumes;
        for (std::size_t c = 0; c < analysis.table.columns.size(); ++c)
            if (analysis.table.columns[c].name == "SV")
                for (std::size_t row = 0; row < analysis.table.rows.size(); ++row)
                    if (const double value = analysis.table.value(row, c);
                        analysis.table.rows[row].record == 0 && std::isfinite(value))
                        volumes.push_back(value);
        return volumes;
    }
    // How many of the values a record of the computed channel holds, each within its 16-bit step.
    static int Found(const std::vector<float>& record, const std::vector<double>& values) {
        int found = 0;
        for (const double value : values) {
            const double step = std::abs(value) * 1e-4 + 1e-6;
            found += std::any_of(record.begin(), record.end(),
                                 [&](float v) { return std::abs(v - value) < step; });
        }
        return found;
    }

    AnalysisOutcome Read() {
        return readAnalysis(Testing::loadedModule(), Document(), window->CurrentSession()->GetRecording(),
                            {});
    }
    // Opens the sample recording analysed with end-diastole from its ECG's R waves: the ECG channel.
    std::size_t OpenWithEcg() {
        Recording recording = readRecordingFile(defaultSamplePath());
        AnalysisRequest request;
        request.channels = chooseChannels(recording, {std::nullopt, std::nullopt, "ECG"});
        EXPECT_TRUE(request.channels->ecg);
        const std::size_t ecg = request.channels->ecg.value_or(0);
        Recording analysed = recording;
        const AnalysisOutcome outcome =
            DocumentLoopAnalyzer(Testing::loadedModule()).analyze(analysed, request);
        EXPECT_TRUE(outcome.settings);
        window->Open(defaultSamplePath(), std::move(recording),
                     outcome.settings ? std::optional(outcome.settings->streams) : std::nullopt);
        window->RunAnalysisQueue();
        user::Desktop::Current().Pump();
        return ecg;
    }
    // The texts of the message boxes shown from now on, each answered OK.
    const std::vector<std::u16string>& CollectWarnings() {
        user::Desktop::Current().MessageBoxes().Script([this](const user::MessageBoxShown& box) {
            mWarnings.push_back(box.text);
            return IDOK;
        });
        return mWarnings;
    }
    // The names of the document's virtual channels, in order.
    std::vector<std::u16string> VirtualNames() {
        std::vector<std::u16string> names;
        BSTR name = nullptr;
        for (ULONG i = 0; Document().data().GetChannelName(i, &name) == S_OK; ++i) {
            names.emplace_back(name, SysStringLen(name));
            SysFreeString(name);
        }
        return names;
    }
    // The numbers of the virtual channels, then of the computed ones.
    std::vector<LONG> NumbersInUse() {
        std::vector<LONG> numbers;
        for (const std::u16string& name : VirtualNames())
            numbers.push_back(static_cast<LONG>(Document().data().channel(name)->ref.channel));
        for (std::size_t k = 0; k < Document().computed().size(); ++k)
            numbers.push_back(Document().computed().at(k).derived->channel());
        return numbers;
    }

    std::vector<std::u16string> mWarnings;
};

TEST_F(RecordingNotices, AClickOnALoopMarkerSelectsItsLoopAndOtherwiseTheStretch) {
    const std::size_t loop = kLoop;
    const int marker = XOfLoop(loop), next = XOfLoop(loop + 1);
    ASSERT_GT(next - marker, 12) << "the loops lie too close to click between them";
    const int between = (marker + next) / 2;
    struct Case {
        const char* what;
        int from, to;
        bool activates;
        std::optional<bool> selects; // none: as the module chooses
    };
    const Case cases[] = {
        {"a click on the marker", marker, marker + 1, true, std::nullopt},
        {"a click between markers", between, between, false, false},
        {"a drag from the marker", marker, next, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Document().comments().clear();
        Document().setSelection(std::nullopt);
        Drag(c.from, c.to);
        // The module names the loop it selected in a comment on the trace, at the loop.
        ASSERT_EQ(Document().comments().size(), c.activates ? 1u : 0u);
        if (c.activates) {
            HostTickPosition at{};
            Document().comments().comment(0).GetInfo(&at, nullptr, nullptr, nullptr);
            const LoopRow& row = mRows[loop];
            EXPECT_EQ(at.record, row.record);
            EXPECT_GE(at.tick, row.firstTick - 2);
            EXPECT_LT(at.tick, row.endTick);
        }
        if (c.selects)
            EXPECT_EQ(Document().selection().has_value(), *c.selects);
    }
}

using Testing::ChooseFromMenu;

void Type(HWND dialog, int id, const char16_t* text) {
    SetDlgItemTextW(dialog, id, text);
}

// The first column of the table in the unit.
std::optional<std::size_t> ColumnIn(const LoopTable& table, const std::string& unit) {
    for (std::size_t c = 0; c < table.columns.size(); ++c)
        if (table.columns[c].unit == unit)
            return c;
    return std::nullopt;
}

// Channel Settings on the pressure strip: a scale twice the recorded values gives the module's
// pressures twice what they were; two points with one recorded value are refused and change
// nothing; a new name is the channel's.
TEST_F(RecordingNotices, ChannelSettingsChangeTheModulesPressures) {
    const auto read = [this] {
        return readAnalysis(Testing::loadedModule(), Document(), window->CurrentSession()->GetRecording(),
                            {});
    };
    const AnalysisOutcome before = read();
    const std::optional<std::size_t> pressure = ColumnIn(before.table, "mmHg");
    ASSERT_TRUE(pressure);
    const std::size_t channel = before.channels.pressure;
    const RECT lane = PressureLane(channel);
    const auto settings = [&](std::function<void(HWND)> script) {
        ChooseFromMenu(u"Channel Settings...");
        user::Desktop::Current().Dialogs().Script(std::move(script));
        SendMessageW(TheChart().Handle(), WM_RBUTTONUP, 0, MAKELPARAM(lane.left + 40, lane.top + 10));
        window->RunAnalysisQueue();
        user::Desktop::Current().Pump();
    };

    settings([](HWND d) {
        Type(d, 103, u"0"); // point 1 recorded
        Type(d, 105, u"0"); // point 2 recorded
        user::Desktop::Current().MessageBoxes().Answer(IDOK);
        SendMessageW(d, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(IsWindowVisible(d)) << "one recorded value twice is refused";
        SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(read().table.value(0, *pressure), before.table.value(0, *pressure));

    settings([](HWND d) {
        Type(d, 101, u"LV pressure");
        Type(d, 103, u"0"); // point 1: recorded, shown
        Type(d, 104, u"0");
        Type(d, 105, u"10"); // point 2
        Type(d, 106, u"20");
        SendMessageW(d, WM_COMMAND, IDOK, 0);
    });
    const AnalysisOutcome after = read();
    ASSERT_EQ(after.table.rows.size(), before.table.rows.size());
    for (const std::size_t row : {std::size_t{0}, before.table.rows.size() / 2})
        EXPECT_NEAR(after.table.value(row, *pressure), 2 * before.table.value(row, *pressure),
                    1e-6 * std::abs(before.table.value(row, *pressure)));
    EXPECT_EQ(window->CurrentSession()->GetRecording().channels()[channel].title, "LV pressure");
}

// Mark Position Here on the strip's menu marks the position under the pointer; the mark, dragged,
// marks where it is let go; Clear Marked Position clears it.
TEST_F(RecordingNotices, APositionIsMarkedFromTheMenuAndDragged) {
    const RECT lane = PressureLane(0);
    const int y = lane.top + 10;
    const int first = XOfLoop(kLoop), second = XOfLoop(kLoop + 2);
    ChooseFromMenu(u"Mark Position Here");
    SendMessageW(TheChart().Handle(), WM_RBUTTONUP, 0, MAKELPARAM(first, y));
    ASSERT_TRUE(TheChart().Mark());
    EXPECT_NEAR(TheChart().XOf(*TheChart().Mark()).value_or(-1), first, 1);

    HWND chart = TheChart().Handle();
    SendMessageW(chart, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(first + 2, y));
    SendMessageW(chart, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(second, y));
    SendMessageW(chart, WM_LBUTTONUP, 0, MAKELPARAM(second, y));
    ASSERT_TRUE(TheChart().Mark());
    EXPECT_NEAR(TheChart().XOf(*TheChart().Mark()).value_or(-1), second, 1);
    EXPECT_FALSE(Document().selection()) << "dragging the mark selects nothing";

    ChooseFromMenu(u"Clear Marked Position");
    SendMessageW(chart, WM_RBUTTONUP, 0, MAKELPARAM(first, y));
    EXPECT_FALSE(TheChart().Mark());
}

// The Tarvik menu holds the module's own commands; a command the views announce for the Edit menu
// ("Copy %1 Regression", once per view class) is not among them.
TEST_F(RecordingNotices, TheTarvikMenuLeavesTheViewsEditCommandsToTheEditMenu) {
    std::vector<std::u16string> texts;
    user::Desktop::Current().Menus().Script([&](const user::PopupMenuShown& menu) -> UINT {
        for (const user::MenuItemShown& item : menu.items)
            texts.push_back(item.text);
        return 0;
    });
    window->Menus().Open(3); // Tarvik
    ASSERT_FALSE(texts.empty());
    EXPECT_TRUE(std::none_of(texts.begin(), texts.end(), [](const std::u16string& t) {
        return t.find(u"Regression") != std::u16string::npos;
    }));
}

// Edit > Delete Selection takes the selected stretch out of every channel, and what followed it moves
// back; the module hears the data removed and lets its analysis go, whose loops no longer lie where
// they were. Without a selection the item is greyed.
TEST_F(RecordingNotices, DeleteSelectionRemovesTheStretchAndTheModuleItsAnalysis) {
    const Recording& recording = window->CurrentSession()->GetRecording();
    const auto ticks = [&] {
        long long total = 0;
        for (std::int32_t r = 0; r < recording.recordCount(); ++r)
            total += recording.record(r).tickCount();
        return total;
    };
    const long long before = ticks();
    EXPECT_TRUE(DeleteSelectionGreyed()) << "Delete Selection offered without a selection";

    Drag(XOfLoop(kLoop), XOfLoop(kLoop + 2));
    ASSERT_TRUE(Document().selection());
    const auto [from, to] = *Document().selection();
    ASSERT_EQ(from.record, to.record);
    const float after = recording.record(to.record).samples(0)[static_cast<std::size_t>(to.tick)];
    user::Desktop::Current().MessageBoxes().Answer(IDOK);
    ChooseFromMenu(u"Delete Selection");
    window->Menus().Open(1);
    window->RunAnalysisQueue();

    EXPECT_EQ(ticks(), before - (to.tick - from.tick));
    EXPECT_EQ(recording.record(from.record).samples(0)[static_cast<std::size_t>(from.tick)], after);
    EXPECT_FALSE(Document().selection());
    bool cleared = false;
    try {
        readAnalysis(Testing::loadedModule(), Document(), recording, {});
    } catch (const std::runtime_error&) {
        cleared = true;
    }
    EXPECT_TRUE(cleared) << "the module kept the analysis of the samples removed";
}

// Edit > Delete Selection cannot be undone: it asks first, saying how much goes from which records, and
// Cancel leaves the recording as it was. A stretch across records takes the end of the first and the
// start of the last, which stay records of their own, and those between go whole; the records saved
// then read back as they are. A selection holding every sample is not offered.
TEST_F(RecordingNotices, DeleteSelectionAsksFirstAndKeepsTheRecordsApart) {
    // Three records of 100 ticks at 10 Hz, starting at 0, 20 and 40 s: tick t of record r holds
    // 1000 r + t on the first channel and its negative on the second; an event at tick 50 of each.
    const auto make = [] {
        Recording recording({{"Pressure", "mmHg"}, {"Volume", "uL"}});
        for (int r = 0; r < 3; ++r) {
            std::vector<std::vector<float>> columns(2);
            for (int t = 0; t < 100; ++t) {
                columns[0].push_back(static_cast<float>(1000 * r + t));
                columns[1].push_back(-static_cast<float>(1000 * r + t));
            }
            Record record(0.1, columns);
            record.setStartTime(20.0 * r);
            recording.addRecord(std::move(record));
            recording.addEvent(r, 0, Event{50, 1.0});
        }
        return recording;
    };
    // What each record holds after: its start time, its first channel's first and last sample, its
    // length and its events.
    struct Kept {
        double start;
        float first, last;
        Tick ticks;
        std::vector<Tick> events;
    };
    const struct {
        const char* name;
        HostTickPosition from, to;
        const char16_t* where; // in the question
        std::vector<Kept> kept;
    } cases[] = {
        {"inside a record",
         {1, 20},
         {1, 40},
         u"2.000 s selected from every channel of record 2?",
         {{0, 0, 99, 100, {50}}, {20, 1000, 1099, 80, {30}}, {40, 2000, 2099, 100, {50}}}},
        {"across a boundary",
         {0, 60},
         {1, 30},
         u"7.000 s selected from every channel of records 1 to 2?",
         {{0, 0, 59, 60, {50}}, {20, 1030, 1099, 70, {20}}, {40, 2000, 2099, 100, {50}}}},
        {"across a whole record",
         {0, 60},
         {2, 20},
         u"16.000 s selected from every channel of records 1 to 3?",
         {{0, 0, 59, 60, {50}}, {40, 2020, 2099, 80, {30}}}},
        {"a record whole",
         {1, 0},
         {1, 100},
         u"10.000 s selected from every channel of record 2?",
         {{0, 0, 99, 100, {50}}, {40, 2000, 2099, 100, {50}}}},
    };
    const std::filesystem::path saved = ::Testing::UniqueTempPath("deleted.csv");
    const auto select = [this](HostTickPosition from, HostTickPosition to) {
        Document().setSelection(std::make_pair(from, to));
        Document().notifySelectionChanged();
    };
    const auto deleteSelection = [this](int answer) {
        std::vector<std::u16string> asked;
        user::Desktop::Current().MessageBoxes().Script([&asked, answer](const user::MessageBoxShown& box) {
            asked.push_back(box.caption + u": " + box.text);
            return answer;
        });
        ChooseFromMenu(u"Delete Selection");
        window->Menus().Open(1); // Edit
        window->RunAnalysisQueue();
        user::Desktop::Current().Pump();
        return asked;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window->Open("three-records.csv", make());
        window->RunAnalysisQueue();
        const Recording& recording = window->CurrentSession()->GetRecording();
        select(c.from, c.to);
        std::vector<std::u16string> asked = deleteSelection(IDCANCEL);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_NE(asked[0].find(u"Delete Selection: Delete the "), std::u16string::npos)
            << win32::Utf16ToUtf8(asked[0]);
        EXPECT_NE(asked[0].find(c.where), std::u16string::npos) << win32::Utf16ToUtf8(asked[0]);
        EXPECT_NE(asked[0].find(u"cannot be undone"), std::u16string::npos);
        ASSERT_EQ(recording.recordCount(), 3) << "Cancel deleted";
        EXPECT_EQ(recording.record(c.from.record).tickCount(), 100) << "Cancel deleted";
        EXPECT_TRUE(Document().selection()) << "Cancel cleared the selection";

        EXPECT_EQ(deleteSelection(IDOK).size(), 1u);
        EXPECT_FALSE(Document().selection());
        const auto check = [&](const Recording& r) {
            ASSERT_EQ(static_cast<std::size_t>(r.recordCount()), c.kept.size());
            for (std::size_t i = 0; i < c.kept.size(); ++i) {
                SCOPED_TRACE("record " + std::to_string(i + 1));
                const Record& record = r.record(static_cast<std::int32_t>(i));
                const Kept& kept = c.kept[i];
                ASSERT_EQ(record.tickCount(), kept.ticks);
                EXPECT_NEAR(record.startTime(), kept.start, 1e-9);
                EXPECT_EQ(record.samples(0).front(), kept.first);
                EXPECT_EQ(record.samples(0).back(), kept.last);
                EXPECT_EQ(record.samples(1).back(), -kept.last) << "the channels no longer line up";
                std::vector<Tick> events;
                for (const Event& e : record.events(0))
                    events.push_back(e.tick);
                EXPECT_EQ(events, kept.events);
            }
        };
        check(recording);
        user::Desktop::Current().FileDialogs().Choose(win32::Utf8ToUtf16(saved.string()));
        ChooseFromMenu(u"Save Recording As...");
        window->Menus().Open(0); // File
        ASSERT_TRUE(std::filesystem::exists(saved));
        {
            SCOPED_TRACE("saved and read back");
            const Recording read = readRecordingFile(saved);
            ASSERT_EQ(read.recordCount(), static_cast<std::int32_t>(c.kept.size()));
            for (std::int32_t r = 0; r < read.recordCount(); ++r) {
                EXPECT_NEAR(read.record(r).startTime(), recording.record(r).startTime(), 1e-9);
                EXPECT_EQ(read.record(r).tickCount(), recording.record(r).tickCount());
            }
        }
        std::filesystem::remove(saved);
    }

    // Every sample selected, or none: the item is greyed.
    for (const auto& [from, to] : {std::pair{HostTickPosition{0, 0}, HostTickPosition{2, 100}},
                                   std::pair{HostTickPosition{1, 100}, HostTickPosition{2, 0}}}) {
        window->Open("three-records.csv", make());
        window->RunAnalysisQueue();
        select(from, to);
        EXPECT_TRUE(DeleteSelectionGreyed())
            << from.record << ":" << from.tick << " to " << to.record << ":" << to.tick;
    }
}

// View > Recalculate Channels: the module hears the data recalculated and reads its loop data again
// (its change notice, message 33, says the loop data were recalculated), its analysis kept.
TEST_F(RecordingNotices, RecalculateChannelsHasTheModuleReadItsLoopsAgain) {
    const auto recalculations = [this] {
        const auto& notices = Document().notices();
        return std::count_if(notices.begin(), notices.end(), [](const DocumentNotice& n) {
            return (n.id & 0xFFFF) == 33 && (n.payload & 0x10) != 0;
        });
    };
    const auto loops = [this] {
        return readAnalysis(Testing::loadedModule(), Document(), window->CurrentSession()->GetRecording(), {})
            .table.rows.size();
    };
    const std::size_t before = loops();
    const auto told = recalculations();
    ChooseFromMenu(u"Recalculate Channels");
    window->Menus().Open(2); // View
    window->RunAnalysisQueue();
    EXPECT_GT(recalculations(), told) << "the module did not hear the data recalculated";
    EXPECT_EQ(loops(), before);
}

// A loop left out in the loop view is noted in the status line and the chart's marks as a fresh reading
// of the analysis gives them, from the loops read before: only the exclusions and the module's
// relations are read again. Once the channels' events are computed anew, every loop is read again.
TEST_F(RecordingNotices, ALoopLeftOutIsNotedWithoutReadingEveryLoopAgain) {
    const Recording& recording = window->CurrentSession()->GetRecording();
    ChooseFromMenu(u"Loop View");
    window->Menus().Open(3); // Tarvik
    window->RunAnalysisQueue();
    user::Desktop::Current().Pump();
    const ModuleView* loopView = window->View(4);
    ASSERT_NE(loopView, nullptr);
    // What the status line and the chart show, from the analysis read whole with the loops unchecked.
    const auto fresh = [&] {
        AnalysisOutcome outcome = readAnalysis(Testing::loadedModule(), Document(), recording,
                                               LoopView::unchecked(loopView->Window()));
        judgeLoops(outcome.table, recording, outcome.channels);
        std::vector<Chart::MarkedLoop> marked;
        for (const LoopRow& row : outcome.table.rows)
            if (!row.excluded && !row.doubts.empty())
                marked.push_back({row.loop, row.record, row.firstTick, row.endTick, doubtsText(row)});
        return std::make_pair(win32::Utf8ToUtf16(analysisNote(outcome, recording, std::nullopt)), marked);
    };
    const auto shown = [&] {
        const std::u16string& text = window->Status().Text();
        return std::make_pair(text.substr(text.size() - std::min(text.size(), fresh().first.size())),
                              TheChart().MarkedLoops());
    };
    const auto before = fresh();
    ASSERT_EQ(shown(), before);
    // A loop the analysis doubts, if any: leaving it out changes the note and the marks.
    std::int64_t left = static_cast<std::int64_t>(kLoop) + 1;
    if (!before.second.empty())
        left = before.second.front().loop;
    const std::size_t readings = window->WholeAnalysisReadings();
    for (const bool out : {true, false}) {
        SCOPED_TRACE(out ? "left out" : "put back");
        LoopView::uncheck(loopView->Window(), {{left, left}});
        window->RunAnalysisQueue();
        user::Desktop::Current().Pump();
        EXPECT_EQ(LoopView::unchecked(loopView->Window()).size(), out ? 1u : 0u);
        EXPECT_EQ(shown(), fresh());
        if (!before.second.empty())
            EXPECT_EQ(shown().second != before.second, out);
        EXPECT_EQ(window->WholeAnalysisReadings(), readings) << "every loop read again";
    }
    ChooseFromMenu(u"Recalculate Channels");
    window->Menus().Open(2); // View
    window->RunAnalysisQueue();
    user::Desktop::Current().Pump();
    EXPECT_GT(window->WholeAnalysisReadings(), readings);
    EXPECT_EQ(shown(), fresh());
}

// A doubtful loop's label is drawn whole inside the traces' area wherever its band lies: at the right
// edge as in the middle, where "loop 6" of a cut "loop 65 ?" would name another loop.
TEST_F(RecordingNotices, ADoubtfulLoopsLabelIsWholeAtTheChartsRightEdge) {
    ASSERT_EQ(window->CurrentSession()->GetRecording().recordCount(), 1);
    Chart& chart = TheChart();
    const RECT area = chart.TraceArea();
    const auto [first, last] = chart.Shown();
    // The label's pixels: its red-brown text, smoothed, along the top of the traces.
    const auto labelPixels = [&](double at) {
        const auto tick = static_cast<std::int64_t>(at);
        chart.MarkLoops({{65, 0, tick, tick + 2}});
        user::Desktop::Current().Pump();
        const gdi::Surface picture = user::WindowPicture(chart.Handle());
        std::size_t inside = 0, outside = 0;
        for (int y = area.top; y < area.top + 16; ++y)
            for (int x = 0; x < picture.Width(); ++x) {
                const COLORREF c = gdi::ColorFromPixel(picture.Get(x, y));
                if (GetRValue(c) > GetGValue(c) + 60 && GetRValue(c) > GetBValue(c) + 60)
                    ++(x >= area.left && x < area.right ? inside : outside);
            }
        return std::make_pair(inside, outside);
    };
    const auto middle = labelPixels((first + last) / 2);
    ASSERT_GT(middle.first, 20u) << "no label drawn";
    EXPECT_EQ(middle.second, 0u);
    // The smoothing and what lies behind move a few pixels; a cut label loses a third or more.
    for (const double at : {last - 3, last - (last - first) / 50, first}) {
        const auto [inside, outside] = labelPixels(at);
        EXPECT_NEAR(static_cast<double>(inside), static_cast<double>(middle.first), middle.first * 0.1)
            << "a band at sample " << at;
        EXPECT_EQ(outside, 0u) << "a band at sample " << at;
    }
}

// A doubtful loop whose marker's label shows (the markers far enough apart) has its own label drawn
// clear of the marker's, which starts where the loop does, in a window tall or short: neither is
// overwritten by the other.
TEST_F(RecordingNotices, ADoubtfulLoopsLabelKeepsClearOfTheLoopMarkersLabel) {
    Chart& chart = TheChart();
    for (int i = 0; i < 12 && XOfLoop(kLoop + 1) - XOfLoop(kLoop) < 320; ++i)
        chart.ZoomIn();
    const LoopRow& row = mRows[kLoop];
    chart.ShowPosition(HostTickPosition{row.record, static_cast<LONG>(row.firstTick)});
    ASSERT_GE(XOfLoop(kLoop + 1) - XOfLoop(kLoop), 200) << "the markers' labels do not show";
    RECT frame{};
    GetWindowRect(chart.Handle(), &frame);
    const auto red = [](COLORREF c) {
        return GetRValue(c) > GetGValue(c) + 60 && GetRValue(c) > GetBValue(c) + 60;
    };
    const auto green = [](COLORREF c) {
        return GetGValue(c) > GetRValue(c) + 60 && GetGValue(c) > GetBValue(c) + 60;
    };
    for (const int height : {static_cast<int>(frame.bottom - frame.top), 260, 150}) {
        SCOPED_TRACE("a chart " + std::to_string(height) + " px high");
        SetWindowPos(chart.Handle(), nullptr, 0, 0, frame.right - frame.left, height,
                     SWP_NOMOVE | SWP_NOZORDER);
        chart.MarkLoops(
            {{row.loop, row.record, row.firstTick, row.endTick, "values far from their neighbours'"}});
        user::Desktop::Current().Pump();
        const RECT area = chart.TraceArea();
        const int marker = XOfLoop(kLoop);
        const gdi::Surface picture = user::WindowPicture(chart.Handle());
        // The marker's label: the green text right of its line along the top.
        RECT label{picture.Width(), picture.Height(), 0, 0};
        std::size_t flagged = 0;
        for (int y = area.top; y < area.top + 40 && y < picture.Height(); ++y)
            for (int x = marker + 2; x < XOfLoop(kLoop + 1) - 1 && x < picture.Width(); ++x) {
                const COLORREF c = gdi::ColorFromPixel(picture.Get(x, y));
                flagged += red(c) ? 1 : 0;
                if (green(c))
                    label = RECT{std::min<LONG>(label.left, x), std::min<LONG>(label.top, y),
                                 std::max<LONG>(label.right, x + 1), std::max<LONG>(label.bottom, y + 1)};
            }
        ASSERT_LT(label.left, label.right) << "no marker's label drawn";
        EXPECT_GT(flagged, 20u) << "no label of the doubtful loop drawn";
        std::size_t over = 0;
        for (int y = label.top; y < label.bottom; ++y)
            for (int x = label.left; x < label.right; ++x)
                over += red(gdi::ColorFromPixel(picture.Get(x, y))) ? 1 : 0;
        EXPECT_EQ(over, 0u) << "the doubtful loop's label lies on the marker's label";
    }
    SetWindowPos(chart.Handle(), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER);
}

// "Tarvik..." on a strip's menu opens the module's channel-calculation dialog; OK adds a channel
// after the recorded ones whose strip shows each loop's stroke volume as the module's table gives it.
// The computed strip's own menu edits it (Channel Settings is the recorded channels') and removes it;
// the settings keep it, and the recording opened with them shows it again.
TEST_F(RecordingNotices, TarvikOnAStripAddsAComputedChannelThatTheSettingsKeep) {
    const std::size_t recorded = window->CurrentSession()->GetRecording().channelCount();
    const std::vector<double> volumes = StrokeVolumes();
    ASSERT_FALSE(volumes.empty());
    std::vector<std::u16string> shown;
    const auto strip = [&](std::size_t lane, std::size_t lanes, const std::u16string& item,
                           std::function<void(HWND)> dialog) {
        shown = StripMenu(lane, lanes, item, std::move(dialog));
    };

    strip(0, recorded, u"Tarvik...", ChooseSv());
    ASSERT_EQ(Document().computed().size(), 1u);
    EXPECT_EQ(TheChart().StripOf(recorded).unit, "\xC2\xB5L") << "SV in the volume's unit";
    const std::vector<float> values = Document().computed().at(0).values.at(0);
    for (const double value : volumes) {
        EXPECT_GE(TheChart().StripOf(recorded).high, value);
        EXPECT_LE(TheChart().StripOf(recorded).low, value);
    }
    EXPECT_GT(Found(values, volumes), 10) << "the strip shows the loops' stroke volumes";

    strip(recorded, recorded + 1, u"", nullptr);
    EXPECT_EQ(shown, (std::vector<std::u16string>{u"Channel Settings... (greyed)", u"", u"Tarvik...",
                                                  u"Remove Computed Channel", u"", u"Mark Position Here",
                                                  u"Clear Marked Position (greyed)"}));
    const std::vector<KeptCalculation> kept = Document().computed().kept();
    strip(recorded, recorded + 1, u"Remove Computed Channel", nullptr);
    EXPECT_EQ(Document().computed().size(), 0u);
    EXPECT_THROW(TheChart().StripOf(recorded), std::out_of_range) << "its strip is gone";

    // Opened again with the settings: the channel is there, and shows the analysis once it ran.
    const std::optional<SettingsStreams> streams = window->CurrentSession()->Settings();
    ASSERT_TRUE(streams);
    window->Open(defaultSamplePath(), readRecordingFile(defaultSamplePath()), streams, kept);
    window->RunAnalysisQueue();
    user::Desktop::Current().Pump();
    ASSERT_EQ(Document().computed().size(), 1u);
    EXPECT_FALSE(Document().computed().changed());
    EXPECT_THAT(Document().computed().at(0).values.at(0),
                testing::Pointwise(testing::NanSensitiveFloatEq(), values));
    EXPECT_EQ(TheChart().StripOf(recorded).unit, "\xC2\xB5L");
}

// A computed strip shows its channel's values whatever range the dialog gave. Added while there is no
// analysis (the dialog keeps its range of -1 to 1), its scale follows the values once the analysis
// computes them (the recording opened again with its settings); with a range set by hand (automatic
// scaling off, 0 to 5 uL, below every stroke volume) the strip shows the range typed, in its unit,
// and the channel keeps the values beyond it. Opened again with the settings, each channel keeps its
// kind of range.
TEST_F(RecordingNotices, AComputedStripsScaleFollowsItsValuesUnlessSetByHand) {
    const std::size_t recorded = window->CurrentSession()->GetRecording().channelCount();
    const std::vector<double> volumes = StrokeVolumes();
    ASSERT_GT(volumes.size(), 10u);
    const double least = *std::min_element(volumes.begin(), volumes.end());
    const double most = *std::max_element(volumes.begin(), volumes.end());
    ASSERT_GT(least, 5.0);
    const std::optional<SettingsStreams> streams = window->CurrentSession()->Settings();
    ASSERT_TRUE(streams);
    const auto openAgain = [&] {
        const KeptSettings kept =
            parseSettingsFile(settingsFileText({*streams, std::nullopt, Document().computed().kept()}));
        window->Open(defaultSamplePath(), readRecordingFile(defaultSamplePath()), kept.streams,
                     kept.calculations);
        window->RunAnalysisQueue();
        user::Desktop::Current().Pump();
    };
    Document().analysisManager().requestClear(0);
    window->RunAnalysisQueue();
    EXPECT_THROW(StrokeVolumes(), std::runtime_error) << "the analysis stayed";

    StripMenu(0, recorded, u"Tarvik...", ChooseSv());
    ASSERT_EQ(Document().computed().size(), 1u);
    EXPECT_FALSE(Document().computed().at(0).rangeSetByHand);
    openAgain();
    ASSERT_EQ(StrokeVolumes(), volumes);
    StripMenu(0, recorded + 1, u"Tarvik...", ChooseSv(std::pair(u"0", u"5")));
    ASSERT_EQ(Document().computed().size(), 2u);

    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        const ComputedChannels& computed = Document().computed();
        for (std::size_t k = 0; k < 2; ++k)
            EXPECT_GT(Found(computed.at(k).values.at(0), volumes), 10)
                << "channel " << k << " does not keep the stroke volumes";
        const Chart::Strip following = TheChart().StripOf(recorded);
        EXPECT_FALSE(computed.at(0).rangeSetByHand);
        EXPECT_LE(following.low, least);
        EXPECT_GE(following.high, most);
        EXPECT_LT(following.high, most + 0.1 * (most - following.low)) << "the scale is not the values'";
        const Chart::Strip byHand = TheChart().StripOf(recorded + 1);
        EXPECT_TRUE(computed.at(1).rangeSetByHand);
        const auto [bottom, top] = computed.at(1).derived->range();
        EXPECT_DOUBLE_EQ(byHand.low, bottom);
        EXPECT_DOUBLE_EQ(byHand.high, top);
        EXPECT_NEAR(bottom, 0.0, 1e-9);
        EXPECT_NEAR(top, 5.0, 5e-6) << "the range typed, in the strip's unit";
        EXPECT_LT(top, least) << "a stroke volume lies within the range set by hand";
    };
    check("added");
    openAgain();
    ASSERT_EQ(Document().computed().size(), 2u);
    check("opened again");
}

// Turning an ECG's R waves off on its strip takes the module's ECG source away: the module hears
// their channel go, warns that its source is lost and takes end-diastole from the pressure. Turned
// on again, the R waves are back for its settings and nothing warns a second time.
TEST_F(RecordingNotices, TurningAnEcgsRWavesOffWarnsThatTheModuleLostItsEcgSource) {
    const std::size_t ecg = OpenWithEcg(), lanes = window->CurrentSession()->GetRecording().channelCount();
    ASSERT_EQ(Read().channels.ecg, std::optional(ecg));
    const Recording& shown = window->CurrentSession()->GetRecording();
    const std::u16string waves = rWaveChannel(shown, ecg).name;
    const std::vector<std::u16string> named = VirtualNames();
    const VirtualChannelRef had = Document().data().channel(waves)->ref;

    const std::vector<std::u16string>& warnings = CollectWarnings();
    std::vector<std::u16string> items = StripMenu(ecg, lanes, u"R Waves", nullptr);
    EXPECT_NE(std::find(items.begin(), items.end(), u"R Waves (checked)"), items.end());
    EXPECT_FALSE(rWavesShown(Document(), shown, ecg));
    ASSERT_EQ(warnings.size(), 1u) << "the module did not warn";
    EXPECT_NE(warnings[0].find(u"An ECG event source that Tarvik was using has gone away."),
              std::u16string::npos)
        << win32::Utf16ToUtf8(warnings[0]);
    const AnalysisOutcome after = Read();
    EXPECT_EQ(after.channels.ecg, std::nullopt) << "the module kept its lost ECG source";
    EXPECT_GT(after.table.rows.size(), 10u) << "end-diastole from the pressure gave no loops";
    // The channel is gone for every reader: no name, no number, no drawing of its events.
    EXPECT_EQ(Document().data().channel(waves), nullptr);
    const std::vector<std::u16string> left = VirtualNames();
    EXPECT_EQ(std::count(left.begin(), left.end(), waves), 0);
    EXPECT_EQ(left.size(), named.size() - 1);
    ComPtr<IUnknown> object;
    EXPECT_NE(Document().data().GetChannel(static_cast<LONG>(had.channel), kChannelObject, object.Put()),
              S_OK);
    for (const auto& [channel, link] : Document().data().links())
        EXPECT_FALSE(link.events == had) << "its events are still drawn on channel " << channel;

    items = StripMenu(ecg, lanes, u"R Waves", nullptr);
    EXPECT_NE(std::find(items.begin(), items.end(), u"R Waves"), items.end());
    EXPECT_TRUE(rWavesShown(Document(), shown, ecg));
    EXPECT_EQ(warnings.size(), 1u);
    const std::vector<std::u16string> again = VirtualNames();
    EXPECT_EQ(again.size(), named.size()) << "turned off and on, the R waves are one channel";
    EXPECT_EQ(std::count(again.begin(), again.end(), waves), 1);
    EXPECT_THAT(NumbersInUse(), testing::Each(testing::Ge(static_cast<LONG>(lanes))));
    items = StripMenu(0, lanes, u"", nullptr);
    EXPECT_EQ(std::count_if(items.begin(), items.end(),
                            [](const std::u16string& item) { return item.starts_with(u"R Waves"); }),
              0)
        << "the pressure has no R waves";
}

// A computed channel, the ECG's R waves and the module's loop channels each have a number of their
// own: it resolves to that channel alone, its values and its drawing. Taking the computed channel away
// therefore leaves the module's ECG source, which the R waves' number names.
TEST_F(RecordingNotices, ComputedAndVirtualChannelsEachHaveANumberOfTheirOwn) {
    const std::size_t ecg = OpenWithEcg(), recorded = window->CurrentSession()->GetRecording().channelCount();
    ASSERT_EQ(Read().channels.ecg, std::optional(ecg));
    const std::vector<double> volumes = StrokeVolumes();
    StripMenu(0, recorded, u"Tarvik...", ChooseSv());
    ASSERT_EQ(Document().computed().size(), 1u);
    const ComputedChannels::Channel& computed = Document().computed().at(0);
    const LONG computedNumber = computed.derived->channel();
    const Recording& shown = window->CurrentSession()->GetRecording();
    const std::u16string waves = rWaveChannel(shown, ecg).name;
    ASSERT_THAT(VirtualNames(), testing::IsSupersetOf({waves, std::u16string(u"tarvik")}));

    const std::vector<LONG> numbers = NumbersInUse();
    EXPECT_EQ(std::set<LONG>(numbers.begin(), numbers.end()).size(), numbers.size()) << "a number names two";
    DWORD kind = 0;
    Document().computed().classOf(0)->GetClassId(&kind);
    VirtualChannelDocument& data = Document().data();
    for (const std::u16string& name : VirtualNames()) {
        const LONG number = static_cast<LONG>(data.channel(name)->ref.channel);
        ComPtr<IUnknown> object;
        EXPECT_EQ(Document().GetChannelObject(number, kind, 0xC0000000, object.Put()), S_FALSE)
            << win32::Utf16ToUtf8(name) << " is taken for the computed channel";
        ASSERT_EQ(data.GetChannel(number, kChannelObject, object.Put()), S_OK);
        const auto info = object.Query<IChannelInfo>(IID_IChannelInfo);
        const auto* channel = dynamic_cast<VirtualChannelObject*>(info.Get());
        ASSERT_NE(channel, nullptr);
        EXPECT_EQ(channel->channel(), number) << win32::Utf16ToUtf8(name);
    }
    for (const std::u16string& name : {waves, std::u16string(u"tarvik")}) {
        const std::shared_ptr<const EventBytes> events = data.channelEvents(name, 0);
        ASSERT_NE(events, nullptr) << win32::Utf16ToUtf8(name);
        EXPECT_GT(events->size() / data.channel(name)->calculation->eventSize(), 10u)
            << win32::Utf16ToUtf8(name);
    }
    const VirtualChannelRef loops = data.channel(u"tarvik")->ref;
    EXPECT_TRUE(std::any_of(data.links().begin(), data.links().end(), [&](const auto& link) {
        return link.second.events == loops;
    })) << "the loop markers are drawn";
    ComPtr<IUnknown> object;
    ASSERT_EQ(Document().GetChannelObject(computedNumber, kind, 0xC0000000, object.Put()), S_OK);
    EXPECT_EQ(QueryInterfacePtr<IChannelCalc>(object.Get(), IID_IChannelCalc).Get(),
              computed.derived->calculation());
    EXPECT_NE(data.GetChannel(computedNumber, kChannelObject, object.Put()), S_OK)
        << "no virtual channel has it";
    EXPECT_GT(Found(computed.values.at(0), volumes), 10) << "the computed strip's values";
    EXPECT_EQ(TheChart().StripOf(recorded).unit, "\xC2\xB5L");

    const std::vector<std::u16string>& warnings = CollectWarnings();
    StripMenu(recorded, recorded + 1, u"Remove Computed Channel", nullptr);
    EXPECT_EQ(Document().computed().size(), 0u);
    EXPECT_THAT(warnings, testing::IsEmpty()) << "the module took the computed channel for its ECG source";
    EXPECT_EQ(Read().channels.ecg, std::optional(ecg));
    EXPECT_TRUE(rWavesShown(Document(), shown, ecg));
}

std::u16string ListItem(HWND dialog, int list, int item) {
    std::u16string text(static_cast<std::size_t>(SendDlgItemMessageW(dialog, list, LB_GETTEXTLEN, item, 0)),
                        u'\0');
    SendDlgItemMessageW(dialog, list, LB_GETTEXT, item, reinterpret_cast<LPARAM>(text.data()));
    return text;
}

// View > Analysis Manager... lists the module's analysis with the region it analysed; Run Again
// analyses it again to the same loops, Remove clears it.
TEST_F(RecordingNotices, TheAnalysisManagerRunsTheAnalysisAgainAndRemovesIt) {
    const auto read = [this] {
        return readAnalysis(Testing::loadedModule(), Document(), window->CurrentSession()->GetRecording(),
                            {});
    };
    const std::size_t loops = read().table.rows.size();
    std::u16string listed;
    std::size_t again = 0;
    bool removed = false;
    ChooseFromMenu(u"Analysis Manager...");
    user::Desktop::Current().Dialogs().Script([&](HWND d) {
        ASSERT_EQ(SendDlgItemMessageW(d, 101, LB_GETCOUNT, 0, 0), 1);
        listed = ListItem(d, 101, 0);
        SendMessageW(d, WM_COMMAND, 102, 0); // Run Again
        again = read().table.rows.size();
        SendMessageW(d, WM_COMMAND, 103, 0); // Remove
        try {
            read();
        } catch (const std::runtime_error&) {
            removed = true;
        }
        SendMessageW(d, WM_COMMAND, IDOK, 0);
    });
    window->Menus().Open(2); // View
    EXPECT_NE(listed.find(u": record 1, 0.000 s to "), std::u16string::npos) << win32::Utf16ToUtf8(listed);
    EXPECT_NE(listed.find(u"(active)"), std::u16string::npos) << win32::Utf16ToUtf8(listed);
    EXPECT_EQ(again, loops);
    EXPECT_TRUE(removed) << "the analysis stayed";
}

// An analysis run again shows its progress in the status line; the Cancel button, or Escape,
// stops it at its first report, and the status line shows its text again. Each answer starts from
// an analysis of its own.
struct CancelCase {
    const char* name;
    bool escape, button;
};

class ProgressCancel : public RecordingNotices, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(ProgressCancel, TheStatusLineShowsProgressAndCancelStopsTheAnalysis) {
    const CancelCase& c = GetParam();
    StatusLine& status = window->Status();
    ProgressService& progress = Testing::loadedModule().framework().Progress();
    const std::size_t before = progress.opened().size();
    if (c.button) {
        PostMessageW(status.CancelButton(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        PostMessageW(status.CancelButton(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    }
    if (c.escape)
        PostMessageW(window->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    Document().analysisManager().RequestRun(0);
    window->RunAnalysisQueue();
    ASSERT_GT(progress.opened().size(), before) << "no progress was reported";
    const ProgressLog& log = *progress.opened()[before];
    EXPECT_TRUE(log.closed);
    EXPECT_EQ(log.cancelled, c.escape || c.button);
    ASSERT_FALSE(log.percents.empty());
    if (log.cancelled)
        EXPECT_EQ(log.percents.size(), 1u) << "the analysis went on after Cancel";
    else
        EXPECT_EQ(log.percents.back(), 100);
    EXPECT_FALSE(status.ProgressShown());
}

INSTANTIATE_TEST_SUITE_P(Answers, ProgressCancel,
                         ::testing::Values(CancelCase{"NotCancelled", false, false},
                                           CancelCase{"CancelClicked", false, true},
                                           CancelCase{"Escape", true, false}),
                         [](const ::testing::TestParamInfo<CancelCase>& info) { return info.param.name; });

// Keys typed into a field and a click on a check box while the module works reach them, in order, once
// the work is done: nothing a person gives a busy program is dropped.
TEST_F(RecordingNotices, InputGivenDuringProgressReachesItsWindowsAfterIt) {
    HWND field = CreateWindowExW(0, u"Edit", u"", WS_CHILD | WS_VISIBLE, 0, 0, 80, 20, window->Handle(),
                                 nullptr, nullptr, nullptr);
    HWND box = CreateWindowExW(0, u"Button", u"", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 0, 30, 80, 20,
                               window->Handle(), nullptr, nullptr, nullptr);
    ASSERT_NE(field, nullptr);
    ASSERT_NE(box, nullptr);
    for (const char16_t key : std::u16string(u"20"))
        PostMessageW(field, WM_CHAR, key, 0);
    PostMessageW(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageW(box, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    ProgressService& progress = Testing::loadedModule().framework().Progress();
    const std::size_t before = progress.opened().size();
    Document().analysisManager().RequestRun(0);
    window->RunAnalysisQueue();
    ASSERT_GT(progress.opened().size(), before) << "no progress was reported";
    EXPECT_FALSE(progress.opened()[before]->cancelled);
    user::Desktop::Current().Pump();
    char16_t text[8] = {};
    GetWindowTextW(field, text, 8);
    EXPECT_EQ(std::u16string(text), u"20");
    EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_CHECKED) << "the click was dropped";
    DestroyWindow(box);
    DestroyWindow(field);
}

// The comment the module gives a clicked loop opens its popup while the pointer rests on its marker,
// and stays when the same loops are analysed again.
TEST_F(RecordingNotices, ALoopsCommentShowsItsPopupOnHover) {
    const std::optional<int> x = CommentOfAClickedLoop();
    ASSERT_TRUE(x);
    const int top = TheChart().TraceArea().top;
    HWND chart = TheChart().Handle();
    SendMessageW(chart, WM_MOUSEMOVE, 0, MAKELPARAM(*x, top + 3));
    EXPECT_NE(TheChart().CommentPopup(), nullptr) << "no popup over the marker";
    SendMessageW(chart, WM_MOUSEMOVE, 0, MAKELPARAM(*x + 40, top + 60));
    EXPECT_EQ(TheChart().CommentPopup(), nullptr) << "the popup stayed";

    Document().analysisManager().RequestRun(0);
    window->RunAnalysisQueue();
    EXPECT_EQ(Document().comments().size(), 1u) << "the same loops lost their comment";
}

// The pointer moved off the chart from the marker (onto the status line, say: the chart hears of no
// move there) closes the comment's popup, as moving off the marker on the chart does.
TEST_F(RecordingNotices, ALoopsCommentPopupClosesWhenThePointerLeavesTheChart) {
    const std::optional<int> x = CommentOfAClickedLoop();
    ASSERT_TRUE(x);
    POINT onMarker{*x, TheChart().TraceArea().top + 3};
    ClientToScreen(TheChart().Handle(), &onMarker);
    user::MoveMouse(onMarker);
    user::Desktop::Current().Pump();
    ASSERT_NE(TheChart().CommentPopup(), nullptr) << "no popup over the marker";
    RECT status{};
    GetWindowRect(window->Status().Handle(), &status);
    user::MoveMouse(POINT{(status.left + status.right) / 2, (status.top + status.bottom) / 2});
    user::Desktop::Current().Pump();
    EXPECT_EQ(TheChart().CommentPopup(), nullptr) << "the popup stayed after the pointer left the chart";
}

// A loop's comment draws the eye frame by frame on a timer: the click's messages are done at once, the
// frames are drawn on the chart only, a second click during the animation replaces it, and what is
// left at the end is the chart as it paints anew.
TEST_F(RecordingNotices, ALoopsCommentAnimatesOnATimerAndLeavesNothingDrawn) {
    user::Desktop& desktop = user::Desktop::Current();
    const HWND main = window->Handle();
    const HWND chart = TheChart().Handle();
    const std::uint64_t start = desktop.Clock().Now();
    const int marker = XOfLoop(kLoop);
    Drag(marker, marker);
    ASSERT_EQ(Document().comments().size(), 1u);
    desktop.Pump();
    EXPECT_LT(desktop.Clock().Now() - start, 50u) << "the click waited for the animation";
    const gdi::Surface whole = user::WindowPicture(main), still = user::WindowPicture(chart);

    desktop.Advance(60); // the first frame
    const std::size_t changed = gdi::DifferentPixels(still, user::WindowPicture(chart));
    EXPECT_GT(changed, 0u) << "no frame drawn";
    EXPECT_EQ(gdi::DifferentPixels(whole, user::WindowPicture(main)), changed) << "drawn beyond the chart";

    const int next = XOfLoop(kLoop + 1);
    Drag(next, next);
    desktop.Pump();
    desktop.Advance(60);
    desktop.Advance(400);
    const gdi::Surface after = user::WindowPicture(main);
    RedrawWindow(main, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    EXPECT_EQ(gdi::DifferentPixels(after, user::WindowPicture(main)), 0u) << "frames left on the screen";
}

// Window > Tile over frames already tiled leaves every window as it is: nothing is repainted. A Tile
// that moves frames repaints them, to the picture the first Tile gave.
TEST_F(RecordingNotices, ATileThatMovesNothingRepaintsNothing) {
    user::Desktop& desktop = user::Desktop::Current();
    const HWND main = window->Handle();
    const HWND chart = TheChart().Handle();
    window->Tile();
    desktop.Pump();
    const gdi::Surface tiled = user::WindowPicture(main);

    window->Tile();
    EXPECT_FALSE(GetUpdateRect(chart, nullptr, FALSE)) << "the chart repainted for a Tile that moved nothing";
    EXPECT_FALSE(GetUpdateRect(window->WorkspaceWindow(), nullptr, FALSE));

    window->Cascade();
    desktop.Pump();
    window->Tile();
    EXPECT_TRUE(GetUpdateRect(chart, nullptr, FALSE));
    desktop.Pump();
    EXPECT_EQ(gdi::DifferentPixels(tiled, user::WindowPicture(main)), 0u);
}

// Macro > Commands... lists the commands the module offers to macros; the one chosen (by the keys, as a
// user goes down the list) shows its description, the lines that describe its parameters and the call
// a macro makes of it with default values, as the module's message class writes them.
TEST_F(RecordingNotices, MacroCommandsListsTheModulesCommandsWithTheirDescriptionsAndDefaultCalls) {
    std::vector<std::u16string> names;
    std::u16string summary, details;
    user::Desktop::Current().Dialogs().Script([&](HWND dialog) {
        HWND list = GetDlgItem(dialog, 101);
        const auto count = SendMessageW(list, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            WCHAR text[128]{};
            SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            names.push_back(text);
        }
        const auto at = std::find(names.begin(), names.end(), u"ApplyTarvikSalineCalibration");
        SetFocus(list);
        for (auto i = names.begin(); i != at && i != names.end(); ++i)
            user::PressKey(VK_DOWN);
        user::Desktop::Current().Pump();
        WCHAR text[1024]{};
        GetDlgItemTextW(dialog, 102, text, 1024);
        summary = text;
        GetDlgItemTextW(dialog, 103, text, 1024);
        details = text;
        user::Click(GetDlgItem(dialog, IDOK), {3, 3});
        user::Desktop::Current().Pump();
    });
    ChooseFromMenu(u"Commands...");
    window->Menus().Open(5); // Macro
    EXPECT_EQ(names.size(), 26u);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_EQ(summary,
              u"Tarvik: Uses Vp as the parallel conductance to use in Tarvik calculations, and reanalyzes");
    EXPECT_EQ(details, u"Name:        ApplyTarvikSalineCalibration\n"
                       u"Description: Uses Vp as the parallel conductance to use in Tarvik calculations, and "
                       u"reanalyzes\n"
                       u"Parameters:  Vp - parallel conductance, in unprefixed units\n"
                       u"\nDefault call:\nCall Doc.ApplyTarvikSalineCalibration(Vp:=0)");
}

// The document's recording view answers what the chart shows and at which compression: the module's
// Settings preview opens there when nothing is selected.
TEST_F(RecordingNotices, TheRecordingViewAnswersTheChartsStretchAndCompression) {
    const auto view =
        QueryInterfacePtr<IRecordingView>(static_cast<IHostDocument*>(&Document()), IID_IRecordingView);
    ASSERT_TRUE(view);
    const auto check = [&](const char* when) {
        const auto [first, last] = TheChart().Shown();
        const RECT area = TheChart().TraceArea();
        HostTickPosition start{-1, -1}, end{-1, -1};
        ASSERT_EQ(view->GetShownRange(&start, &end), S_OK) << when;
        const LoopRow& row = mRows[kLoop];
        EXPECT_EQ(start.record, row.record) << when;
        EXPECT_NEAR(start.tick, first, 1.0) << when;
        EXPECT_NEAR(end.tick - start.tick, last - first, 1.0) << when;
        double compression = 0.0;
        ASSERT_EQ(view->GetCompression(&compression), S_OK) << when;
        EXPECT_NEAR(compression, (last - first) / static_cast<double>(area.right - area.left), 1e-9) << when;
    };
    check("zoomed in on a loop");
    const double before = TheChart().Shown().first;
    SendMessageW(TheChart().Handle(), WM_KEYDOWN, VK_RIGHT, 0);
    user::Desktop::Current().Pump();
    ASSERT_GT(TheChart().Shown().first, before) << "the arrow key scrolls";
    check("scrolled");
    TheChart().ZoomIn();
    check("zoomed in again");
}

} // namespace
} // namespace Vantrel
