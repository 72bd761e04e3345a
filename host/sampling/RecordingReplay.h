#pragma once
// A recording played into another as if a device sampled it: Start begins a
// new record in the target (the first record's tick period of the source) and
// appends, at every tick of a window-layer timer, the samples due since the
// start at the chosen speed (1: the source's own rate). Stop ends the record.
// The source plays from where the last run stopped and starts again from its
// beginning when it runs out. Channels the source lacks are sampled as NaN.

#include <cstdint>
#include <memory>

#include "host/recording/Recording.h"
#include "platform/win32/types.h"

namespace Vantrel {

class RecordingReplay {
public:
    // target must outlive the replay. periodMs: how often the timer appends (at least 10).
    RecordingReplay(Recording& target, std::shared_ptr<const Recording> source, double speed = 1.0,
                    UINT periodMs = 50);
    ~RecordingReplay();
    RecordingReplay(const RecordingReplay&) = delete;
    RecordingReplay& operator=(const RecordingReplay&) = delete;

    // False (nothing changes) when it runs already or the source has no samples.
    bool Start();
    void Stop();
    bool Running() const { return mTimer != 0; }
    // Appends what is due now (the timer calls it).
    void Catch();
    // Samples appended since the last Start.
    std::int64_t Appended() const { return mAppended; }

private:
    Recording& mTarget;
    std::shared_ptr<const Recording> mSource;
    double mSpeed;
    UINT mPeriod;
    UINT_PTR mTimer = 0;
    std::uint32_t mStartTick = 0;
    std::int64_t mAppended = 0;
    std::int64_t mCursor = 0; // the next tick of the source's first record
};

} // namespace Vantrel
