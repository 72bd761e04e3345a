#pragma once
// A few threads that share the items of one job with the thread that asks for it: each takes the
// next item left until none is, the asking thread among them, so a thread the system holds up
// delays little. One job at a time; an item must not run a job of its own.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Ovo {

class ThreadTeam {
public:
    // threads: how many work on a job, the asking thread among them (at least 1).
    explicit ThreadTeam(std::size_t threads);
    ~ThreadTeam();
    ThreadTeam(const ThreadTeam&) = delete;
    ThreadTeam& operator=(const ThreadTeam&) = delete;

    std::size_t Threads() const { return mHelpers.size() + 1; }

    // Calls item(i) once for each i below count and returns when all have returned; then throws
    // what an item threw (that of the lowest i).
    void ForEach(std::size_t count, const std::function<void(std::size_t)>& item);

    // The module's team: a thread for each processor the process may run on (at most 8) that the
    // load average of the last minute leaves idle, started when first asked for; null where that
    // leaves one.
    static ThreadTeam* Shared();

    // Puts a team (or none: null) in the place of the module's while it lives, so that a test runs
    // both ways whatever the machine's load. Not thread-safe.
    class ScopedShared {
    public:
        explicit ScopedShared(ThreadTeam* team);
        ~ScopedShared();
        ScopedShared(const ScopedShared&) = delete;
        ScopedShared& operator=(const ScopedShared&) = delete;

    private:
        bool mWasSet;
        ThreadTeam* mWas;
    };

private:
    void Serve();
    void Work(std::uint64_t job);

    std::vector<std::thread> mHelpers;
    std::mutex mAsking; // one job at a time
    std::mutex mMutex;
    std::condition_variable mWake;
    std::condition_variable mDone;
    std::uint64_t mJob = 0; // the job's number; a helper late for one takes nothing of the next
    std::size_t mCount = 0;
    std::size_t mNext = 0;
    std::size_t mFinished = 0;
    const std::function<void(std::size_t)>* mItem = nullptr;
    std::vector<std::exception_ptr> mFailures;
    bool mStopping = false;
};

} // namespace Ovo
