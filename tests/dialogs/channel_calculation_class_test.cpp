// The channel calculation "Tarvik" as the host runs it: its classes in the host's registry, its
// settings dialog answered by a script, a calculation for a channel of the occlusion sample, the
// channel's 16-bit codes read back as values, and its settings stored with the channel.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include "dialogs/TarvikChannelCalculationClass.h"
#include "dialogs/TarvikChannelCalculationDlg.h"
#include "host/document/ChannelCalculations.h"
#include "host/document/ComputedChannels.h"
#include "host/framework/Text.h"
#include "platform/user/Desktop.h"
#include "platform/user/Input.h"
#include "platform/user/user.h"
#include "platform/vantrel/EventRecords.h"
#include "platform/win32/utf.h"
#include "tests/document/RecordingFixture.h"

namespace {

// A computed channel as files of the third and fourth layouts keep it: by its class id.
Vantrel::KeptCalculation byClassId(DWORD id, std::vector<std::uint8_t> settings) {
    return Vantrel::KeptCalculation::byClassId(id, std::move(settings));
}

using Tarvik::TarvikChannelCalculation;
using Tarvik::TarvikChannelCalculationDlg;
using Settings = TarvikChannelCalculation::Settings;
constexpr std::uint32_t kStrokeVolume = 3;
constexpr std::uint32_t kEndDiastolicVolume = 7;
constexpr std::uint32_t kEndSystolicPressure = 12;
constexpr std::uint32_t kContractileEfficiency = 28;
constexpr std::uint32_t kTau = 29;

class ChannelCalculationHost : public TarvikTest::RecordingFixture {
protected:
    void SetUp() override {
        RecordingFixture::SetUp();
        user::Desktop::Reset();
        Zar().Classes().RegisterClassObject(&Tarvik::ChannelCalculationClass());
        Zar().Classes().RegisterClassObject(&Tarvik::ChannelCalculationSettingsClass());
        recording = TarvikTest::ImportSample("mouse-occlusion");
    }
    void TearDown() override {
        for (auto& channel : channels)
            channel->release();
        channels.clear();
        RecordingFixture::TearDown();
        user::Desktop::Reset();
    }

    Tarvik::TarvikDocument& Analysed() {
        Tarvik::TarvikDocument& document = OpenWithStoredSetUp(*recording);
        EXPECT_TRUE(recordingDocument->sendMessage(Tarvik::DocMsgId<Tarvik::DocMsg::AnalyzeNow>()));
        return document;
    }
    IUnknown* HostDocument() { return static_cast<IHostDocument*>(recordingDocument.Get()); }
    ICalculationClass& CalculationClass() {
        const auto classes = Vantrel::ChannelCalculationClasses(Zar().Classes());
        EXPECT_EQ(classes.size(), 1u);
        return *classes.at(0);
    }
    // The settings the dialog gives when the script runs on it; null when it was cancelled.
    ComPtr<IPersistObject> Edit(LONG channel, IPersistObject* existing, user::DialogScript script) {
        user::Desktop::Current().Dialogs().Script(std::move(script));
        ComPtr<IPersistObject> settings;
        EXPECT_EQ(user::Desktop::Current().Dialogs().Pending(), 1u);
        const HRESULT hr =
            CalculationClass().EditSettings(nullptr, HostDocument(), channel, existing, settings.Put());
        EXPECT_EQ(hr, settings ? S_OK : S_FALSE);
        return settings;
    }
    Vantrel::DerivedChannel& Channel(LONG number, IPersistObject* settings) {
        channels.push_back(ComPtr<Vantrel::DerivedChannel>::Adopt(new Vantrel::DerivedChannel(
            ComPtr<Vantrel::VirtualChannelDocument>(&recordingDocument->data()), number)));
        EXPECT_EQ(channels.back()->create(CalculationClass(), HostDocument(), settings), S_OK);
        return *channels.back().Get();
    }

    std::unique_ptr<Vantrel::Recording> recording;
    std::vector<ComPtr<Vantrel::DerivedChannel>> channels;
};

// Equal to the values record by record, a loop without a value (NaN) where the values have none.
testing::Matcher<const std::vector<std::vector<float>>&>
SameValues(const std::vector<std::vector<float>>& values) {
    std::vector<testing::Matcher<const std::vector<float>&>> records;
    for (const std::vector<float>& record : values)
        records.push_back(testing::Pointwise(testing::NanSensitiveFloatEq(), record));
    return testing::ElementsAreArray(records);
}

// Delivers what the script's input posted.
void Pump() {
    user::Desktop::Current().Pump();
}

std::u16string Text(HWND dialog, int id) {
    WCHAR text[64] = {};
    GetDlgItemTextW(dialog, id, text, 64);
    return text;
}

// An event formula's events as a channel's samples: each tick holds the value of the last event
// listed at or before it, whatever their order; 0 before any; events before the record count from
// its start, those past its end hold nothing; bytes beyond an event's record and a cut last event
// are passed over.
TEST(HeldEventValues, EachTickHoldsTheLastEventListedAtOrBeforeIt) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::int32_t, double>> events; // tick, value, as listed
        std::size_t eventSize;
        Vantrel::Tick ticks;
        std::vector<double> held;
    };
    const Case cases[] = {
        {"in order", {{2, 1.5}, {5, 2.5}}, 16, 8, {0, 0, 1.5, 1.5, 1.5, 2.5, 2.5, 2.5}},
        {"a later one earlier", {{5, 2.5}, {2, 1.5}}, 16, 7, {0, 0, 1.5, 1.5, 1.5, 1.5, 1.5}},
        {"out of order", {{1, 1}, {6, 6}, {3, 3}, {4, 4}}, 16, 8, {0, 1, 1, 3, 4, 4, 4, 4}},
        {"the same tick twice", {{3, 1}, {3, 2}}, 16, 5, {0, 0, 0, 2, 2}},
        {"before the start and past the end", {{-4, 7}, {6, 9}, {40, 8}}, 16, 6, {7, 7, 7, 7, 7, 7}},
        {"records of 24 bytes", {{1, 1}, {2, 2}}, 24, 4, {0, 1, 2, 2}},
        {"none", {}, 16, 3, {0, 0, 0}},
        {"no ticks", {{0, 1}}, 16, 0, {}},
        {"records too short", {{0, 1}}, 8, 2, {0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<std::byte> bytes;
        for (const auto& [tick, value] : c.events) {
            std::vector<std::byte> event(std::max<std::size_t>(c.eventSize, sizeof(EventRecord)),
                                         std::byte{0x5A});
            const EventRecord record{tick, 0.0F, value};
            std::memcpy(event.data(), &record, sizeof record);
            bytes.insert(bytes.end(), event.begin(),
                         event.begin() + static_cast<std::ptrdiff_t>(c.eventSize));
        }
        bytes.insert(bytes.end(), 10, std::byte{0x7F}); // a cut event
        EXPECT_EQ(Vantrel::HeldEventValues(bytes, c.eventSize, c.ticks), c.held) << c.what;
    }
}

TEST_F(ChannelCalculationHost, TheClassesAreTheHostsWithTheirNamesAndIds) {
    ICalculationClass& calculation = CalculationClass();
    BSTR name = nullptr;
    calculation.GetNameBSTR(&name);
    EXPECT_EQ(Vantrel::TakeBstr(name), u"Tarvik");
    name = nullptr;
    calculation.GetDescription(&name);
    EXPECT_EQ(Vantrel::TakeBstr(name), u"Generates data from the hemodynamics table.");
    DWORD id = 0, settingsId = 0;
    calculation.GetClassId(&id);
    IPersistClassObject* settingsClass = Vantrel::ChannelSettingsClass(Zar().Classes());
    ASSERT_NE(settingsClass, nullptr);
    settingsClass->GetClassId(&settingsId);
    EXPECT_EQ(id >> 16, Zar().MessageIds().NumberOf(Tarvik::HostMsgGuidC9C5));
    EXPECT_EQ(settingsId, id | 1);

    ComPtr<IUnknown> none;
    EXPECT_EQ(calculation.CreateCalculation(nullptr, 0, 0, nullptr, none.Put()), E_FAIL);
    EXPECT_FALSE(none);
}

TEST_F(ChannelCalculationHost, AChannelOfTheOcclusionShowsEachLoopsStrokeVolume) {
    Tarvik::TarvikDocument& document = Analysed();
    // The user picks SV and scales the channel to its data.
    const auto settings = Edit(1, nullptr, [](HWND dialog) {
        user::ChooseItem(GetDlgItem(dialog, TarvikChannelCalculationDlg::kParameter), 2);
        Pump();
        EXPECT_EQ(Text(dialog, TarvikChannelCalculationDlg::kTopUnit), u"\u00B5L")
            << "SV in the volume's unit";
        SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    });
    ASSERT_TRUE(settings);
    auto& chosen = dynamic_cast<Settings&>(*settings.Get());
    EXPECT_EQ(chosen.parameter, kStrokeVolume);
    EXPECT_TRUE(chosen.enabled) << "auto scale, as new settings have it";

    Tarvik::TarvikData& loops = document.LoopData();
    const std::int32_t count = loops.GetVChanData().GetStats()->total();
    ASSERT_GT(count, 10);
    double smallest = INFINITY, largest = -INFINITY;
    for (std::int32_t i = 0; i < count; ++i) {
        const double sv = loops.GetLoopParamValue(static_cast<std::int32_t>(kStrokeVolume), i);
        if (std::isfinite(sv)) {
            smallest = std::min(smallest, sv);
            largest = std::max(largest, sv);
        }
    }
    EXPECT_NEAR(chosen.bottom, smallest * 1e-6, std::fabs(smallest) * 1e-12) << "the data's range, in litres";
    EXPECT_NEAR(chosen.top, largest * 1e-6, std::fabs(largest) * 1e-12);

    Vantrel::DerivedChannel& channel = Channel(1, settings.Get());
    EXPECT_EQ(channel.formula(), u"TarvikParamSelector(tarvik, 3, 1, 1)") << channel.error();
    EXPECT_EQ(channel.unit(), u"\u00B5L");
    const double step = (chosen.top - chosen.bottom) / 1e-6 / 64000.0; // one code, in uL
    const std::vector<double> values = channel.values(0);
    const std::vector<std::int16_t> codes = channel.codes(0);
    ASSERT_EQ(values.size(), static_cast<std::size_t>(recording->record(0).tickCount()));
    int checked = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        const TickPosition at = loops.GetLoopPosition(i);
        const double sv = loops.GetLoopParamValue(static_cast<std::int32_t>(kStrokeVolume), i);
        if (at.record != 0 || !std::isfinite(sv))
            continue;
        EXPECT_NEAR(values.at(static_cast<std::size_t>(at.tick)), sv, step) << "loop " << i;
        EXPECT_GE(codes.at(static_cast<std::size_t>(at.tick)), -32000);
        EXPECT_LE(codes.at(static_cast<std::size_t>(at.tick)), 32000);
        ++checked;
    }
    EXPECT_GT(checked, 10);

    // Stored with the channel and read back into another calculation: the same channel.
    const std::vector<BYTE> stored = channel.storedSettings();
    EXPECT_EQ(stored.size(), 16u);
    Vantrel::DerivedChannel& reopened = Channel(1, nullptr);
    ASSERT_EQ(reopened.restore(*Vantrel::ChannelSettingsClass(Zar().Classes()), stored), S_OK);
    EXPECT_THAT(reopened.values(0), testing::Pointwise(testing::NanSensitiveDoubleEq(), values));
    EXPECT_EQ(channel.apply(settings.Get()), S_FALSE) << "equal settings change nothing";
}

TEST_F(ChannelCalculationHost, WithoutTheModulesDocumentAChannelShowsZeroAndPeReadsTheAreaChannel) {
    Open(*recording);
    const auto none = ComPtr<Settings>::Adopt(Settings::Create(1));
    none->parameter = 27;
    Vantrel::DerivedChannel& before = Channel(1, none.Get());
    EXPECT_EQ(before.formula(), u"0") << "no module document, no loop channel";
    const std::vector<double> zero = before.values(0);
    ASSERT_FALSE(zero.empty());
    EXPECT_TRUE(std::all_of(zero.begin(), zero.end(), [](double v) { return std::fabs(v) < 1e-4; }));

    // With the module's analysis: PE through the area selector over the pressure-volume-area channel.
    recordingDocument->storeStream(0, TarvikTest::ReadBytes(TarvikTest::kDocumentData / "setup-stream0.bin"));
    recordingDocument->storeStream(1, TarvikTest::ReadBytes(TarvikTest::kDocumentData / "setup-stream1.bin"));
    OpenModule();
    ASSERT_TRUE(recordingDocument->sendMessage(Tarvik::DocMsgId<Tarvik::DocMsg::AnalyzeNow>()));
    const auto after = ComPtr<Vantrel::DerivedChannel>::Adopt(
        new Vantrel::DerivedChannel(ComPtr<Vantrel::VirtualChannelDocument>(&recordingDocument->data()), 1));
    channels.push_back(after);
    EXPECT_EQ(after->create(CalculationClass(), HostDocument(), none.Get()), S_OK) << after->error();
    EXPECT_EQ(after->formula(), u"TarvikPVAParamSelector(pva, 27, 1, 1)");
    const std::vector<double> pe = after->values(0);
    EXPECT_TRUE(std::any_of(pe.begin(), pe.end(), [](double v) { return std::fabs(v) > 1e-3; }));
    none->parameter = 25;
    EXPECT_EQ(after->apply(none.Get()), S_OK) << after->error();
    EXPECT_TRUE(after->error().empty());
    EXPECT_EQ(after->formula(), u"TarvikParamSelector(tarvik, 25, 1, 1)");
}

// The arrows beside the decimal places step them within 0 to 6 (the up arrow adds one); the help
// button shows the dialog's topic; OK takes the loop data's channels as the processing limits.
TEST_F(ChannelCalculationHost, TheDecimalArrowsStepWithinTheirRangeAndOkTakesTheLoopChannels) {
    Tarvik::TarvikDocument& document = Analysed();
    const auto start = ComPtr<Settings>::Adopt(Settings::Create(1));
    start->enabled = false; // a scale of the user's: the calculation looks up no channels itself
    const auto settings = Edit(1, start.Get(), [](HWND dialog) {
        const HWND arrows = GetDlgItem(dialog, 1051);
        ASSERT_NE(arrows, nullptr);
        RECT box{};
        GetClientRect(arrows, &box);
        const auto step = [&](bool up) {
            user::Click(arrows, {box.right / 2, up ? 2 : box.bottom - 2});
            Pump();
            user::Desktop::Current().Advance(1000); // no double click
            return Text(dialog, TarvikChannelCalculationDlg::kDecimals);
        };
        EXPECT_EQ(Text(dialog, TarvikChannelCalculationDlg::kDecimals), u"4");
        EXPECT_EQ(step(true), u"5");
        EXPECT_EQ(step(true), u"6");
        EXPECT_EQ(step(true), u"6") << "at most 6";
        SetDlgItemTextW(dialog, TarvikChannelCalculationDlg::kDecimals, u"0");
        EXPECT_EQ(step(false), u"0") << "at least 0";
        EXPECT_EQ(step(true), u"1");
        user::Click(GetDlgItem(dialog, 9), {3, 3});
        Pump();
        SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    });
    ASSERT_TRUE(settings);
    const auto& chosen = dynamic_cast<const Settings&>(*settings.Get());
    EXPECT_EQ(chosen.decimals, 1.0f);
    EXPECT_EQ(host->Application().HelpShown(),
              std::vector<std::u16string>{u"pv_channel_calculations in TarvikHelp"});
    VirtualChannelRef loops, area;
    ASSERT_TRUE(document.LoopData().GetVChanData().GetChannelRefs(loops, area));
    EXPECT_EQ(chosen.loopSourceRef, loops) << "the loop channel as the processing limits";
    EXPECT_EQ(chosen.areaSourceRef, area);
}

// Up and Down typed in the decimal places step them as the arrows beside them do.
TEST_F(ChannelCalculationHost, UpAndDownInTheDecimalPlacesStepThem) {
    Analysed();
    const auto start = ComPtr<Settings>::Adopt(Settings::Create(1));
    const auto settings = Edit(1, start.Get(), [](HWND dialog) {
        const HWND decimals = GetDlgItem(dialog, TarvikChannelCalculationDlg::kDecimals);
        SetFocus(decimals);
        const auto press = [&](int key) {
            user::PressKey(key);
            Pump();
            return Text(dialog, TarvikChannelCalculationDlg::kDecimals);
        };
        EXPECT_EQ(Text(dialog, TarvikChannelCalculationDlg::kDecimals), u"4");
        EXPECT_EQ(press(VK_UP), u"5");
        EXPECT_EQ(press(VK_DOWN), u"4");
        EXPECT_EQ(press(VK_DOWN), u"3");
        SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    });
    ASSERT_TRUE(settings);
    EXPECT_EQ(dynamic_cast<const Settings&>(*settings.Get()).decimals, 3.0f);
}

TEST_F(ChannelCalculationHost, TheDialogClampsDecimalsScalesByThePrefixAndCanBeCancelled) {
    Analysed();
    const auto start = ComPtr<Settings>::Adopt(Settings::Create(1));
    start->parameter = 40; // outside 1 .. 29: the first parameter is chosen
    start->enabled = false;
    for (int box = 0; box < 2; ++box)
        user::Desktop::Current().MessageBoxes().Answer(IDOK);
    const auto settings = Edit(1, start.Get(), [](HWND dialog) {
        EXPECT_EQ(
            SendMessageW(GetDlgItem(dialog, TarvikChannelCalculationDlg::kParameter), CB_GETCURSEL, 0, 0), 0);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, TarvikChannelCalculationDlg::kScaleTop)));
        user::ChooseItem(GetDlgItem(dialog, TarvikChannelCalculationDlg::kParameter),
                         static_cast<int>(kEndDiastolicVolume) - 1);
        Pump();
        SetFocus(GetDlgItem(dialog, TarvikChannelCalculationDlg::kDecimals));
        SendMessageW(GetDlgItem(dialog, TarvikChannelCalculationDlg::kDecimals), EM_SETSEL, 0, -1);
        user::TypeText(u"9");
        Pump();
        EXPECT_EQ(Text(dialog, TarvikChannelCalculationDlg::kDecimals), u"6") << "at most 6 decimals";
        SetDlgItemTextW(dialog, TarvikChannelCalculationDlg::kScaleTop, u"5");
        SetDlgItemTextW(dialog, TarvikChannelCalculationDlg::kScaleBottom, u"x");
        SendMessageW(GetDlgItem(dialog, TarvikChannelCalculationDlg::kAutoScale), BM_CLICK, 0, 0);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, TarvikChannelCalculationDlg::kScaleTop)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, TarvikChannelCalculationDlg::kTopUnit)));
        SendMessageW(GetDlgItem(dialog, TarvikChannelCalculationDlg::kAutoScale), BM_CLICK, 0, 0);
        // A scale end that is no number keeps the dialog open, its field chosen: nor is "2,5" read as 2.
        for (const char16_t* text : {u"x", u"2,5"}) {
            SetDlgItemTextW(dialog, TarvikChannelCalculationDlg::kScaleBottom, text);
            SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
            EXPECT_TRUE(IsWindowVisible(dialog)) << win32::Utf16ToUtf8(text);
            EXPECT_EQ(GetFocus(), GetDlgItem(dialog, TarvikChannelCalculationDlg::kScaleBottom));
        }
        SetDlgItemTextW(dialog, TarvikChannelCalculationDlg::kScaleBottom, u"-2.5 uL");
        SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    });
    ASSERT_TRUE(settings);
    const auto& boxes = user::Desktop::Current().MessageBoxes().Shown();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, u"The text entered is not a number.");
    const auto& chosen = dynamic_cast<const Settings&>(*settings.Get());
    EXPECT_EQ(chosen.parameter, kEndDiastolicVolume);
    EXPECT_EQ(chosen.decimals, 6.0f);
    EXPECT_FALSE(chosen.enabled);
    EXPECT_FLOAT_EQ(chosen.top, 5e-6f) << "5 uL in litres";
    EXPECT_FLOAT_EQ(chosen.bottom, -2.5e-6f) << "the number before the unit";
    EXPECT_EQ(chosen.unit.Text(), L"\u00B5L");
    EXPECT_EQ(start->parameter, 40u) << "the settings given are not changed";

    const auto cancelled = Edit(1, start.Get(), [](HWND) { user::PressKey(VK_ESCAPE); });
    EXPECT_FALSE(cancelled);
}

// Applied with force (made, or read back from what was stored), the calculation attaches the channel
// to its class's id, by which the host finds the class again; settings applied as edited do not.
TEST_F(ChannelCalculationHost, ApplyingWithForceAttachesTheChannelToItsClassId) {
    Analysed();
    DWORD id = 0;
    CalculationClass().GetClassId(&id);
    Vantrel::DerivedChannel& bare = Channel(1, nullptr);
    EXPECT_EQ(bare.classId(), 0u) << "made without settings: nothing applied yet";
    const auto settings = ComPtr<Settings>::Adopt(Settings::Create(1));
    settings->parameter = kEndDiastolicVolume;
    EXPECT_EQ(bare.apply(settings.Get()), S_OK);
    EXPECT_EQ(bare.classId(), 0u) << "edited settings leave the attachment as it is";
    ASSERT_EQ(bare.restore(*Vantrel::ChannelSettingsClass(Zar().Classes()), bare.storedSettings()), S_OK);
    EXPECT_EQ(bare.classId(), id);
    EXPECT_EQ(Channel(2, settings.Get()).classId(), id);
    EXPECT_EQ(Vantrel::ChannelCalculationClass(Zar().Classes(), id), &CalculationClass());
}

// The recording's computed channels: one added through the dialog takes the first number no channel
// of the document has had (after the recorded channels and the module's virtual ones), shows each
// loop's stroke volume, goes to zero when the analysis is cleared and comes back with it, is kept as
// its class id and settings and made again from them, and goes when removed. Its coming and going is
// nothing to the module, whose analysis stays as it was.
TEST_F(ChannelCalculationHost, AComputedChannelFollowsTheAnalysisAndIsKeptWithTheSettings) {
    Tarvik::TarvikDocument& document = Analysed();
    Vantrel::ComputedChannels& computed = recordingDocument->computed();
    ASSERT_EQ(computed.classes().size(), 1u);
    EXPECT_EQ(computed.classes()[0].second, u"Tarvik");
    const std::size_t notices = recordingDocument->notices().size();
    const LONG first = recordingDocument->data().nextChannelNumber();
    EXPECT_GT(first, static_cast<LONG>(recording->channelCount())) << "the module made no virtual channel";

    user::Desktop::Current().Dialogs().Script([](HWND dialog) {
        user::ChooseItem(GetDlgItem(dialog, TarvikChannelCalculationDlg::kParameter), 2);
        Pump();
        SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    });
    std::string error;
    ASSERT_EQ(computed.add(CalculationClass(), nullptr, error), std::optional<std::size_t>(0)) << error;
    user::Desktop::Current().Dialogs().Script([](HWND) { user::PressKey(VK_ESCAPE); });
    EXPECT_EQ(computed.add(CalculationClass(), nullptr, error), std::nullopt) << "cancelled";
    EXPECT_TRUE(error.empty());
    ASSERT_EQ(computed.size(), 1u);
    EXPECT_TRUE(computed.changed());
    const Vantrel::ComputedChannels::Channel& channel = computed.at(0);
    EXPECT_EQ(channel.title, u"Tarvik");
    EXPECT_EQ(channel.derived->channel(), first);
    EXPECT_EQ(channel.derived->unit(), u"\u00B5L");
    ASSERT_EQ(channel.values.size(), static_cast<std::size_t>(recording->recordCount()));
    Tarvik::TarvikData& loops = document.LoopData();
    const double step = (channel.derived->format().first > 0 ? 1.0 / channel.derived->format().first : 1.0);
    int checked = 0;
    for (std::int32_t i = 0; i < loops.GetVChanData().GetStats()->total(); ++i) {
        const TickPosition at = loops.GetLoopPosition(i);
        const double sv = loops.GetLoopParamValue(static_cast<std::int32_t>(kStrokeVolume), i);
        if (at.record != 0 || !std::isfinite(sv))
            continue;
        EXPECT_NEAR(channel.values[0].at(static_cast<std::size_t>(at.tick)), sv, step) << "loop " << i;
        ++checked;
    }
    EXPECT_GT(checked, 10);
    const std::vector<std::vector<float>> analysed = channel.values;
    EXPECT_EQ(recordingDocument->notices().size(), notices) << "the module analysed again";

    ASSERT_TRUE(recordingDocument->sendMessage(Tarvik::DocMsgId<Tarvik::DocMsg::ClearAnalysis>()));
    computed.refresh();
    const float flat = channel.values[0].at(0);
    EXPECT_TRUE(std::all_of(channel.values[0].begin(), channel.values[0].end(), [&](float v) {
        return v == flat;
    })) << "no analysis, no loop's value to show";
    ASSERT_TRUE(recordingDocument->sendMessage(Tarvik::DocMsgId<Tarvik::DocMsg::AnalyzeNow>()));
    computed.refresh();
    EXPECT_THAT(channel.values, SameValues(analysed));

    const std::vector<Vantrel::KeptCalculation> kept = computed.kept();
    EXPECT_TRUE(computed.changed()) << "taken, not yet written";
    computed.markKept();
    EXPECT_FALSE(computed.changed());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].space, Tarvik::HostMsgGuidC9C5) << "named by its space, whatever number it has";
    EXPECT_EQ(kept[0].number, Tarvik::kChannelCalculationClassNumber);
    EXPECT_EQ(computed.restore(kept), 0);
    Vantrel::KeptCalculation unknown = kept[0], later = kept[0];
    unknown.space.Data1 ^= 1;
    later.settings = {9, 0, 0, 0};
    EXPECT_EQ(computed.restore({unknown, later}), 2)
        << "an unknown class and settings of a later layout are not made";
    ASSERT_EQ(computed.size(), 2u);
    EXPECT_EQ(computed.at(1).title, u"Tarvik 2");
    EXPECT_EQ(computed.at(1).derived->channel(), first + 1);
    EXPECT_THAT(computed.at(1).values, SameValues(analysed));
    EXPECT_EQ(computed.at(1).unit, u"\u00B5L") << "kept beside the settings, which do not keep it";

    const std::size_t before = recordingDocument->notices().size();
    computed.remove(0);
    ASSERT_EQ(computed.size(), 1u);
    EXPECT_EQ(computed.at(0).title, u"Tarvik 2");
    EXPECT_EQ(recordingDocument->notices().size(), before) << "the module analysed again";
    EXPECT_TRUE(recordingDocument->settingsChanged());
}

// A kept channel finds its calculation's class by the space and number the settings keep, or, in files
// of the third and fourth layouts, by the class id their writer had given it: the space's number there
// is only the order in which that process asked for it (0x010b or 0x010c in earlier builds).
TEST_F(ChannelCalculationHost, KeptChannelsFindTheirClassByItsSpaceOrByAWritersClassId) {
    ICalculationClass* calculation = &CalculationClass();
    DWORD id = 0;
    calculation->GetClassId(&id);
    Vantrel::KeptCalculation named;
    ASSERT_TRUE(Vantrel::NameClassId(Zar().MessageIds(), id, named));
    EXPECT_EQ(named.space, Tarvik::HostMsgGuidC9C5);
    Vantrel::KeptCalculation unknownSpace = named;
    unknownSpace.space.Data4[7] ^= 1;
    const std::pair<Vantrel::KeptCalculation, ICalculationClass*> cases[] = {
        {named, calculation},
        {unknownSpace, nullptr},
        {byClassId(0x010b'0000, {}), calculation},
        {byClassId(0x010c'0000, {}), calculation},
        {byClassId(id, {}), calculation},
        {byClassId(0x010c'0005, {}), nullptr},
        {byClassId(0x00ff'0000, {}), nullptr},
    };
    for (const auto& [kept, found] : cases)
        EXPECT_EQ(Vantrel::KeptCalculationClass(Zar().Classes(), Zar().MessageIds(), kept), found)
            << std::hex << kept.classId;
}

// Kept channels made again after the ones there are, in their order: each titled as a channel the
// user added ("Tarvik 2", "Tarvik 3" ...), with the values and unit of a channel made with the same
// settings; those that cannot be made (a class not registered, settings of a later layout) are
// counted and passed over. The module hears of each restore's channels once, all of them together.
TEST_F(ChannelCalculationHost, RestoredChannelsShowWhatTheirSettingsGiveAndTheModuleHearsOnce) {
    Analysed();
    std::vector<std::pair<DWORD, std::vector<VirtualChannelRef>>> notices;
    Vantrel::ComputedChannels computed(
        recordingDocument->data(), Zar().Classes(), Zar().MessageIds(), HostDocument(),
        [&](DWORD flags, const std::vector<VirtualChannelRef>& made) { notices.emplace_back(flags, made); });
    DWORD id = 0;
    CalculationClass().GetClassId(&id);
    std::vector<Vantrel::KeptCalculation> kept;
    std::vector<std::vector<float>> values;
    std::vector<std::u16string> units;
    for (const std::uint32_t parameter : {kStrokeVolume, kEndDiastolicVolume, kEndSystolicPressure}) {
        const auto settings = ComPtr<Settings>::Adopt(Settings::Create(1));
        settings->parameter = parameter;
        Vantrel::DerivedChannel& alone = Channel(1, settings.Get());
        const std::vector<BYTE> stored = alone.storedSettings();
        kept.push_back(byClassId(id, {stored.begin(), stored.end()}));
        const std::vector<double> given = alone.values(0);
        values.emplace_back(given.begin(), given.end());
        units.push_back(alone.unit());
    }
    ASSERT_NE(values[0], values[1]) << "the parameters' values tell the channels apart";

    ASSERT_EQ(computed.restore({kept[0]}), 0);
    const LONG first = computed.at(0).derived->channel();
    const std::vector<Vantrel::KeptCalculation> later{kept[0], byClassId(0x7777'0005, kept[1].settings),
                                                      kept[1], byClassId(id, {9, 0, 0, 0}), kept[2]};
    EXPECT_EQ(computed.restore(later), 2);
    ASSERT_EQ(computed.size(), 4u);
    const std::vector<std::size_t> made{0, 0, 1, 2}; // which kept settings each channel has
    const std::u16string titles[] = {u"Tarvik", u"Tarvik 2", u"Tarvik 3", u"Tarvik 4"};
    for (std::size_t k = 0; k < computed.size(); ++k) {
        const Vantrel::ComputedChannels::Channel& channel = computed.at(k);
        EXPECT_EQ(channel.title, titles[k]);
        ASSERT_EQ(channel.values.size(), 1u);
        EXPECT_THAT(channel.values[0], testing::Pointwise(testing::NanSensitiveFloatEq(), values[made[k]]))
            << "channel " << k;
        EXPECT_EQ(channel.unit, units[made[k]]);
        EXPECT_EQ(channel.derived->classId(), id);
    }
    EXPECT_FALSE(computed.changed());

    ASSERT_EQ(notices.size(), 2u) << "one notice a restore";
    const auto refs = [&](std::size_t from, std::size_t to) {
        std::vector<VirtualChannelRef> numbered;
        for (std::size_t k = from; k < to; ++k)
            numbered.push_back({static_cast<DWORD>(computed.at(k).derived->channel()), 0});
        return numbered;
    };
    EXPECT_EQ(notices[0].first, 0u);
    EXPECT_EQ(notices[0].second, refs(0, 1));
    EXPECT_EQ(notices[1].first, 0u);
    EXPECT_EQ(notices[1].second, refs(1, 4));
    EXPECT_EQ(computed.at(3).derived->channel(), first + 3) << "each channel made takes the next number";

    EXPECT_EQ(computed.restore({kept[0]}), 0);
    computed.remove(4);
    computed.remove(0);
    ASSERT_EQ(notices.size(), 5u) << "a channel removed is told alone";
    EXPECT_EQ(notices[4].first, Vantrel::ComputedChannels::kRemoved);
    EXPECT_EQ(notices[4].second, (std::vector<VirtualChannelRef>{{static_cast<DWORD>(first), 0}}));
    EXPECT_EQ(computed.restore({}), 0);
    EXPECT_EQ(notices.size(), 5u) << "nothing made, nothing told";
}

// Each collection of the loops hands every channel the module's calculation computes its settings
// back (applied with force), so the channel shows the analysis just collected without the host
// refreshing it, and the host draws its views again. The host answers the channel's calculation by
// the channel's number and the class id: none for a recorded channel, a removed one or another
// class, a failure past the last channel.
TEST_F(ChannelCalculationHost, CollectingTheLoopsHandsEachComputedChannelItsSettingsBack) {
    Analysed();
    Vantrel::ComputedChannels& computed = recordingDocument->computed();
    const auto chooseSv = [](HWND dialog) {
        user::ChooseItem(GetDlgItem(dialog, TarvikChannelCalculationDlg::kParameter), 2);
        Pump();
        SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    };
    std::string error;
    user::Desktop::Current().Dialogs().Script(chooseSv);
    ASSERT_EQ(computed.add(CalculationClass(), nullptr, error), std::optional<std::size_t>(0)) << error;
    user::Desktop::Current().Dialogs().Script(chooseSv);
    ASSERT_EQ(computed.add(CalculationClass(), nullptr, error), std::optional<std::size_t>(1)) << error;
    const LONG removed = computed.at(0).derived->channel();
    computed.remove(0);
    const Vantrel::ComputedChannels::Channel& channel = computed.at(0);
    const std::vector<std::vector<float>> analysed = channel.values;
    const LONG number = channel.derived->channel(), end = recordingDocument->data().nextChannelNumber();
    // The module's loop channel: a virtual channel, which no computed channel's number names.
    const Vantrel::VirtualChannelDocument::Channel* loops = recordingDocument->data().channel(u"tarvik");
    ASSERT_NE(loops, nullptr);
    const auto virtualNumber = static_cast<LONG>(loops->ref.channel);
    ASSERT_GE(virtualNumber, static_cast<LONG>(recording->channelCount()));
    DWORD kind = 0;
    CalculationClass().GetClassId(&kind);

    struct Asked {
        LONG channel;
        DWORD kind;
        HRESULT answer;
        bool calculation;
    };
    for (const Asked& asked : {Asked{0, kind, S_FALSE, false}, Asked{removed, kind, S_FALSE, false},
                               Asked{virtualNumber, kind, S_FALSE, false}, Asked{number, kind, S_OK, true},
                               Asked{number, 0x7777'0000, S_FALSE, false},
                               Asked{end, kind, E_INVALIDARG, false}, Asked{-1, kind, E_INVALIDARG, false}}) {
        ComPtr<IUnknown> object;
        EXPECT_EQ(recordingDocument->GetChannelObject(asked.channel, asked.kind, 0xC0000000, object.Put()),
                  asked.answer)
            << "channel " << asked.channel;
        const auto calculation = QueryInterfacePtr<IChannelCalc>(object.Get(), IID_IChannelCalc);
        EXPECT_EQ(calculation.Get(), asked.calculation ? channel.derived->calculation() : nullptr)
            << "channel " << asked.channel;
    }

    ASSERT_TRUE(recordingDocument->sendMessage(Tarvik::DocMsgId<Tarvik::DocMsg::ClearAnalysis>()));
    computed.refresh();
    ASSERT_THAT(channel.values, testing::Not(SameValues(analysed))) << "no analysis, no loop's value to show";
    const int redraws = recordingDocument->redraws();
    ASSERT_TRUE(recordingDocument->sendMessage(Tarvik::DocMsgId<Tarvik::DocMsg::AnalyzeNow>()));
    EXPECT_THAT(channel.values, SameValues(analysed)) << "the channel shows the analysis collected again";
    EXPECT_GT(recordingDocument->redraws(), redraws);
}

// A range in the unit the dialog shows, for a prefixed volume (uL, mL), a pressure (mmHg, which is no
// milli-anything), a parameter without a unit and one in "ms" (a unit of its own, not a prefixed s):
// scaled to the data, the settings keep the values' range in base units and the dialog shows it in
// the unit again; typed by hand, the strip is drawn from the range typed, also once the settings
// were read back from what the recording's settings keep (where no unit is stored).
struct UnitCase {
    const char* name;
    const char* volumeUnit; // the recorded volume channel's
    std::uint32_t parameter;
    const char16_t* unit; // the parameter's, as the dialog shows it
    double base;          // one of that unit in its base unit
};

class ChannelCalculationUnits : public ChannelCalculationHost,
                                public testing::WithParamInterface<UnitCase> {};

double Number(const std::u16string& text) {
    return std::stod(std::string(text.begin(), text.end()));
}

void ExpectRange(const std::optional<std::pair<double, double>>& range, double bottom, double top) {
    ASSERT_TRUE(range);
    EXPECT_NEAR(range->first, bottom, std::fabs(bottom) * 1e-6);
    EXPECT_NEAR(range->second, top, std::fabs(top) * 1e-6);
}

TEST_P(ChannelCalculationUnits, ARangeIsTypedShownAndDrawnInTheParametersUnit) {
    const UnitCase& row = GetParam();
    recording = TarvikTest::WithChannelUnit(*recording, 1, row.volumeUnit);
    Tarvik::TarvikData& loops = Analysed().LoopData();
    double least = INFINITY, most = -INFINITY;
    for (std::int32_t i = 0; i < loops.GetVChanData().GetStats()->total(); ++i) {
        const double value = loops.GetLoopParamValue(static_cast<std::int32_t>(row.parameter), i);
        if (std::isfinite(value)) {
            least = std::min(least, value);
            most = std::max(most, value);
        }
    }
    ASSERT_LT(least, most);
    const auto choose = [&](HWND dialog) {
        user::ChooseItem(GetDlgItem(dialog, TarvikChannelCalculationDlg::kParameter),
                         static_cast<int>(row.parameter) - 1);
        Pump();
        EXPECT_EQ(Text(dialog, TarvikChannelCalculationDlg::kTopUnit), row.unit);
    };

    const auto scaled = Edit(1, nullptr, [&](HWND dialog) {
        choose(dialog);
        SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    });
    ASSERT_TRUE(scaled);
    const auto& automatic = dynamic_cast<const Settings&>(*scaled.Get());
    EXPECT_NEAR(automatic.bottom, least * row.base, std::fabs(least * row.base) * 1e-6);
    EXPECT_NEAR(automatic.top, most * row.base, std::fabs(most * row.base) * 1e-6);
    Edit(1, scaled.Get(), [&](HWND dialog) {
        EXPECT_NEAR(Number(Text(dialog, TarvikChannelCalculationDlg::kScaleBottom)), least,
                    std::fabs(least) * 1e-3);
        EXPECT_NEAR(Number(Text(dialog, TarvikChannelCalculationDlg::kScaleTop)), most,
                    std::fabs(most) * 1e-3);
        user::PressKey(VK_ESCAPE);
    });

    user::Desktop::Current().Dialogs().Script([&](HWND dialog) {
        choose(dialog);
        SendMessageW(GetDlgItem(dialog, TarvikChannelCalculationDlg::kAutoScale), BM_CLICK, 0, 0);
        SetDlgItemTextW(dialog, TarvikChannelCalculationDlg::kScaleBottom, u"-3");
        SetDlgItemTextW(dialog, TarvikChannelCalculationDlg::kScaleTop, u"7.5");
        SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    });
    Vantrel::ComputedChannels& computed = recordingDocument->computed();
    std::string error;
    ASSERT_EQ(computed.add(CalculationClass(), nullptr, error), std::optional<std::size_t>(0)) << error;
    ComPtr<IPersistObject> typed;
    ASSERT_EQ(computed.at(0).derived->calculation()->GetSettings(typed.Put()), S_OK);
    EXPECT_FLOAT_EQ(dynamic_cast<const Settings&>(*typed.Get()).top, static_cast<float>(7.5 * row.base));
    EXPECT_TRUE(computed.at(0).rangeSetByHand);
    EXPECT_EQ(computed.at(0).unit, row.unit);
    ExpectRange(computed.at(0).range(), -3.0, 7.5);

    ASSERT_EQ(computed.restore(computed.kept()), 0);
    ASSERT_EQ(computed.size(), 2u);
    EXPECT_EQ(computed.at(1).unit, row.unit);
    ExpectRange(computed.at(1).range(), -3.0, 7.5);
    user::Desktop::Current().Dialogs().Script([&](HWND dialog) {
        EXPECT_EQ(Text(dialog, TarvikChannelCalculationDlg::kTopUnit), row.unit);
        EXPECT_NEAR(Number(Text(dialog, TarvikChannelCalculationDlg::kScaleTop)), 7.5, 1e-3);
        EXPECT_NEAR(Number(Text(dialog, TarvikChannelCalculationDlg::kScaleBottom)), -3.0, 1e-3);
        user::PressKey(VK_ESCAPE);
    });
    EXPECT_FALSE(computed.edit(1, nullptr));
}

INSTANTIATE_TEST_SUITE_P(
    Units, ChannelCalculationUnits,
    testing::Values(UnitCase{"StrokeVolumeInMicrolitres", "uL", kStrokeVolume, u"\u00B5L", 1e-6},
                    UnitCase{"StrokeVolumeInMillilitres", "mL", kStrokeVolume, u"mL", 1e-3},
                    UnitCase{"PressureInMmHg", "uL", kEndSystolicPressure, u"mmHg", 1.0},
                    UnitCase{"EfficiencyWithoutUnit", "uL", kContractileEfficiency, u"", 1.0},
                    UnitCase{"TauInMs", "uL", kTau, u"ms", 1.0}),
    [](const testing::TestParamInfo<UnitCase>& info) { return info.param.name; });

} // namespace
