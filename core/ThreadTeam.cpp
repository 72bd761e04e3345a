/*
 * Spreads the items of a job over the helpers and the calling thread. ForEach publishes the job
 * under mMutex, wakes the helpers waiting in Serve and joins in through Work, where each thread
 * draws an index under the lock and runs the item outside it. The job number ties a thread to the
 * job it woke for, and mFinished tells ForEach when the last item is done. mAsking is taken before
 * mMutex and held for the whole job, so that callers from several threads queue up.
 */
#include "core/ThreadTeam.h"

#include <algorithm>
#include <cstdlib>

#if defined(__linux__)
#include <sched.h>
#endif

namespace Ovo {

namespace {

// Kept apart from the pointer because a null replacement is valid and means no team.
bool gReplaced = false;
ThreadTeam* gReplacement = nullptr;

// Processors the affinity allows, less those the last minute's load average keeps busy, at most most.
std::size_t IdleProcessors(std::size_t most) {
    std::size_t allowed = std::max(std::thread::hardware_concurrency(), 1u);
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        allowed = static_cast<std::size_t>(std::max(CPU_COUNT(&set), 1));
#endif
    // The load counts the whole machine, so it is taken from all processors: 8 with a load of 5.7
    // leave 3, and a load of 20 still leaves 1.
    std::size_t idle = std::max(std::thread::hardware_concurrency(), 1u);
    double load = 0.0;
    if (getloadavg(&load, 1) == 1 && load > 0.0)
        idle -= std::min(idle - 1, static_cast<std::size_t>(load));
    return std::min({allowed, idle, most});
}

} // namespace

ThreadTeam::ThreadTeam(std::size_t threads) {
    // Starts at 1 because the asking thread counts: 4 threads mean 3 helpers.
    for (std::size_t i = 1; i < threads; ++i)
        mHelpers.emplace_back([this] { Serve(); });
}

ThreadTeam::~ThreadTeam() {
    {
        // Set under the lock, so that a helper between its check and its sleep can't miss the
        // wake-up.
        const std::lock_guard lock(mMutex);
        mStopping = true;
    }
    mWake.notify_all();
    for (std::thread& helper : mHelpers)
        helper.join();
}

ThreadTeam* ThreadTeam::Shared() {
    if (gReplaced)
        return gReplacement;
    static const std::size_t threads = IdleProcessors(8);
    if (threads < 2)
        return nullptr;
    static ThreadTeam team(threads);
    return &team;
}

ThreadTeam::ScopedShared::ScopedShared(ThreadTeam* team) : mWasSet(gReplaced), mWas(gReplacement) {
    gReplaced = true;
    gReplacement = team;
}

ThreadTeam::ScopedShared::~ScopedShared() {
    gReplaced = mWasSet;
    gReplacement = mWas;
}

void ThreadTeam::ForEach(std::size_t count, const std::function<void(std::size_t)>& item) {
    if (count == 0)
        return;
    const std::lock_guard asking(mAsking);
    std::uint64_t job = 0;
    {
        const std::lock_guard lock(mMutex);
        job = ++mJob;
        mCount = count;
        mNext = 0;
        mFinished = 0;
        mItem = &item;
        mFailures.assign(count, nullptr);
    }
    mWake.notify_all();
    Work(job);
    std::unique_lock lock(mMutex);
    // Work returns when no item is left to take, but helpers may still be running theirs, and they
    // use the caller's item until they finish.
    mDone.wait(lock, [this] { return mFinished == mCount; });
    // Keeps a helper that wakes late from entering a finished job.
    mItem = nullptr;
    for (const std::exception_ptr& failure : mFailures)
        if (failure)
            std::rethrow_exception(failure);
}

void ThreadTeam::Serve() {
    std::uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock lock(mMutex);
            mWake.wait(lock, [&] { return mStopping || (mJob != seen && mItem != nullptr); });
            if (mStopping)
                return;
            seen = mJob;
        }
        Work(seen);
    }
}

// Takes the items of job that are left, one at a time.
void ThreadTeam::Work(std::uint64_t job) {
    for (;;) {
        std::size_t i = 0;
        const std::function<void(std::size_t)>* item = nullptr;
        {
            const std::lock_guard lock(mMutex);
            // A helper held up since Serve may find the next job here; its old number makes it
            // leave.
            if (mJob != job || mNext >= mCount)
                return;
            i = mNext++;
            item = mItem;
        }
        // Caught because an exception leaving a helper would end the process, and because a failed
        // item must still count as finished.
        std::exception_ptr failure;
        try {
            (*item)(i);
        } catch (...) {
            failure = std::current_exception();
        }
        const std::lock_guard lock(mMutex);
        mFailures[i] = failure;
        // One waiter at most, since mAsking admits one ForEach at a time.
        if (++mFinished == mCount)
            mDone.notify_one();
    }
}

} // namespace Ovo
