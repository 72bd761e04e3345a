// The host's progress indicators on the display the desktop gives them: what each shows, and the
// user's Cancel reaching the module as S_FALSE.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/framework/ProgressService.h"
#include "platform/win32/bstr.h"

namespace Vantrel {
namespace {

// A display that logs what it is shown and whose user cancels at a percentage.
class LoggedDisplay final : public ProgressDisplay {
public:
    // An empty cancelAt stands for a user who never cancels.
    explicit LoggedDisplay(std::optional<LONG> cancelAt) : mCancelAt(cancelAt) {}
    void progressBegun(const std::u16string& caption, const std::u16string& text) override {
        log.push_back(u"begun " + caption + u"|" + text);
    }
    void progressText(const std::u16string& text) override { log.push_back(u"text " + text); }
    // Logs only the tens digit, so 50 becomes "percent 5"; this holds one character for
    // percentages from 0 to 99. A true answer is the user's Cancel, given at the threshold and
    // above it, so with 50 as the threshold 10 answers false.
    bool progressPercent(LONG percent) override {
        log.push_back(u"percent " + std::u16string(1, static_cast<char16_t>(u'0' + percent / 10)));
        return mCancelAt && percent >= *mCancelAt;
    }
    void progressEnded() override { log.push_back(u"ended"); }

    std::vector<std::u16string> log;

private:
    std::optional<LONG> mCancelAt;
};

// The caller gets the indicator's reference and must release it. The caption and text are freed
// here as soon as the indicator exists, as the caller of the service owns them.
IProgressIndicator* Open(ProgressService& service) {
    BSTR caption = SysAllocString(u"Tarvik"), text = SysAllocString(u"Processing");
    IProgressIndicator* indicator = nullptr;
    EXPECT_EQ(service.CreateIndicator(1, caption, text, nullptr, 1, &indicator), S_OK);
    SysFreeString(caption);
    SysFreeString(text);
    return indicator;
}

TEST(ProgressDisplay, ShowsEachIndicatorAndAnswersTheUsersCancel) {
    struct Case {
        const char* what;
        std::optional<LONG> cancelAt;
        // The module sees S_FALSE from the cancelling call on, not just once.
        std::vector<HRESULT> answers; // to 10, 50 and 90 percent
    };
    const Case cases[] = {
        {"never cancelled", std::nullopt, {S_OK, S_OK, S_OK}},
        {"cancelled at 50 %", 50, {S_OK, S_FALSE, S_FALSE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Held by a plain pointer, so the reference from new is given up by the Release that
        // closes each case.
        auto* service = new ProgressService;
        LoggedDisplay display(c.cancelAt);
        service->setDisplay(&display);
        IProgressIndicator* indicator = Open(*service);
        BSTR block = SysAllocString(u"Block 1");
        indicator->SetText(block);
        SysFreeString(block);
        std::vector<HRESULT> answers;
        for (const LONG percent : {10, 50, 90})
            answers.push_back(indicator->SetPercent(percent));
        EXPECT_EQ(answers, c.answers);
        // Releasing the indicator is what ends it on the display, so this has to come before the
        // log is compared: "ended" is its last entry.
        indicator->Release();
        // Once cancelled, the display is not asked again.
        const std::vector<std::u16string> expected =
            c.cancelAt ? std::vector<std::u16string>{u"begun Tarvik|Processing", u"text Block 1",
                                                     u"percent 1", u"percent 5", u"ended"}
                       : std::vector<std::u16string>{u"begun Tarvik|Processing",
                                                     u"text Block 1",
                                                     u"percent 1",
                                                     u"percent 5",
                                                     u"percent 9",
                                                     u"ended"};
        EXPECT_EQ(display.log, expected);
        // The service's list still has its entry after the indicator was released, which lets the
        // test read how it ended.
        ASSERT_EQ(service->opened().size(), 1u);
        EXPECT_EQ(service->opened()[0]->cancelled, c.cancelAt.has_value());
        EXPECT_TRUE(service->opened()[0]->closed);
        // The display is a local of this pass, so the service is detached from it before either
        // goes away.
        service->setDisplay(nullptr);
        service->Release();
    }
}

} // namespace
} // namespace Vantrel
