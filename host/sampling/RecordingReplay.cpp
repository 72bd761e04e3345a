/*
 * Turns elapsed wall-clock time into samples copied from the source's first record. Start opens a
 * record in the target and registers a thread timer, whose ticks reach Catch through a map. Catch
 * appends the difference between what is due by now and what it has already appended. The cursor
 * outlives Stop, so the next Start goes on from there.
 */
#include "host/sampling/RecordingReplay.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "platform/user/timer_api.h"

namespace Vantrel {

namespace {

// The replays by the id of their thread timer.
std::map<UINT_PTR, RecordingReplay*>& Replays() {
    static std::map<UINT_PTR, RecordingReplay*> replays;
    return replays;
}

// A thread timer hands its callback an id and no object, hence the map. A tick still queued after
// its timer was killed finds no entry and does nothing.
void OnTimer(HWND, UINT, UINT_PTR id, DWORD) {
    const auto found = Replays().find(id);
    if (found != Replays().end())
        found->second->Catch();
}

} // namespace

// A speed that is zero, negative or NaN becomes 1.
RecordingReplay::RecordingReplay(Recording& target, std::shared_ptr<const Recording> source, double speed,
                                 UINT periodMs)
    : mTarget(target), mSource(std::move(source)), mSpeed(speed > 0 ? speed : 1.0),
      mPeriod(std::max<UINT>(periodMs, 10)) {}

RecordingReplay::~RecordingReplay() {
    // The map holds plain pointers, so the entry must go before the object does.
    if (Running()) {
        KillTimer(nullptr, mTimer);
        Replays().erase(mTimer);
    }
}

bool RecordingReplay::Start() {
    if (Running() || !mSource || mSource->recordCount() == 0 || mSource->record(0).tickCount() == 0 ||
        mTarget.sampling())
        return false;
    const Record& first = mSource->record(0);
    mTarget.startSampling(first.tickPeriod(),
                          first.startTime() + static_cast<double>(mCursor) * first.tickPeriod());
    mStartTick = GetTickCount();
    mAppended = 0;
    mTimer = SetTimer(nullptr, 0, mPeriod, &OnTimer);
    Replays()[mTimer] = this;
    return true;
}

void RecordingReplay::Stop() {
    if (!Running())
        return;
    // Must come before mTimer is cleared, as Catch returns at once when nothing runs.
    Catch();
    KillTimer(nullptr, mTimer);
    Replays().erase(mTimer);
    mTimer = 0;
    if (mTarget.sampling())
        mTarget.stopSampling();
}

void RecordingReplay::Catch() {
    if (!Running() || !mTarget.sampling())
        return;
    const Record& source = mSource->record(0);
    // The unsigned 32-bit difference stays right when the tick counter wraps once: from 4294967290
    // to 10 is 16 ms.
    const double elapsed = static_cast<std::uint32_t>(GetTickCount() - mStartTick) / 1000.0;
    // Counted from the start and not from the last tick, so rounding does not add up. At 250 ms,
    // speed 2 and a 0.001 s period, 500 are due; with 400 appended, 100 follow.
    const auto due = static_cast<std::int64_t>(std::floor(elapsed * mSpeed / source.tickPeriod()));
    std::int64_t count = due - mAppended;
    if (count <= 0)
        return;
    const std::int64_t length = source.tickCount();
    std::vector<std::vector<float>> block(mTarget.channelCount());
    for (std::size_t c = 0; c < block.size(); ++c) {
        block[c].reserve(static_cast<std::size_t>(count));
        for (std::int64_t i = 0; i < count; ++i) {
            // With 1000 ticks, the cursor at 950 and 100 due, this reads 950 to 999, then 0 to 49,
            // and the cursor ends at 50.
            const std::int64_t tick = (mCursor + i) % length;
            block[c].push_back(c < source.channelCount() ? source.samples(c)[static_cast<std::size_t>(tick)]
                                                         : std::numeric_limits<float>::quiet_NaN());
        }
    }
    mCursor = (mCursor + count) % length;
    mAppended += count;
    mTarget.appendBlock(block);
}

} // namespace Vantrel
