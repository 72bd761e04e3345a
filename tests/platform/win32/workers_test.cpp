#include "platform/win32/workers.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Every part runs once in each of many jobs in a row, and a job's failure is that of its lowest part
// whichever thread met it first.
TEST(Workers, RunEveryPartOnceAndThrowTheLowestPartsFailure) {
    win32::Workers workers(4);
    for (int job = 0; job < 200; ++job) {
        std::vector<std::atomic<int>> runs(37);
        workers.Run(runs.size(), [&](std::size_t i) { ++runs[i]; });
        for (std::size_t i = 0; i < runs.size(); ++i)
            ASSERT_EQ(runs[i].load(), 1) << "job " << job << ", part " << i;
    }
    for (int job = 0; job < 20; ++job) {
        try {
            workers.Run(64, [](std::size_t i) {
                if (i == 9) // later than the others
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                if (i == 9 || i == 40 || i == 63)
                    throw std::runtime_error(std::to_string(i));
            });
            FAIL() << "no failure";
        } catch (const std::runtime_error& failure) {
            ASSERT_STREQ(failure.what(), "9");
        }
    }
}

// A launched job's parts run once each while the launching thread goes on; its Run, or its next
// Launch, has that job joined before its own, and Join throws the failure of the lowest part.
TEST(Workers, ALaunchedJobIsJoinedBeforeTheNextAndThrowsAsRunDoes) {
    win32::Workers workers(4);
    for (int job = 0; job < 200; ++job) {
        std::vector<std::atomic<int>> launched(23), after(7);
        workers.Launch(launched.size(), [&](std::size_t i) { ++launched[i]; });
        const auto count = [&](std::size_t i) {
            for (const auto& run : launched)
                ASSERT_EQ(run.load(), 1) << "job " << job << ": a part ran before the launched job ended";
            ++after[i];
        };
        if (job % 2 == 0) {
            workers.Run(after.size(), count);
        } else {
            workers.Launch(after.size(), count);
            workers.Join();
        }
        for (std::size_t i = 0; i < after.size(); ++i)
            ASSERT_EQ(after[i].load(), 1) << "job " << job << ", part " << i;
    }
    workers.Join(); // none launched: nothing to do
    workers.Launch(16, [](std::size_t i) {
        if (i == 3 || i == 11)
            throw std::runtime_error(std::to_string(i));
    });
    try {
        workers.Join();
        FAIL() << "no failure";
    } catch (const std::runtime_error& failure) {
        EXPECT_STREQ(failure.what(), "3");
    }
}

// A joined job keeps nothing of its function, whose code may belong to a library unloaded before the
// workers end: what it held is released by the join, whether a part failed or not.
TEST(Workers, AJoinedJobLetsGoOfItsFunction) {
    win32::Workers workers(4);
    for (const bool fails : {false, true}) {
        const auto held = std::make_shared<int>(0);
        workers.Launch(8, [held, fails](std::size_t i) {
            if (fails && i == 5)
                throw std::runtime_error("part 5");
        });
        EXPECT_EQ(held.use_count(), 2);
        if (fails)
            EXPECT_THROW(workers.Join(), std::runtime_error);
        else
            workers.Join();
        EXPECT_EQ(held.use_count(), 1) << (fails ? "a failed job" : "a job");
    }
}

// Another thread's job waits until a launched job is joined.
TEST(Workers, AnotherThreadsJobWaitsForALaunchedJob) {
    win32::Workers workers(3);
    std::atomic<bool> joined{false};
    std::atomic<int> early{0}, runs{0};
    workers.Launch(8, [&](std::size_t) { std::this_thread::sleep_for(std::chrono::microseconds(200)); });
    std::thread other([&] {
        workers.Run(6, [&](std::size_t) {
            early += joined ? 0 : 1;
            ++runs;
        });
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    joined = true;
    workers.Join();
    other.join();
    EXPECT_EQ(early.load(), 0);
    EXPECT_EQ(runs.load(), 6);
}

// Parts that can end only once all of a job's parts have started: each needs a thread of its own, so a
// thread left asleep would hold the job up (the caller alone would wait for ever).
class Meeting {
public:
    explicit Meeting(std::size_t parts) : mParts(parts) {}
    void Arrive() {
        std::unique_lock lock(mMutex);
        if (++mArrived == mParts)
            mAll.notify_all();
        else if (!mAll.wait_for(lock, std::chrono::seconds(20), [&] { return mArrived == mParts; }))
            throw std::runtime_error("only " + std::to_string(mArrived) + " of " + std::to_string(mParts) +
                                     " parts started");
    }

private:
    std::mutex mMutex;
    std::condition_variable mAll;
    std::size_t mParts;
    std::size_t mArrived = 0;
};

// Threads asleep, or still looking for work after the last job, are woken for as many parts as a job
// has, however few, whether the jobs come back to back or apart, in a burst or not; a burst that ends
// while they look out lets them sleep, to be woken again.
TEST(Workers, WakeAThreadForEachPartOfJobsBackToBackAndApart) {
    win32::Workers workers(6);
    for (const bool inBurst : {false, true})
        for (const bool apart : {false, true})
            for (int round = 0; round < 10; ++round) {
                std::optional<win32::Workers::Burst> burst;
                if (inBurst && round % 2 == 0)
                    burst.emplace(&workers);
                for (std::size_t parts = 1; parts <= workers.Threads(); ++parts) {
                    if (apart)
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    Meeting meeting(parts);
                    ASSERT_NO_THROW(workers.Run(parts, [&](std::size_t) { meeting.Arrive(); }))
                        << parts << " parts, round " << round << (apart ? ", apart" : ", back to back")
                        << (burst ? ", in a burst" : "");
                }
            }
}

// A part that runs the same workers again has that job done on its own thread, failures and all,
// instead of waiting for threads that wait for it; another pool's job inside a part runs as usual.
TEST(Workers, APartThatRunsTheSameWorkersHasThatJobDoneOnItsThread) {
    win32::Workers workers(4);
    win32::Workers other(3);
    std::vector<std::atomic<int>> runs(16 * 8);
    std::atomic<int> failures{0};
    workers.Run(16, [&](std::size_t i) {
        const std::thread::id self = std::this_thread::get_id();
        std::atomic<bool> elsewhere{false};
        workers.Run(8, [&](std::size_t j) {
            ++runs[i * 8 + j];
            elsewhere = elsewhere || std::this_thread::get_id() != self;
        });
        EXPECT_FALSE(elsewhere) << "part " << i;
        try {
            workers.Run(3, [](std::size_t j) {
                if (j > 0)
                    throw std::runtime_error(std::to_string(j));
            });
        } catch (const std::runtime_error& failure) {
            if (std::string(failure.what()) == "1")
                ++failures;
        }
        other.Run(4, [](std::size_t) {});
    });
    for (std::size_t k = 0; k < runs.size(); ++k)
        ASSERT_EQ(runs[k].load(), 1) << "inner part " << k;
    EXPECT_EQ(failures.load(), 16);
}

TEST(SharedWorkers, AreReplacedWhileAScopeLives) {
    win32::SharedWorkers shared;
    win32::Workers mine(2);
    win32::Workers* const own = shared.Get();
    {
        const win32::SharedWorkers::Scoped scoped(shared, &mine);
        EXPECT_EQ(shared.Get(), &mine);
        {
            const win32::SharedWorkers::Scoped none(shared, nullptr);
            EXPECT_EQ(shared.Get(), nullptr);
        }
        EXPECT_EQ(shared.Get(), &mine);
    }
    EXPECT_EQ(shared.Get(), own);
}

// Owners apart (the host, a module it loads) have the same threads, and a scope replaces them for its
// owner alone.
TEST(SharedWorkers, OfEveryOwnerAreTheProcesssOwn) {
    win32::SharedWorkers host, module;
    win32::Workers* const process = host.Get();
    EXPECT_EQ(module.Get(), process);
    EXPECT_EQ(win32::SharedWorkers().Get(), process);
    win32::Workers mine(2);
    {
        const win32::SharedWorkers::Scoped scoped(module, &mine);
        EXPECT_EQ(module.Get(), &mine);
        EXPECT_EQ(host.Get(), process);
    }
    EXPECT_EQ(module.Get(), process);
}

} // namespace
