#include "platform/win32/workers.h"

#include <algorithm>
#include <chrono>
#include <utility>

#if defined(__linux__)
#include <sched.h>
#endif

namespace win32 {
namespace {

// Sleeping threads each thread wakes as it joins a job.
constexpr std::size_t kFanOut = 2;

// How long the caller waits for the last parts of its job before it sleeps: parts are short, and a
// sleeping thread is woken late where idle processors sleep too (as in a virtual machine).
constexpr std::chrono::microseconds kCallerSpin{200};

// How long a thread that found no part left looks out for the next job before it sleeps: a caller
// whose jobs come one after the other then finds it awake instead of waking it again.
constexpr std::chrono::microseconds kHelperSpin{100};

// How long it looks out while a Burst lives: longer than the caller's work between two of its jobs.
constexpr std::chrono::microseconds kBurstSpin{2000};

void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// Spins until done() or the time is up.
template <class Done> void SpinUntil(std::chrono::microseconds bound, const Done& done) {
    const auto until = std::chrono::steady_clock::now() + bound;
    for (unsigned i = 1; !done(); ++i) {
        if (i % 64 == 0 && std::chrono::steady_clock::now() >= until)
            return;
        Pause();
    }
}

// The workers whose part the thread is doing, if any.
thread_local const Workers* tDoingPartOf = nullptr;

} // namespace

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
    const std::size_t helpers = std::max<std::size_t>(threads, 1) - 1;
    mSleepers = std::make_unique<Sleeper[]>(helpers);
    // Waiting busily while another thread needs the only processor would only hold that one up.
    mSpin = helpers > 0 && UsableThreads(2) > 1;
    for (std::size_t i = 0; i < helpers; ++i)
        mThreads.emplace_back([this, i] { Serve(i); });
}

Workers::~Workers() {
    try {
        Join();
    } catch (...) {
    }
    mStopping = true;
    for (std::size_t i = 0; i < mThreads.size(); ++i)
        if (mSleepers[i].asleep.exchange(0) == 1)
            mSleepers[i].asleep.notify_one();
    for (std::thread& thread : mThreads)
        thread.join();
}

namespace {

// Calls part(i) for each i below parts on this thread; throws what the part of the lowest i threw.
void RunHere(std::size_t parts, const std::function<void(std::size_t)>& part) {
    std::exception_ptr failure;
    for (std::size_t i = 0; i < parts; ++i) {
        try {
            part(i);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

// The workers on which the thread launched a job it has not joined yet, if any.
thread_local Workers* tLaunchedOn = nullptr;

} // namespace

void Workers::Run(std::size_t parts, const std::function<void(std::size_t)>& part) {
    if (parts == 0)
        return;
    // Run from one of this job's parts: the threads are taken, and waiting for them would wait for
    // this thread.
    if (tDoingPartOf == this)
        return RunHere(parts, part);
    if (tLaunchedOn == this)
        Join();
    const std::lock_guard running(mRunning);
    const std::uint64_t generation = Publish(parts, &part, 1);
    Work(generation, parts, &part);
    Finish(parts);
}

void Workers::Launch(std::size_t parts, std::function<void(std::size_t)> part) {
    if (tLaunchedOn != nullptr)
        tLaunchedOn->Join();
    if (parts == 0)
        return;
    if (tDoingPartOf == this)
        return RunHere(parts, part);
    mRunning.lock(); // until Join
    mLaunched = std::move(part);
    mLaunchedParts = parts;
    mLaunchedGeneration = Publish(parts, &mLaunched, 0);
    tLaunchedOn = this;
}

void Workers::Join() {
    if (tLaunchedOn != this)
        return;
    tLaunchedOn = nullptr;
    const std::size_t parts = mLaunchedParts;
    Work(mLaunchedGeneration, parts, &mLaunched);
    const std::unique_lock running(mRunning, std::adopt_lock);
    // The job's function goes with the job: what it holds may belong to a library unloaded before the
    // workers end.
    struct Forget {
        std::function<void(std::size_t)>& launched;
        ~Forget() { launched = nullptr; }
    } forget{mLaunched};
    Finish(parts);
}

std::uint64_t Workers::Publish(std::size_t parts, const std::function<void(std::size_t)>* part,
                               std::size_t callers) {
    std::uint64_t generation = 0;
    {
        const std::lock_guard lock(mMutex);
        generation = ++mGeneration & 0xFFFFFFFFu;
        mPart = part;
        mParts = parts;
        mFailure = nullptr;
        mFinished = 0;
        mWakeCursor = 0;
        mWakeBudget =
            static_cast<std::ptrdiff_t>(std::min(parts - std::min(parts, callers), mThreads.size()));
        mNext = generation << 32;
    }
    WakeSome(generation, parts, kFanOut);
    return generation;
}

void Workers::Finish(std::size_t parts) {
    if (mSpin)
        SpinUntil(kCallerSpin, [&] { return mFinished.load() == parts; });
    std::unique_lock lock(mMutex);
    mDone.wait(lock, [&] { return mFinished == parts; });
    mPart = nullptr;
    const std::exception_ptr failure = std::exchange(mFailure, nullptr);
    lock.unlock();
    if (failure)
        std::rethrow_exception(failure);
}

void Workers::WakeSome(std::uint64_t generation, std::size_t parts, std::size_t count) {
    while (count > 0 && mWakeBudget.load() > 0) {
        const std::uint64_t next = mNext.load();
        if (next >> 32 != generation || (next & 0xFFFFFFFFu) >= parts)
            return; // every part is taken
        const std::size_t i = mWakeCursor.fetch_add(1);
        if (i >= mThreads.size())
            return;
        if (mSleepers[i].asleep.exchange(0) == 1) {
            --mWakeBudget;
            mSleepers[i].asleep.notify_one();
            --count;
        }
    }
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
        const Workers* const was = std::exchange(tDoingPartOf, this);
        try {
            (*part)(index);
        } catch (...) {
            failure = std::current_exception();
        }
        tDoingPartOf = was;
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

Workers::Burst::Burst(Workers* workers) : mWorkers(workers) {
    if (mWorkers != nullptr)
        ++mWorkers->mBursts;
}

Workers::Burst::~Burst() {
    if (mWorkers != nullptr)
        --mWorkers->mBursts;
}

void Workers::AwaitJob(Sleeper& sleeper, std::uint64_t seen) {
    const auto published = [&] { return PublishedGeneration() != seen || mStopping.load(); };
    if (mSpin) {
        // In a burst, until its end.
        if (mBursts.load() > 0)
            SpinUntil(kBurstSpin, [&] { return published() || mBursts.load() == 0; });
        SpinUntil(kHelperSpin, published);
    }
    // Whoever publishes a job after this store finds the word set and wakes this thread, or this
    // thread finds the job in the check after it.
    sleeper.asleep = 1;
    if (!published())
        sleeper.asleep.wait(1);
    sleeper.asleep = 0;
}

void Workers::Serve(std::size_t self) {
    std::uint64_t seen = 0;
    for (;;) {
        AwaitJob(mSleepers[self], seen);
        const std::function<void(std::size_t)>* part = nullptr;
        std::size_t parts = 0;
        {
            const std::lock_guard lock(mMutex);
            if (mStopping)
                return;
            seen = mGeneration & 0xFFFFFFFFu;
            part = mPart;
            parts = mParts;
        }
        if (part == nullptr)
            continue; // that job has ended
        WakeSome(seen, parts, kFanOut);
        Work(seen, parts, part);
    }
}

namespace {

std::atomic<bool> processWorkersMade{false};

} // namespace

Workers* SharedWorkers::Get() {
    if (mReplaced)
        return mReplacement;
    static const std::unique_ptr<Workers> process = [] {
        const std::size_t threads = UsableThreads(8);
        auto made = threads >= 2 ? std::make_unique<Workers>(threads) : nullptr;
        processWorkersMade.store(true);
        return made;
    }();
    return process.get();
}

bool SharedWorkers::Ready() const {
    return mReplaced || processWorkersMade.load();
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
