#pragma once
// What `vantrel analyze` runs beside its steps, and why. A run reads the recording, makes the
// request, analyses, judges the loops and writes the results, in that order; beside them:
//   - the recording is read on a thread of its own while the run's own thread makes the analyzer:
//     loading the module's library and registering its classes takes about as long as reading a
//     recording of minutes; for a larger one, that thread first starts the workers that read its
//     rows, before the library is loaded (a thread started while the loader maps it waits for it)
//     (readWhileMaking); once it is read, the reading threads' rooms are given back for the analysis
//     to grow into (releaseReadingRooms), and the large pages kept beyond those faulted in ahead to
//     the system (trimKeptLargePages);
//   - a process that ends at once (endsAtOnce) faults in, while the recording is still being read,
//     the heap and the large pages the analysis and its results grow into, and the rest of that heap
//     once it is read, on a thread beside the analysis: where the system is virtualised, each fresh
//     page costs far more once the analysis is waiting for it;
//   - where the channels and the stretch are known before the analysis (channels chosen, no kept
//     settings, no selection), the samples' limits of those channels are checked and the pressure's
//     own beats found on one more thread while the module opens its document and analyses, after
//     the R waves are found where it finds them (BesideAnalysis);
//   - the volume's samples, where nothing reads them after the analysis, are given back once it has
//     read them, before its loops are read into the table (releaseSamples);
//   - a process that ends at once leaves the run's recording and results to the system (Leftovers),
//     which takes them back in one go instead of freeing them piece by piece.

#include "host/session/AnalysisLimits.h"
#include "host/session/LoopAnalyzer.h"
#include "host/session/PressureBeats.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace Vantrel {

/// Makes the analyzer an analyze command uses, once it needs one.
using AnalyzerFactory = std::function<std::unique_ptr<LoopAnalyzer>()>;

/// Whether the process ends as soon as a run has written its results, leaving its memory to the
/// system: in a release build not run under a leak checker (the sanitizers', valgrind's).
bool endsAtOnce();

/// Standard output that is a pipe holds as much as Linux lets a process give it (1 MiB unless
/// raised), so that a table of many loops goes to the reader in a few writes instead of waiting for
/// the reader after every 64 KiB. Where the pipe cannot grow, it stays as it is.
void enlargeOutputPipe();

/// What a finished run no longer needs (the recording, the results and their text), left to the
/// process: one that ends at once with std::_Exit lets the system reclaim it in one go instead of
/// freeing it piece by piece. Freed with the leftovers otherwise.
class Leftovers {
public:
    template <class T> void keep(T&& value) {
        mKept.push_back(std::make_shared<std::decay_t<T>>(std::forward<T>(value)));
    }
    bool empty() const { return mKept.empty(); }

private:
    std::vector<std::shared_ptr<void>> mKept;
};

/// The analyzer a run made, or what making it threw.
struct MadeAnalyzer {
    std::unique_ptr<LoopAnalyzer> analyzer;
    std::exception_ptr failure;
};

/// Reads the recording with read on a thread of its own while this thread makes the analyzer, having
/// started the process's workers first where the file of recordingBytes is large; a run whose process
/// ends at once then keeps the memory it frees (keepFreedMemory) and faults in its heap and large
/// pages while the reading goes on, and more of the heap beside the analysis once it is read, as much
/// as a recording file of recordingBytes takes (0: unknown, as much as half an hour of a mouse takes). What
/// read throws is thrown; what make throws is kept in the analyzer made, to count only once the recording is
/// read.
std::pair<Recording, MadeAnalyzer> readWhileMaking(const std::function<Recording()>& read,
                                                   const AnalyzerFactory& make, bool runEndsAtOnce,
                                                   std::uintmax_t recordingBytes = 0);

/// Gives back the memory of a channel's samples that nothing reads any more (Recording::releaseSamples),
/// and every large page kept (trimKeptLargePages): kept, the samples' pages and those faulted in ahead
/// that the analysis's loop events left would be memory the rest of the run holds beyond what its
/// results take of them; the results take fresh pages instead.
void releaseSamples(Recording& recording, std::size_t channel);

/// The check of the samples' limits and the pressure's beat search, on a thread of their own while
/// the module analyses, where the request fixes the channels and the stretch before the analysis.
class BesideAnalysis {
public:
    /// Starts what the request allows; the recording must outlive this.
    BesideAnalysis(const Recording& recording, const AnalysisRequest& request);
    ~BesideAnalysis();
    BesideAnalysis(const BesideAnalysis&) = delete;
    BesideAnalysis& operator=(const BesideAnalysis&) = delete;

    /// Whether the limits of the request's channels are checked here.
    bool checksLimits() const { return mLimits != nullptr; }
    /// The request with a hook that waits for the limits' check as the Settings dialog is about to
    /// be accepted (a failure there cancels the dialog); the request itself where nothing is checked.
    AnalysisRequest hooked(const AnalysisRequest& request);
    /// What the limits' check found, waited for or checked on this thread when the other has not come
    /// to it yet; throws what the check threw. Only while checksLimits().
    const MissingSamples& limits();
    /// The pressure's beats of the channel and the stretch the outcome analysed: those found meanwhile
    /// where they are the same, else found now; none for an analysis by the ECG.
    PressureBeats beats(const Recording& recording, const AnalysisOutcome& outcome);
    /// Waits for the other thread (it reads the recording); it no longer waits for the R waves.
    void finish();

private:
    class LimitsCheck;
    // Lets the beats' search go on: the analysis is over.
    void analysed();

    std::unique_ptr<LimitsCheck> mLimits;
    std::atomic<bool> mAnalysed = false;
    std::optional<std::size_t> mEarlyChannel;
    std::future<PressureBeats> mEarlyBeats;
};

} // namespace Vantrel
