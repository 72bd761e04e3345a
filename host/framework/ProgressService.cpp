/*
 * Opens progress indicators for callers and logs what each one is shown. CreateIndicator fills a
 * ProgressLog and shares it between the service's list and a new Indicator, which appends to it
 * and forwards to the display if one is set. Because both own the log, it can still be read after
 * the indicator is destroyed, and the list can be cleared while one is open.
 */
#include "host/framework/ProgressService.h"

#include "host/framework/Text.h"

namespace Vantrel {

namespace {

class Indicator : public ComObject<IProgressIndicator> {
public:
    Indicator(std::shared_ptr<ProgressLog> log, std::optional<LONG> cancelAt, ProgressDisplay* display)
        : mLog(std::move(log)), mCancelAt(cancelAt), mDisplay(display) {
        // front() relies on CreateIndicator having pushed the first text before constructing the
        // indicator.
        if (mDisplay)
            mDisplay->progressBegun(mLog->caption, mLog->texts.front());
    }
    ~Indicator() override {
        mLog->closed = true;
        if (mDisplay)
            mDisplay->progressEnded();
    }

    HRESULT SetPercent(LONG percent) override {
        mLog->percents.push_back(percent);
        // Cancelling is permanent: with a limit of 50, a call with 50 gives S_FALSE, and so does a
        // later call with 10.
        if (mCancelAt && percent >= *mCancelAt)
            mLog->cancelled = true;
        // Once cancelled, the display gets no more percentages, though SetText still reaches it.
        if (mDisplay && !mLog->cancelled && mDisplay->progressPercent(percent))
            mLog->cancelled = true;
        return mLog->cancelled ? S_FALSE : S_OK;
    }
    HRESULT SetText(BSTR text) override {
        mLog->texts.push_back(text ? std::u16string(text, SysStringLen(text)) : std::u16string());
        if (mDisplay)
            mDisplay->progressText(mLog->texts.back());
        return S_OK;
    }

private:
    void* find(REFIID iid) override {
        return iid == IID_IProgressIndicator ? static_cast<IProgressIndicator*>(this) : nullptr;
    }

    std::shared_ptr<ProgressLog> mLog;
    std::optional<LONG> mCancelAt;
    ProgressDisplay* mDisplay;
};

} // namespace

HRESULT ProgressService::CreateIndicator(DWORD, BSTR caption, BSTR text, BSTR, DWORD,
                                         IProgressIndicator** indicator) {
    if (!indicator)
        return E_POINTER;
    auto log = std::make_shared<ProgressLog>();
    log->caption = caption ? std::u16string(caption, SysStringLen(caption)) : std::u16string();
    log->texts.push_back(text ? std::u16string(text, SysStringLen(text)) : std::u16string());
    mOpened.push_back(log);
    *indicator = new Indicator(log, mCancelAt, mDisplay);
    return S_OK;
}

void* ProgressService::find(REFIID iid) {
    return iid == IID_IProgressFactory ? static_cast<IProgressFactory*>(this) : nullptr;
}

} // namespace Vantrel
