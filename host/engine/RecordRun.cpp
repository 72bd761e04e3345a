#include "host/engine/RecordRun.h"

#include "host/engine/CalcClassCatalog.h"
#include "host/engine/ChannelEventSeries.h"
#include "host/engine/EventStream.h"
#include "host/engine/FormulaError.h"
#include "host/engine/HresultText.h"
#include "host/engine/PeakSeries.h"
#include "host/engine/RWaveDetector.h"
#include "host/engine/RecordEventStream.h"
#include "host/engine/SampleCursor.h"
#include "host/framework/Text.h"
#include "host/recording/LargePages.h"

#include <algorithm>
#include <climits>
#include <memory>

namespace Vantrel {
namespace {

/// Events one Next asks for: enough that a calculation computing the events of one Next together
/// (the loop analyser, on several threads) has work for all of them.
constexpr ULONG batch = 512;
/// Events the first Next asks for: few, so that how far they reach tells the room a record's events
/// take before many are written into room that is not.
constexpr ULONG firstBatch = 64;

} // namespace

RecordRun::RecordRun(const Recording& recording, const CalcTerm& root, IUnknown* host, std::int32_t record,
                     bool online)
    : mRecording(recording), mRoot(root), mHost(host), mRecord(record), mOnline(online) {
    try {
        ComPtr<IUnknown> top = build(root);
        mStream = top.Query<IEnumEventEx>(IID_IEnumEventEx);
        if (!mStream || FAILED(mStream->GetEventSize(&mEventSize)) || mEventSize == 0)
            fail("'" + root.name + "' gives no event stream");
        if (computesRoot() && FAILED(mEnumerators.back()->Seek(0)))
            fail("'" + root.name + "' cannot seek to the record start");
    } catch (...) {
        clear();
        throw;
    }
}

RecordRun::~RecordRun() {
    clear();
}

void RecordRun::clear() {
    mStream.Reset();
    for (auto it = mEnumerators.rbegin(); it != mEnumerators.rend(); ++it)
        (*it)->Clear();
    mEnumerators.clear();
}

void RecordRun::fail(const std::string& message) const {
    throw FormulaError(mRoot.position, message);
}

bool RecordRun::computesRoot() const {
    return mRoot.kind == CalcTerm::Kind::Module && !mEnumerators.empty();
}

ComPtr<IUnknown> RecordRun::build(const CalcTerm& term) {
    if (term.kept && SampleExpression::recordComplete(mRecording, mRecord))
        if (RecordEventStream::Events events = term.kept(mRecord))
            return ComPtr<IUnknown>::Adopt(static_cast<IEnumEventEx*>(
                new RecordEventStream(std::move(events), term.eventSize, 0, INT_MAX)));
    switch (term.kind) {
    case CalcTerm::Kind::Samples:
        return ComPtr<IUnknown>::Adopt(new SampleCursor(mRecording, term.signal, mRecord));
    case CalcTerm::Kind::Peaks:
        return ComPtr<IUnknown>::Adopt(new EventStream(std::make_shared<PeakSeries>(
            mRecording, term.signal, mRecord, term.minHeight, term.minPeriodSeconds)));
    case CalcTerm::Kind::RWaves:
        return ComPtr<IUnknown>::Adopt(new EventStream(
            std::make_shared<RWaveSeries>(mRecording, term.signal, term.pressure, term.rWaves, mRecord)));
    case CalcTerm::Kind::ChannelEvents:
        return ComPtr<IUnknown>::Adopt(
            new EventStream(std::make_shared<ChannelEventSeries>(mRecording, term.channel, mRecord)));
    default:
        return startModule(term);
    }
}

ComPtr<IUnknown> RecordRun::startModule(const CalcTerm& term) {
    std::vector<ComPtr<IUnknown>> owned;
    std::vector<IUnknown*> sources;
    for (const CalcTerm& source : term.sources) {
        owned.push_back(build(source));
        sources.push_back(owned.back().Get());
    }
    ComPtr<ICalcEnum> calc;
    HRESULT hr = term.calcClass->CreateEnumerator(mHost, calc.Put());
    if (FAILED(hr) || !calc)
        throw FormulaError(term.position,
                           "'" + term.name + "' could not be created (" + hresultText(hr) + ")");
    DWORD flags = 0;
    ComPtr<IAutoOvoString> arguments = ComPtr<IAutoOvoString>::Adopt(MakeString(term.arguments));
    hr = calc->SetArgs(arguments.Get(), &flags);
    if (FAILED(hr))
        throw FormulaError(term.position,
                           "'" + term.name + "' refused its arguments (" + hresultText(hr) + ")");
    const double tickPeriod = mRecording.record(mRecord).tickPeriod();
    hr = calc->Start(mRecord, static_cast<LONG>(sources.size()), sources.data(), tickPeriod, 0, nullptr,
                     mOnline ? kCalcStartOnline : 0);
    mEnumerators.push_back(calc);
    if (FAILED(hr))
        throw FormulaError(term.position,
                           "'" + term.name + "' refused its sources (" + hresultText(hr) + ")");
    if (term.catalog)
        term.catalog->started(term.calcClass.Get());
    return calc.Query<IUnknown>(IID_IUnknown);
}

HRESULT RecordRun::seek(LONG tick) {
    mFinished = false;
    if (computesRoot())
        return mEnumerators.back()->Seek(tick);
    mStream->Find(FALSE, tick, tick, INT_MAX, 0, nullptr);
    return S_OK;
}

double RecordRun::expectedBytes(std::size_t used, LONG reached) const {
    // A complete record's events lie over its ticks about as those before reached do.
    const Tick ticks = mRecording.record(mRecord).tickCount();
    if (reached <= 0 || reached >= ticks || !SampleExpression::recordComplete(mRecording, mRecord))
        return 0.0;
    return static_cast<double>(used) / reached * static_cast<double>(ticks);
}

std::size_t RecordRun::roomFor(const EventBytes& events, std::size_t batchBytes, LONG reached) const {
    const std::size_t used = events.size();
    const std::size_t doubled = std::max(2 * events.capacity(), used + batchBytes);
    // Room for a quarter more than the events before reached promise spares the copies into the
    // sizes in between, the page faults of their new pages and the pages of the room left behind,
    // which a process that keeps its freed memory holds. Room never written takes no memory; at most
    // 64 times what there is, or the bytes of a channel's samples of the record (a promise of the
    // first events read from a record's first ticks may be wildly high).
    const double expected = expectedBytes(used, reached);
    if (expected <= 0.0)
        return doubled;
    const double promised = 1.25 * expected;
    const double most = std::max(64.0 * static_cast<double>(used + batchBytes),
                                 static_cast<double>(mRecording.record(mRecord).tickCount()) *
                                     static_cast<double>(sizeof(float)));
    // Room of a large page or more takes large pages of its own (BulkAllocator); less is not rounded up
    // to one: its first touch would fault in all of it however few events it holds, and records
    // computed side by side on the workers would zero whole large pages at once.
    return std::max(doubled, static_cast<std::size_t>(std::min(promised, most)));
}

std::size_t RecordRun::roomForEvents(std::size_t count, std::size_t eventSize) {
    return (count + batch) * eventSize; // each Next has room for a whole batch
}

bool RecordRun::pull(EventBytes& events) {
    // The stream writes each batch straight behind the events already there (in room not zeroed
    // first); the room grows at least geometrically, so a record's events are moved a bounded number
    // of times. Their large pages are faulted in by the stream's writes, one fault each: a thread
    // faulting them in ahead would cost more to start than it spares, and would hold up this one
    // where both fault.
    LONG last = -1;
    int stalls = 0;
    while (!mFinished) {
        const std::size_t used = events.size();
        const ULONG asked = used == 0 ? firstBatch : batch;
        const std::size_t batchBytes = static_cast<std::size_t>(asked) * mEventSize;
        if (events.capacity() - used < batchBytes) {
            events.reserve(roomFor(events, batchBytes, last));
            // Past the large page holding the expected end, small pages: the few events beyond the
            // expectation, if any, take a few of those instead of a fresh large one.
            const auto expected = static_cast<std::size_t>(
                std::min(expectedBytes(used, last), static_cast<double>(events.capacity())));
            if (expected > used)
                adviseSmallPages(events.data() + expected, events.capacity() - expected);
        }
        events.resize(used + batchBytes);
        ULONG count = 0;
        LONG position = 0;
        HRESULT hr =
            mStream->Next(static_cast<ULONG>(batchBytes), INT_MAX, events.data() + used, &count, &position);
        if (FAILED(hr) || count > asked) {
            events.resize(used);
            fail("'" + mRoot.name + "' failed to deliver its events (" + hresultText(hr) + ")");
        }
        events.resize(used + static_cast<std::size_t>(count) * mEventSize);
        mFinished = hr == S_FALSE;
        if (mFinished || count > 0) {
            stalls = 0;
        } else if (!SampleExpression::recordComplete(mRecording, mRecord)) {
            return false; // wait for more data
        } else if (position == last && ++stalls > 2) {
            fail("'" + mRoot.name + "' stopped at tick " + std::to_string(position) +
                 " of a complete record");
        }
        last = position;
    }
    return true;
}

} // namespace Vantrel
