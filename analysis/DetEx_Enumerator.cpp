#include "analysis/DetEx_Enumerator.h"

#include <algorithm>
#include <cstring>

#include "analysis/LoopComputation.h"
#include "core/ModuleWorkers.h"

namespace Tarvik {

std::unique_ptr<EEH3::FloatExWrapper> SampleSource(IUnknown* source) {
    const auto channel = QueryInterfacePtr<ISampleChannel>(source, IID_ISampleChannel);
    return channel ? std::make_unique<EEH3::FloatExWrapper>(channel.Get()) : nullptr;
}

bool DetEx_EventDetectorParams::BuildSources(IUnknown* const* host, std::int32_t count) {
    if (count < 3)
        return false;
    return AddSource(SampleSource(host[0])) && AddSource(SampleSource(host[1])) &&
           AddSource(EEH3::EventWrapper::Create(host[2], sizeof(OvoEventBase)));
}

namespace {

using State = DetEx_DetectorState;
using Params = DetEx_EventDetectorParams;

void CopyPoint(TarvikEvent& to, const OvoEventBase& point) {
    to.tick = point.tick;
    to.fraction = point.fraction;
    to.value = point.value;
}

// Phase 2: the closing point and every sample of the cycle. True when they are buffered (phase
// 3); false with the state saying what it waits for.
bool FetchCycle(State& state, Params& params) {
    EEH3::EventWrapper& points = params.EndDiastolicPoints();
    if (!points.HasCurrent()) {
        if (points.InputEnded())
            state.phase = 4;
        state.resumeTick = state.current.tick;
        return false;
    }
    state.next = points.Current();
    const std::int32_t start = state.current.tick;
    if (state.endLimit >= 0 && start >= state.endLimit) {
        state.resumeTick = state.endLimit;
        return false;
    }
    state.resumeTick = start;
    EEH3::FloatExWrapper& pressure = params.Pressure();
    EEH3::FloatExWrapper& volume = params.Volume();
    state.pressurePosition = pressure.Position();
    // The cursors stay where a cycle ends, where the next one starts: no block is read twice.
    pressure.Seek(start);
    volume.Seek(start);
    // A closing point at or before the opening one (points out of order) leaves the cycle empty.
    const auto n = static_cast<std::size_t>(std::max<std::int64_t>(std::int64_t{state.next.tick} - start, 0));
    // Both cursors stand at the start, or past it at the end tick.
    const auto count = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        std::int64_t{state.next.tick} - pressure.Position(), 0, static_cast<std::int64_t>(n)));
    // Samples the host keeps side by side are taken where they lie.
    const float* pressureKept =
        count > 0 && static_cast<std::size_t>(count) == n ? pressure.ReadInPlace(count) : nullptr;
    const float* volumeKept = pressureKept != nullptr ? volume.ReadInPlace(count) : nullptr;
    if (volumeKept != nullptr) {
        state.pressureSamples = {pressureKept, n};
        state.volumeSamples = {volumeKept, n};
        state.phase = 3;
        return true;
    }
    state.pressure.resize(n);
    state.volume.resize(n);
    std::int32_t pressureRead = count;
    if (pressureKept != nullptr)
        std::copy_n(pressureKept, count, state.pressure.begin());
    else
        pressureRead = pressure.Read(state.pressure.data(), count);
    const std::int32_t volumeRead = volume.Read(state.volume.data(), count);
    if (pressureRead < count || volumeRead < count) {
        state.resultCode = pressureRead > volumeRead ? 1 : 0; // what it waits for
        return false;
    }
    std::fill(state.pressure.begin() + count, state.pressure.end(), 0.0f);
    std::fill(state.volume.begin() + count, state.volume.end(), 0.0f);
    state.pressureSamples = state.pressure;
    state.volumeSamples = state.volume;
    state.phase = 3;
    return true;
}

// The values of a pending loop, into its event.
void ComputeLoop(Params::PendingLoop& loop, double tickPeriod, LoopComputation::Workspace& work) {
    LoopComputation::Compute(loop.event, loop.pressureSamples, loop.volumeSamples, loop.nextPosition,
                             tickPeriod, work);
    loop.event.value = loop.event.ped;
    loop.computed = true;
}

// Loops handed to the workers at once while the steps go on, and those a part of them computes.
constexpr std::size_t kLaunchLoops = 128;
constexpr std::size_t kPartLoops = 4;

// Hands the pending loops not handed yet to the module's workers, which compute them while the steps
// go on; the job before is joined first.
void LaunchPending(Params& params) {
    Ovo::Workers* const workers = Ovo::ModuleWorkers();
    if (workers == nullptr)
        return;
    params.job.Join();
    const std::size_t from = params.launched, loops = params.pendingCount - from;
    const std::size_t parts = std::clamp<std::size_t>(loops / kPartLoops, 1, workers->Threads());
    if (params.partWork.size() < parts)
        params.partWork.resize(parts);
    params.launched = params.pendingCount;
    workers->Launch(parts, [&params, from, loops, parts](std::size_t p) {
        for (std::size_t k = from + loops * p / parts; k < from + loops * (p + 1) / parts; ++k)
            if (!params.pending[k].computed)
                ComputeLoop(params.pending[k], params.tickPeriod, params.partWork[p]);
    });
    params.job.Launched(workers);
}

// Phase 3: the loop event of the buffered cycle.
void EmitLoop(State& state, Params& params, TarvikEvent& out) {
    const double position = state.current.GetPosition();
    out.SetPosition(position);
    out.loopStartTick = state.current.tick;
    if (params.deferLoops && !state.pressureSamples.empty()) {
        if (params.pendingCount == params.pending.size()) {
            params.job.Join();
            params.pending.emplace_back();
        }
        Params::PendingLoop& loop = params.pending[params.pendingCount++];
        std::memcpy(static_cast<void*>(&loop.event), static_cast<const void*>(&out), sizeof out);
        loop.nextPosition = state.next.GetPosition();
        loop.done = loop.computed = false;
        if (state.pressureSamples.data() == state.pressure.data()) {
            // The samples go with the loop; the state's buffers are refilled for the next cycle.
            std::swap(loop.pressure, state.pressure);
            std::swap(loop.volume, state.volume);
            loop.pressureSamples = loop.pressure;
            loop.volumeSamples = loop.volume;
        } else {
            loop.pressureSamples = state.pressureSamples;
            loop.volumeSamples = state.volumeSamples;
        }
        if (params.pendingCount - params.launched >= kLaunchLoops)
            LaunchPending(params);
    } else {
        LoopComputation::Compute(out, state.pressureSamples, state.volumeSamples, state.next.GetPosition(),
                                 params.tickPeriod, params.loopWork);
        out.value = out.ped;
    }
    state.pressureSamples = {};
    state.volumeSamples = {};
    state.phase = 1;
    state.resumeTick = out.tick + 1;
    const bool beforeRange =
        params.currentRecord == params.limitStart.record && state.current.tick < params.limitStart.tick;
    if (!beforeRange)
        state.lastEmittedPosition = position;
    state.lastEmittedStart = state.current.tick;
    state.current = state.next;
}

// Phase 4: the trailing event at the record's last end-diastolic point.
bool EmitTrailing(State& state, TarvikEvent& out) {
    out = TarvikEvent{};
    CopyPoint(out, state.lastEmittedPosition != -1.0 ? state.next : state.current);
    if (state.endLimit >= 0 && out.tick >= state.endLimit) {
        state.resumeTick = state.endLimit;
        return false;
    }
    out.state = TarvikEvent::LastInBlock;
    out.loopStartTick = out.tick;
    state.phase = 5;
    state.resumeTick = INT32_MAX;
    return true;
}

} // namespace

// Room for the loops of a Next at once (the buffers a host reads in, at most a few hundred events) spares
// the copies of the loops waiting and the fresh pages of each size they would grow through.
void DetEx_Enumerator::Defer(Params& params, std::uint32_t events) {
    constexpr std::uint32_t kMostRoom = 1024;
    params.deferLoops = events > 0 && Ovo::ModuleWorkers() != nullptr;
    if (params.deferLoops && params.pending.capacity() < std::min(events, kMostRoom)) {
        params.job.Join();
        params.pending.reserve(std::min(events, kMostRoom));
    }
}

// Matches the buffer's loop events to the pending loops by position (both in emission order; a
// pending loop whose event was passed over matches none), computes those not handed to the workers
// yet, on the workers too when there are several, and writes each into its event. After a Next the
// pending loops are done with.
void DetEx_Enumerator::Complete(Params& params, unsigned char* events, std::uint32_t count) {
    constexpr std::size_t kFewLoops = 8; // fewer take less time than waking the workers
    if (params.pendingCount == 0)
        return;
    params.job.Join();
    params.ready.clear();
    params.uncomputed.clear();
    std::size_t from = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        unsigned char* slot = events + std::size_t{i} * sizeof(TarvikEvent);
        const auto head = ReadEventRecord<TarvikEvent>(slot);
        if (head.state == TarvikEvent::LastInBlock)
            continue;
        for (std::size_t k = from; k < params.pendingCount; ++k) {
            Params::PendingLoop& loop = params.pending[k];
            if (!loop.done && loop.event.tick == head.tick && loop.event.fraction == head.fraction) {
                loop.done = true;
                params.ready.emplace_back(slot, &loop);
                if (!loop.computed)
                    params.uncomputed.push_back(&loop);
                from = k + 1;
                break;
            }
        }
    }
    const std::size_t loops = params.uncomputed.size();
    Ovo::Workers* const workers = loops >= kFewLoops ? Ovo::ModuleWorkers() : nullptr;
    if (workers == nullptr) {
        for (Params::PendingLoop* loop : params.uncomputed)
            ComputeLoop(*loop, params.tickPeriod, params.loopWork);
    } else {
        const std::size_t parts = std::clamp<std::size_t>(loops / kPartLoops, 1, 2 * workers->Threads());
        if (params.partWork.size() < parts)
            params.partWork.resize(parts);
        workers->Run(parts, [&](std::size_t p) {
            for (std::size_t k = loops * p / parts; k < loops * (p + 1) / parts; ++k)
                ComputeLoop(*params.uncomputed[k], params.tickPeriod, params.partWork[p]);
        });
    }
    for (const auto& [slot, loop] : params.ready)
        std::memcpy(slot, static_cast<const void*>(&loop->event), sizeof loop->event);
    if (!params.deferLoops)
        params.pendingCount = params.launched = 0;
}

bool DetEx_Enumerator::Step(State& state, Params& params, TarvikEvent& out) {
    if (state.finished || state.phase == 5) {
        state.resumeTick = INT32_MAX;
        return false;
    }
    if (state.phase < 2) {
        state.resultCode = 2;
        EEH3::EventWrapper& points = params.EndDiastolicPoints();
        if (!points.HasCurrent()) {
            state.resumeTick = points.Position(); // INT32_MAX once they have ended
            return false;
        }
        state.current = points.Current();
        state.phase = 2;
        points.Advance();
    }
    if (state.phase == 2 && !FetchCycle(state, params) && state.phase != 4)
        return false;
    if (state.phase == 4)
        return EmitTrailing(state, out);
    EmitLoop(state, params, out);
    return true;
}

} // namespace Tarvik
