#pragma once

#include "host/recording/Recording.h"
#include "host/recording/RecordingObserver.h"
#include "platform/vantrel/IOnlineDataSink.h"
#include "platform/win32/com_ptr.h"

#include <algorithm>
#include <vector>

namespace Vantrel {

/// The online-data sinks of a host object, each held with a reference while added, and told of what
/// a recording samples, in the order they were added:
///   sampling starts  -> OnStartSampling(record), OnNewRecord(record, tick period, zeros, 1)
///   a block arrives  -> OnNewData(samples per channel in the block)
///   sampling stops   -> OnRecordEnd(record, 0), OnStopSampling(0)
/// The owner passes its recording's notices on. A sink may remove itself (or others) while it is
/// told; one removed is not told.
class OnlineSinks : public RecordingObserver {
public:
    explicit OnlineSinks(const Recording& recording) : mRecording(recording) {}

    HRESULT add(IOnlineDataSink* sink) {
        if (!sink)
            return E_POINTER;
        mSinks.emplace_back(sink);
        return S_OK;
    }
    /// S_FALSE for a sink that was not added.
    HRESULT remove(IOnlineDataSink* sink) {
        const auto it =
            std::find_if(mSinks.begin(), mSinks.end(), [sink](const auto& s) { return s.Get() == sink; });
        if (it == mSinks.end())
            return S_FALSE;
        mSinks.erase(it);
        return S_OK;
    }
    /// Moves the other's sinks, in their order, behind these.
    void takeFrom(OnlineSinks& other) {
        mSinks.insert(mSinks.end(), other.mSinks.begin(), other.mSinks.end());
        other.mSinks.clear();
    }
    std::size_t size() const { return mSinks.size(); }

    void recordStarted(std::int32_t record) override {
        const double period = mRecording.record(record).tickPeriod();
        const LONG info[7] = {};
        tell([&](IOnlineDataSink* s) {
            s->OnStartSampling(record);
            s->OnNewRecord(record, period, info, 1);
        });
    }
    void samplesAppended(std::int32_t, Tick, Tick count) override {
        tell([&](IOnlineDataSink* s) { s->OnNewData(count); });
    }
    void samplingStopped(std::int32_t record) override {
        tell([&](IOnlineDataSink* s) {
            s->OnRecordEnd(record, 0);
            s->OnStopSampling(0);
        });
    }

private:
    template <class Call> void tell(Call call) {
        const std::vector<ComPtr<IOnlineDataSink>> sinks = mSinks;
        for (const auto& sink : sinks)
            if (std::any_of(mSinks.begin(), mSinks.end(),
                            [&](const auto& s) { return s.Get() == sink.Get(); }))
                call(sink.Get());
    }

    const Recording& mRecording;
    std::vector<ComPtr<IOnlineDataSink>> mSinks;
};

} // namespace Vantrel
