#pragma once
// Parameters of the loop analyser "TarvikAnalyzer": the processing range and
// three sources, [0] the pressure channel, [1] the volume channel (both
// sampled on the same ticks), [2] the end-diastolic point events that cut the
// record into cycles (read through their OvoEventBase head).

#include "analysis/EEH3EventWrapper.h"
#include "analysis/EEH3FloatExWrapper.h"
#include "analysis/EEH3ParamsBase.h"
#include "analysis/LoopComputation.h"
#include "core/ModuleWorkers.h"

#include <span>
#include <utility>
#include <vector>

namespace Tarvik {

class DetEx_EventDetectorParams : public EEH3::ParamsBase {
public:
    bool BuildSources(IUnknown* const* sources, std::int32_t count) override;

    EEH3::FloatExWrapper& Pressure() const { return static_cast<EEH3::FloatExWrapper&>(*sources[0]); }
    EEH3::FloatExWrapper& Volume() const { return static_cast<EEH3::FloatExWrapper&>(*sources[1]); }
    EEH3::EventWrapper& EndDiastolicPoints() const { return static_cast<EEH3::EventWrapper&>(*sources[2]); }

    // The loop computation's scratch, reused from cycle to cycle.
    LoopComputation::Workspace loopWork;

    // A loop emitted while deferring: its event as emitted, its samples and closing point. Its values
    // are computed into that event, on the workers while the steps go on, and Complete copies it to
    // where Next wrote the event.
    struct PendingLoop {
        TarvikEvent event;
        std::vector<float> pressure;
        std::vector<float> volume;
        // Its samples: where the host keeps them, or the vectors above.
        std::span<const float> pressureSamples;
        std::span<const float> volumeSamples;
        double nextPosition = 0.0;
        bool done = false;     // its event was matched
        bool computed = false; // its values are in its event
    };
    // The job the pending loops before `launched` were handed to, joined when the params go.
    class LaunchedJob {
    public:
        LaunchedJob() = default;
        LaunchedJob(const LaunchedJob&) {}
        LaunchedJob& operator=(const LaunchedJob&) = delete;
        ~LaunchedJob() { Join(); }
        void Launched(Ovo::Workers* on) { mOn = on; }
        void Join() {
            if (Ovo::Workers* const on = std::exchange(mOn, nullptr))
                on->Join();
        }

    private:
        Ovo::Workers* mOn = nullptr;
    };
    bool deferLoops = false;
    // The first pendingCount are waiting, in the order emitted; the rest keep their memory. Those
    // before `launched` were handed to the workers; the vector grows only with no job on them.
    std::vector<PendingLoop> pending;
    std::size_t pendingCount = 0;
    std::size_t launched = 0;
    LaunchedJob job;
    std::vector<std::pair<unsigned char*, PendingLoop*>> ready; // Complete's scratch
    std::vector<PendingLoop*> uncomputed;                       // the same
    std::vector<LoopComputation::Workspace> partWork;           // one per part of a shared job
};

// A cursor over host source (answering ISampleChannel); null when it answers none.
std::unique_ptr<EEH3::FloatExWrapper> SampleSource(IUnknown* source);

} // namespace Tarvik
