// Sampling on the desktop as the program keeps up with it or not: what a program too slow could not
// take is named on the status line, and a device giving more than the host takes is refused when it
// is chosen, saying why.

#include <cstdint>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "host/desktop/Chart.h"
#include "host/desktop/MainWindow.h"
#include "host/desktop/StatusLine.h"
#include "host/session/RecordingFile.h"
#include "platform/user/Desktop.h"
#include "platform/user/msgbox_api.h"
#include "platform/user/user.h"
#include "platform/win32/utf.h"
#include "tests/host/session/LoadedModule.h"

namespace Vantrel {
namespace {

class SamplingStatus : public ::testing::Test {
protected:
    void SetUp() override {
        user::Desktop::Reset();
        window = std::make_unique<MainWindow>(Testing::loadedModule());
    }
    void TearDown() override {
        window.reset();
        user::Desktop::Reset();
    }
    static DeviceSpec Replay(const char* speed) {
        return parseDeviceSpec(std::string("replay:") + speed + ":" + defaultSamplePath().string());
    }
    std::string Status() const { return win32::Utf16ToUtf8(window->Status().Text()); }

    std::unique_ptr<MainWindow> window;
};

TEST_F(SamplingStatus, SamplesAProgramTooSlowCouldNotTakeAreNamedOnTheStatusLine) {
    window->OpenDevice(Replay("1x"), std::nullopt,
                       std::make_shared<const Recording>(readRecordingFile(defaultSamplePath())));
    ASSERT_TRUE(window->HasDevice());
    window->ToggleSampling();
    ASSERT_TRUE(window->Sampling());
    user::Desktop::Current().Advance(200);
    EXPECT_EQ(Status().find("dropped"), std::string::npos) << Status();
    // The program held up for ten seconds (a long operation): the clock runs on without a tick.
    user::Desktop::Current().Clock().Set(user::Desktop::Current().Clock().Now() + 10000);
    user::Desktop::Current().Advance(50);
    EXPECT_NE(Status().find(" samples dropped: the program could not keep up"), std::string::npos)
        << Status();
    window->ToggleSampling();
    EXPECT_FALSE(window->Sampling());
    EXPECT_NE(Status().find("samples dropped"), std::string::npos) << "still said once stopped";
}

// A chart slow to paint (a busy machine: each repaint takes a second here) draws the samples that came
// no sooner after a repaint than it took, so that the program keeps half its time while it samples.
TEST_F(SamplingStatus, AChartSlowToPaintWhileSamplingPaintsAtMostHalfTheTime) {
    window->OpenDevice(Replay("1x"), std::nullopt,
                       std::make_shared<const Recording>(readRecordingFile(defaultSamplePath())));
    // The clock: what the test sets, and a second more for every reading within a paint but its first.
    static std::uint64_t now = 0;
    static bool painting = false;
    static int readings = 0, paints = 0;
    static WNDPROC chart = nullptr;
    now = user::Desktop::Current().Clock().Now();
    painting = false;
    readings = paints = 0;
    user::Desktop::Current().Clock().UseSource([] { return now + (painting && readings++ > 0 ? 1000 : 0); });
    const HWND handle = window->RecordingChart()->Handle();
    chart = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
        handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND w, UINT message, WPARAM wp, LPARAM lp) {
            if (message != WM_PAINT)
                return CallWindowProcW(chart, w, message, wp, lp);
            painting = true;
            readings = 0;
            const LRESULT result = CallWindowProcW(chart, w, message, wp, lp);
            painting = false;
            // Past what the throttle allows the paints take no time, so that a chart painting all the
            // time fails below instead of keeping the pump busy for ever.
            if (++paints <= 40)
                now += 1000;
            return result;
        })));
    window->ToggleSampling();
    const std::uint64_t start = now;
    while (now - start < 20000) {
        now += 50;
        user::Desktop::Current().Pump();
    }
    window->ToggleSampling();
    SetWindowLongPtrW(handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(chart));
    user::Desktop::Current().Clock().UseSource(nullptr);
    EXPECT_GE(paints, 8);
    EXPECT_LE(paints * 1000, static_cast<int>(now - start) / 2 + 1000) << "painted most of the time";
}

TEST_F(SamplingStatus, ADeviceGivingMoreThanTheHostTakesIsRefusedWhenChosen) {
    // The bundled recording's 3 channels at 1 kHz, each sample given a thousand times: 1 MHz, and 10x.
    const Recording sample = readRecordingFile(defaultSamplePath());
    auto fast = std::make_shared<Recording>(sample.channels());
    std::vector<std::vector<float>> columns;
    for (std::size_t c = 0; c < sample.channelCount(); ++c) {
        const auto samples = sample.record(0).samples(c);
        columns.emplace_back(samples.begin(), samples.begin() + 1000);
    }
    fast->addRecord(Record(1e-6, std::move(columns)));
    user::Desktop::Current().MessageBoxes().Answer(IDOK);
    window->OpenDevice(Replay("10x"), std::nullopt, fast);
    EXPECT_FALSE(window->HasDevice());
    const auto& boxes = user::Desktop::Current().MessageBoxes().Shown();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, u"Sampling");
    EXPECT_NE(win32::Utf16ToUtf8(boxes[0].text)
                  .find(" samples a second (" + std::to_string(sample.channelCount()) +
                        " channels at 1000000 Hz, 10x); this host takes at most"),
              std::string::npos)
        << win32::Utf16ToUtf8(boxes[0].text);
}

} // namespace
} // namespace Vantrel
