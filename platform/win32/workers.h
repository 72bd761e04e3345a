#pragma once
// Threads that help the calling thread with one job at a time, and the set of them a process or a
// loaded module keeps, sized by the processors it may run on.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace win32 {

// The threads this process may run at once, as its CPU affinity allows, at most `most`.
std::size_t UsableThreads(std::size_t most);

// A job is cut into parts that whoever is free takes next, so that a thread the system keeps waiting
// holds up little: the caller does what the others do not take. A part that runs the same workers
// again has that job's parts done on its own thread, one after the other.
//
// A sleeping thread is woken by its own word, and only as many as a job has parts for: the caller
// wakes two, and each thread that joins wakes two more, so that waking them is shared out instead of
// falling on the caller. Where the process may run on more than one processor, the caller waits
// busily awhile for the last parts before it sleeps, and a thread that found no part left looks out
// awhile for the next job before it sleeps: jobs one after the other find it awake.
class Workers {
public:
    // threads: how many threads work on a job, the caller among them (at least 1).
    explicit Workers(std::size_t threads);
    ~Workers();
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    std::size_t Threads() const { return mThreads.size() + 1; }
    // Parts to cut a job into: a few for each thread.
    std::size_t Parts() const { return 4 * Threads(); }
    // Calls part(i) once for each i below parts, on the calling thread and the workers; returns once
    // all have returned, and then throws what the part of the lowest i threw.
    void Run(std::size_t parts, const std::function<void(std::size_t)>& part);
    // Has the workers call part(i) once for each i below parts while the calling thread goes on; Join
    // then takes the parts left and returns once all have returned, throwing as Run does. The thread
    // has one launched job at a time: its next Launch, or its Run on these workers, joins the one
    // before first, and another thread's job waits for it to be joined. From a part of a job of
    // these workers, the parts are called at once, as Run calls them there.
    void Launch(std::size_t parts, std::function<void(std::size_t)> part);
    // Joins the job the calling thread launched on these workers, if any.
    void Join();

    // A run of jobs with little between them: while one lives, a thread that found no part left looks
    // out for the next job longer before it sleeps, so that each job of the run finds the threads
    // awake instead of waking them again (where idle processors sleep too, as in a virtual machine, a
    // thread is woken late). Where the caller may not wait busily, nothing changes.
    class Burst {
    public:
        // workers: none (null) does nothing.
        explicit Burst(Workers* workers);
        ~Burst();
        Burst(const Burst&) = delete;
        Burst& operator=(const Burst&) = delete;

    private:
        Workers* mWorkers;
    };

private:
    // A thread's word: 1 while it sleeps or is about to, set to 0 by whoever wakes it.
    struct alignas(64) Sleeper {
        std::atomic<std::uint32_t> asleep{0};
    };

    void Serve(std::size_t self);
    // Publishes a job of which callers parts are the caller's to take, and wakes threads for the rest.
    std::uint64_t Publish(std::size_t parts, const std::function<void(std::size_t)>* part,
                          std::size_t callers);
    // Waits for every part of the published job to have returned; throws what the lowest part threw.
    void Finish(std::size_t parts);
    // Waits until a job other than the given generation is published (or the workers stop).
    void AwaitJob(Sleeper& sleeper, std::uint64_t seen);
    // Wakes up to count sleeping threads while the job of the given generation has parts left.
    void WakeSome(std::uint64_t generation, std::size_t parts, std::size_t count);
    // Takes and does the parts of the job of the given generation that are left.
    void Work(std::uint64_t generation, std::size_t parts, const std::function<void(std::size_t)>* part);
    std::uint64_t PublishedGeneration() const { return mNext.load() >> 32; }

    std::vector<std::thread> mThreads;
    std::unique_ptr<Sleeper[]> mSleepers; // one for each of mThreads
    bool mSpin = false;                   // whether the caller waits busily awhile for the last parts
    std::mutex mRunning;                  // one job at a time
    std::mutex mMutex;
    std::condition_variable mDone;
    // The job: its generation (high 32 bits) and its next part (low 32 bits), taken by compare and
    // exchange so that a thread late for one job takes nothing of the next.
    std::atomic<std::uint64_t> mNext{0};
    std::atomic<std::size_t> mFinished{0};
    // The sleepers the job may still wake, and the next one to look at.
    std::atomic<std::ptrdiff_t> mWakeBudget{0};
    std::atomic<std::size_t> mWakeCursor{0};
    std::atomic<bool> mStopping{false};
    std::atomic<std::size_t> mBursts{0}; // the Bursts alive
    const std::function<void(std::size_t)>* mPart = nullptr;
    std::size_t mParts = 0;
    std::uint64_t mGeneration = 0;
    std::size_t mFailedPart = 0;
    std::exception_ptr mFailure; // what the part of the lowest index threw
    // A launched job not joined yet (mRunning is held for it).
    std::function<void(std::size_t)> mLaunched;
    std::size_t mLaunchedParts = 0;
    std::uint64_t mLaunchedGeneration = 0;
};

// The workers one owner shares among its jobs: the process's, a thread for each processor it may run
// on (at most 8), started when any owner first asks for them; none where it may run on one. Every owner
// (the host, a module it loads) has the same threads, since making one costs a fraction of a
// millisecond where the system is virtualised and holds up the threads that fault in pages meanwhile;
// a part that asks them for work again has that job done on its own thread. Other work on the
// machine does not lessen them: a job's parts are taken by whoever is free, so a thread waiting for a
// busy processor holds up only the part it took, and the load average lags the load by a minute.
class SharedWorkers {
public:
    SharedWorkers() = default;
    SharedWorkers(const SharedWorkers&) = delete;
    SharedWorkers& operator=(const SharedWorkers&) = delete;

    Workers* Get();
    // Whether Get answers at once: the workers are replaced, or made already.
    bool Ready() const;

    // Puts the given workers (or none: null) in the place of the shared ones, for this owner, while it
    // lives, so that a test runs both ways whatever the machine. Not thread-safe.
    class Scoped {
    public:
        Scoped(SharedWorkers& shared, Workers* workers);
        ~Scoped();
        Scoped(const Scoped&) = delete;
        Scoped& operator=(const Scoped&) = delete;

    private:
        SharedWorkers& mShared;
        bool mWasReplaced;
        Workers* mWas;
    };

private:
    bool mReplaced = false;
    Workers* mReplacement = nullptr;
};

} // namespace win32
