#include "host/frontend/Overlap.h"

#include "host/engine/RWaveDetector.h"
#include "host/recording/LargePages.h"
#include "host/recording/ParallelRows.h"
#include "host/recording/Workers.h"

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#if __has_include(<valgrind/valgrind.h>)
#include <valgrind/valgrind.h>
#endif

namespace Vantrel {

bool endsAtOnce() {
#if !defined(NDEBUG) || defined(__SANITIZE_ADDRESS__)
    return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return false;
#endif
#endif
#ifdef RUNNING_ON_VALGRIND
    if (RUNNING_ON_VALGRIND)
        return false;
#endif
    return true;
}

void enlargeOutputPipe() {
#if defined(F_SETPIPE_SZ)
    struct stat info {};
    if (fstat(STDOUT_FILENO, &info) == 0 && S_ISFIFO(info.st_mode))
        fcntl(STDOUT_FILENO, F_SETPIPE_SZ, 1 << 20);
#endif
}

std::pair<Recording, MadeAnalyzer> readWhileMaking(const std::function<Recording()>& read,
                                                   const AnalyzerFactory& make, bool runEndsAtOnce,
                                                   std::uintmax_t recordingBytes) {
    const bool keepsFreedMemory = runEndsAtOnce && keepFreedMemory();
    std::future<Recording> reading = std::async(std::launch::async, read);
    // The workers that read the rows of a large recording start now, before the module is loaded: a
    // thread started while the loader maps and relocates the library waits for it, milliseconds on a
    // virtual machine. A smaller one is read before the module is loaded, and its reading starts them
    // beside this thread's work.
    constexpr std::uintmax_t kLongReading = std::uintmax_t{8} << 20; // bytes, five minutes of a mouse
    if (recordingBytes >= kLongReading)
        sharedWorkers();
    MadeAnalyzer made;
    try {
        made.analyzer = make();
    } catch (...) {
        made.failure = std::current_exception();
    }
    // The heap the analysis grows into on this thread (about 5 MiB for half an hour of a mouse's
    // loops, a 51 MB file; an eighth of the file, up to 6 MiB), then the large pages of the module's
    // loop events (about 4 MiB, a sixteenth of the file at most: more events take fresh pages after
    // them; pages faulted in and left unused would be memory held at the run's peak; fewer events
    // than a large page holds take the heap), instead of the analysis faulting them in later; where
    // the host took back the memory, each large page costs milliseconds. A sixteenth of the file (up
    // to 6 MiB) of that heap is faulted in while the reading goes on, the rest once it is read, on a
    // thread beside the analysis: beside the reading's rooms (a large page) and columns, all of it
    // would take the run's peak there at ten minutes, beyond the analysis's own. The heap beyond that (the
    // summary's and the relations' copies of every loop: about 40 MiB for two hours, a 205 MB file) is
    // advised as large pages where it is many of them (kLargeHeapFrom), a fault each instead of 512. R waves
    // found in an ECG take two buffers of its samples (16 MiB for half an hour at 1 kHz), given back before
    // the results take them over. A shorter recording takes less of each: what is faulted in and never used
    // is memory the run holds for nothing, and more of it the longer the reading takes (on one processor, all
    // of it).
    constexpr std::size_t kAnalysisHeap = std::size_t{6} << 20;
    const auto share = [recordingBytes](std::size_t most, std::uintmax_t bytesPerByte) {
        return recordingBytes == 0
                   ? most
                   : static_cast<std::size_t>(std::min<std::uintmax_t>(most, recordingBytes / bytesPerByte));
    };
    if (keepsFreedMemory) {
        constexpr std::size_t kResultPages = std::size_t{16} << 20;
        constexpr std::size_t kMostHeapAdvised = std::size_t{1} << 30;
        const auto stillReading = [&reading] {
            return reading.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
        };
        if (const std::size_t heap = share(kAnalysisHeap, 16); heap > 0)
            faultInHeap(heap, share(kMostHeapAdvised, 4), stillReading);
        if (const std::size_t pages = share(kResultPages, 16); pages >= kLargePage)
            faultInLargePages(pages, stillReading);
    }
    Recording recording = reading.get();
    releaseReadingRooms();
    trimKeptLargePages();
    // From about an hour of a mouse on, the reading faulted in all of it: nothing is left to fault in.
    if (keepsFreedMemory && share(kAnalysisHeap, 8) > share(kAnalysisHeap, 16))
        faultInHeapBeside(share(kAnalysisHeap, 8));
    return {std::move(recording), std::move(made)};
}

void releaseSamples(Recording& recording, std::size_t channel) {
    recording.releaseSamples(channel);
    trimKeptLargePages(0);
}

// The check of the samples' limits of the channels asked for, made once by whichever thread comes to
// it first; one that failed is made again by the next, which so fails too.
class BesideAnalysis::LimitsCheck {
public:
    LimitsCheck(const Recording& recording, const AnalysisChannels& channels)
        : mRecording(recording), mChannels(channels) {}

    const MissingSamples& run() {
        std::call_once(mOnce, [this] { mMissing = checkAnalysisLimits(mRecording, mChannels); });
        return mMissing;
    }
    // run() on a thread that leaves the failure to the next.
    void tryRun() {
        try {
            run();
        } catch (const std::exception&) {
        }
    }

private:
    const Recording& mRecording;
    AnalysisChannels mChannels;
    std::once_flag mOnce;
    MissingSamples mMissing;
};

namespace {

// Whether every record's sample rate fits the analysis.
bool ratesFit(const Recording& recording) {
    for (std::int32_t r = 0; r < recording.recordCount(); ++r)
        if (!rateFitsAnalysis(recording.record(r).sampleRate()))
            return false;
    return true;
}

} // namespace

BesideAnalysis::BesideAnalysis(const Recording& recording, const AnalysisRequest& request) {
    // The limits are checked at rates the analysis takes, while the module opens its document and its
    // Settings dialog; the beats are found while it analyses. One thread does both, in turn.
    if (request.channels && !request.settings && ratesFit(recording))
        mLimits = std::make_unique<LimitsCheck>(recording, *request.channels);
    if (request.channels && !request.settings && !request.selection) {
        mEarlyChannel = request.channels->pressure;
        // Where the analysis finds R waves, the beats wait for the search to end (or for the run to
        // ask for them): the search takes every processor, and a thread beside it slows it more than
        // its own work takes.
        const bool afterSearch = request.channels->ecg.has_value();
        const std::size_t seen = RWaveSearches::finished();
        mEarlyBeats = std::async(std::launch::async, [this, &recording, limits = mLimits.get(),
                                                      channel = *mEarlyChannel, afterSearch, seen] {
            if (limits != nullptr)
                limits->tryRun();
            if (afterSearch)
                RWaveSearches::awaitAfter(seen, [this] { return mAnalysed.load(); });
            return findPressureBeats(recording, channel, std::nullopt);
        });
    }
}

BesideAnalysis::~BesideAnalysis() {
    finish();
}

AnalysisRequest BesideAnalysis::hooked(const AnalysisRequest& request) {
    AnalysisRequest withCheck = request;
    if (mLimits != nullptr)
        withCheck.beforeAnalysis = [limits = mLimits.get()] { limits->run(); };
    return withCheck;
}

const MissingSamples& BesideAnalysis::limits() {
    return mLimits->run();
}

void BesideAnalysis::analysed() {
    mAnalysed = true;
    RWaveSearches::wake();
}

PressureBeats BesideAnalysis::beats(const Recording& recording, const AnalysisOutcome& outcome) {
    analysed();
    if (mEarlyChannel && outcome.channels.pressure == *mEarlyChannel && !outcome.region)
        return mEarlyBeats.get();
    return findPressureBeats(recording, outcome.channels.pressure, outcome.region);
}

void BesideAnalysis::finish() {
    analysed();
    if (mEarlyBeats.valid())
        mEarlyBeats.wait();
}

} // namespace Vantrel
