#include "platform/win32/workers.h"

#include <algorithm>
#include <utility>

#if defined(__linux__)
#include <sched.h>
#endif

namespace win32 {

std::size_t UsableThreads(std::size_t most) {
    std::size_t count = std::thread::hardware_concurrency();
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        count = static_cast<std::size_t>(CPU_COUNT(&set));
#endif
    return std::clamp<std::size_t>(count, 1, std::max<std::size_t>(most, 1));
}

Workers::Workers(std::size_t threads) {
    for (std::size_t i = 1; i < std::max<std::size_t>(threads, 1); ++i)
        mThreads.emplace_back([this] { Serve(); });
}

Workers::~Workers() {
    {
        const std::lock_guard lock(mMutex);
        mStopping = true;
    }
    mStart.notify_all();
    for (std::thread& thread : mThreads)
        thread.join();
}

void Workers::Run(std::size_t parts, const std::function<void(std::size_t)>& part) {
    if (parts == 0)
        return;
    const std::lock_guard running(mRunning);
    std::uint64_t generation = 0;
    {
        const std::lock_guard lock(mMutex);
        generation = ++mGeneration & 0xFFFFFFFFu;
        mPart = &part;
        mParts = parts;
        mFailure = nullptr;
        mFinished = 0;
        mNext = generation << 32;
    }
    mStart.notify_all();
    Work(generation, parts, &part);
    std::unique_lock lock(mMutex);
    mDone.wait(lock, [&] { return mFinished == parts; });
    mPart = nullptr;
    const std::exception_ptr failure = std::exchange(mFailure, nullptr);
    lock.unlock();
    if (failure)
        std::rethrow_exception(failure);
}

void Workers::Work(std::uint64_t generation, std::size_t parts,
                   const std::function<void(std::size_t)>* part) {
    std::uint64_t next = mNext.load();
    for (;;) {
        if (next >> 32 != generation || (next & 0xFFFFFFFFu) >= parts)
            return;
        if (!mNext.compare_exchange_weak(next, next + 1))
            continue;
        const auto index = static_cast<std::size_t>(next & 0xFFFFFFFFu);
        std::exception_ptr failure;
        try {
            (*part)(index);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            const std::lock_guard lock(mMutex);
            if (!mFailure || index < mFailedPart) {
                mFailure = failure;
                mFailedPart = index;
            }
        }
        if (mFinished.fetch_add(1) + 1 == parts) {
            const std::lock_guard lock(mMutex);
            mDone.notify_all();
        }
        next = mNext.load();
    }
}

void Workers::Serve() {
    std::uint64_t seen = 0;
    for (;;) {
        const std::function<void(std::size_t)>* part = nullptr;
        std::size_t parts = 0;
        std::uint64_t generation = 0;
        {
            std::unique_lock lock(mMutex);
            mStart.wait(lock, [&] { return mStopping || (mGeneration != seen && mPart != nullptr); });
            if (mStopping)
                return;
            seen = mGeneration;
            generation = mGeneration & 0xFFFFFFFFu;
            part = mPart;
            parts = mParts;
        }
        Work(generation, parts, part);
    }
}

Workers* SharedWorkers::Get() {
    if (mReplaced)
        return mReplacement;
    std::call_once(mMade, [this] {
        const std::size_t threads = UsableThreads(8);
        if (threads >= 2)
            mOwn = std::make_unique<Workers>(threads);
    });
    return mOwn.get();
}

SharedWorkers::Scoped::Scoped(SharedWorkers& shared, Workers* workers)
    : mShared(shared), mWasReplaced(shared.mReplaced), mWas(shared.mReplacement) {
    shared.mReplaced = true;
    shared.mReplacement = workers;
}

SharedWorkers::Scoped::~Scoped() {
    mShared.mReplaced = mWasReplaced;
    mShared.mReplacement = mWas;
}

} // namespace win32
