/*
 * Feeds recording notifications to one RecordRun at a time and collects its events per record.
 * recordStarted creates the run, samplesAppended pulls from it, and samplingStopped pulls once
 * more and drops it; the collected events stay.
 */
#include "host/engine/OnlineCalculation.h"

namespace Vantrel {

OnlineCalculation::OnlineCalculation(Recording& recording, Calculation calculation)
    : mRecording(recording), mCalculation(std::move(calculation)) {
    mRecording.addObserver(this);
}

OnlineCalculation::~OnlineCalculation() {
    mRecording.removeObserver(this);
}

const EventBytes& OnlineCalculation::events(std::int32_t record) const {
    // Unknown records share this empty list, so a reference can be returned without adding a map
    // entry.
    static const EventBytes none;
    auto it = mEvents.find(record);
    return it == mEvents.end() ? none : it->second;
}

bool OnlineCalculation::finished(std::int32_t record) const {
    auto it = mFinished.find(record);
    return it != mFinished.end() && it->second;
}

void OnlineCalculation::recordStarted(std::int32_t record) {
    mRun.reset();
    mRunRecord = record;
    // Set before start, which may throw: the record then reads as unfinished, and with mRun empty
    // later samples are ignored.
    mFinished[record] = false;
    mRun = mCalculation.start(record, true);
    mFinished[record] = mRun->pull(mEvents[record]);
}

void OnlineCalculation::samplesAppended(std::int32_t record, Tick, Tick) {
    if (mRun && record == mRunRecord)
        mFinished[record] = mRun->pull(mEvents[record]);
}

void OnlineCalculation::samplingStopped(std::int32_t record) {
    // This last pull must come before the reset, which would lose events not yet taken.
    if (mRun && record == mRunRecord)
        mFinished[record] = mRun->pull(mEvents[record]);
    mRun.reset();
    mRunRecord = -1;
}

} // namespace Vantrel
