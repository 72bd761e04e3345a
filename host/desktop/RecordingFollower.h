#pragma once
// What the main window hears of its recording while it grows.

#include <functional>

#include "host/recording/Recording.h"
#include "host/recording/RecordingObserver.h"
#include "platform/user/timer_api.h"

namespace Vantrel {

// Calls back when sampling starts and stops, and at most every kFollowInterval while samples arrive.
class RecordingFollower : public RecordingObserver {
public:
    static constexpr DWORD kFollowInterval = 150; // ms between two calls while samples arrive

    RecordingFollower(Recording& recording, std::function<void()> grew)
        : mRecording(recording), mGrew(std::move(grew)) {
        mRecording.addObserver(this);
    }
    ~RecordingFollower() override { mRecording.removeObserver(this); }
    RecordingFollower(const RecordingFollower&) = delete;
    RecordingFollower& operator=(const RecordingFollower&) = delete;

    void recordStarted(std::int32_t) override { Tell(); }
    void samplesAppended(std::int32_t, Tick, Tick) override {
        if (GetTickCount() - mLast >= kFollowInterval)
            Tell();
    }
    void samplingStopped(std::int32_t) override { Tell(); }

private:
    void Tell() {
        mLast = GetTickCount();
        mGrew();
    }
    Recording& mRecording;
    std::function<void()> mGrew;
    DWORD mLast = 0;
};

} // namespace Vantrel
