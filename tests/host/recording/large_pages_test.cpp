#include "host/recording/BulkMemory.h"
#include "host/recording/LargePages.h"
#include "host/recording/SampleColumn.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>

#include <gtest/gtest.h>

namespace {

// A field of the mappings over bytes from the address in /proc/self/smaps ("THPeligible:",
// "AnonHugePages:"), its numbers summed; -1 where none says.
long mappingsField(const void* address, std::size_t bytes, const std::string& field) {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    bool inside = false;
    long sum = -1;
    for (std::string line; std::getline(smaps, line);) {
        std::uintptr_t from = 0;
        std::uintptr_t to = 0;
        char dash = 0;
        std::istringstream fields(line);
        if (line.find(':') == std::string::npos || line.find(':') > line.find(' ')) {
            if (fields >> std::hex >> from >> dash >> to && dash == '-')
                inside = from < at + bytes && at < to;
        } else if (inside && line.rfind(field, 0) == 0) {
            sum = std::max(sum, 0L) + std::stol(line.substr(field.size()));
        }
    }
    return sum;
}

// Whether Linux may back the address with large pages: 1 or 0, -1 where it does not say.
int largePagesAllowedAt(const void* address) {
    return static_cast<int>(mappingsField(address, 1, "THPeligible:"));
}

// The process's resident anonymous memory (RssAnon of /proc/self/status), KiB; -1 where not told.
long residentAnonymousKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("RssAnon:", 0) == 0)
            return std::stol(line.substr(8));
    return -1;
}

// Small pages are advised for the whole large pages after the one holding the start only, whatever
// was advised for them before.
TEST(LargePages, SmallPagesOnlyFromTheNextWholeLargePage) {
    std::vector<std::byte> buffer;
    Vantrel::reserveInLargePages(buffer, 5 * Vantrel::kLargePage);
    const auto start = reinterpret_cast<std::uintptr_t>(buffer.data());
    std::byte* const first =
        buffer.data() + ((start + Vantrel::kLargePage - 1) & ~(Vantrel::kLargePage - 1)) - start;
    if (largePagesAllowedAt(first) != 1)
        GTEST_SKIP() << "no large pages on request here";
    std::byte* const from = first + Vantrel::kLargePage + 4096;
    Vantrel::adviseSmallPages(from, 2 * Vantrel::kLargePage);
    EXPECT_EQ(largePagesAllowedAt(first), 1);
    EXPECT_EQ(largePagesAllowedAt(from), 1);
    EXPECT_EQ(largePagesAllowedAt(first + 2 * Vantrel::kLargePage), 0);
    EXPECT_EQ(largePagesAllowedAt(first + 3 * Vantrel::kLargePage), 1); // past the range
}

// A column of samples of a large page or more starts on a large page, where the system may back all
// of it with large pages; moved as it grows, it keeps its samples.
TEST(LargePageAllocator, LargeColumnsStartOnALargePageAndKeepTheirSamplesAsTheyGrow) {
    Vantrel::SampleColumn column;
    for (int i = 0; i < 1000; ++i)
        column.push_back(static_cast<float>(i));
    constexpr std::size_t kLarge = Vantrel::kLargePage / sizeof(float) + 3;
    for (const std::size_t size : {kLarge, 3 * kLarge}) {
        column.reserve(size);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(column.data()) % Vantrel::kLargePage, 0u);
        const std::size_t before = column.size();
        column.resize(size);
        for (std::size_t i = before; i < size; ++i)
            column[i] = static_cast<float>(i);
        for (std::size_t i = 0; i < size; ++i)
            ASSERT_EQ(column[i], static_cast<float>(i)) << "sample " << i << " of " << size;
    }
    const int allowed = largePagesAllowedAt(column.data());
    EXPECT_TRUE(allowed == 1 || allowed == -1) << "large pages refused";
}

// Large pages reserved are backed by large pages where the system gives them on request, but for a
// last one asked for by less than half: written, that one costs its few small pages, not a large one.
TEST(LargePages, ALastLargePageAskedForByLessThanHalfTakesSmallPages) {
    constexpr std::size_t kSmall = 4096;
    struct Case {
        std::size_t bytes;
        int lastAllowed; // large pages allowed in the last large page
    };
    for (const Case& c : {Case{Vantrel::kLargePage + kSmall, 0}, Case{2 * Vantrel::kLargePage - kSmall, 1},
                          Case{2 * Vantrel::kLargePage, 1}, Case{2 * Vantrel::kLargePage + 1, 0}}) {
        SCOPED_TRACE(testing::Message() << c.bytes << " bytes");
        auto* const taken = static_cast<char*>(Vantrel::reserveLargePages(c.bytes));
        const std::size_t whole = (c.bytes + Vantrel::kLargePage - 1) & ~(Vantrel::kLargePage - 1);
        if (largePagesAllowedAt(taken) != 1) {
            Vantrel::releaseLargePages(taken, c.bytes);
            GTEST_SKIP() << "no large pages on request here";
        }
        EXPECT_EQ(largePagesAllowedAt(taken + whole - kSmall), c.lastAllowed);
        std::fill(taken, taken + c.bytes, char{1});
        Vantrel::releaseLargePages(taken, c.bytes);
    }
}

// Bulk data filled at once takes whole large pages of its own from a large page on; less is room for
// just what is asked, never rounded up to a large page that its first touch would fault in whole.
TEST(BulkMemory, BlocksFromALargePageOnTakeLargePagesOfTheirOwnAndLessIsNotRoundedUp) {
    constexpr std::size_t kPage = Vantrel::kLargePage / sizeof(double);
    struct Case {
        std::size_t count;
        bool ownLargePage;
    };
    for (const Case& c : {Case{100, false}, Case{kPage / 2, false}, Case{kPage - 1, false}, Case{kPage, true},
                          Case{3 * kPage + 5, true}}) {
        SCOPED_TRACE(testing::Message() << c.count << " values");
        Vantrel::BulkVector<double> values;
        Vantrel::reserveBulkBlock(values, c.count);
        EXPECT_EQ(values.capacity(), c.count);
        if (c.ownLargePage)
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(values.data()) % Vantrel::kLargePage, 0u);
        // Every element asked for can be written.
        values.resize(c.count);
        std::fill(values.begin(), values.end(), 1.5);
        EXPECT_EQ(values.back(), 1.5);
    }
}

// Minor page faults of the calling thread so far.
long threadPageFaults() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// The heap faulted in ahead serves the thread's next allocations without a fault for each page; the
// faulting in stops as soon as it is asked to.
TEST(LargePages, TheHeapFaultedInAheadServesTheNextAllocations) {
    const bool kept = Vantrel::keepFreedMemory();
    int asked = 0;
    Vantrel::faultInHeap(std::size_t{8} << 20, 0, [&asked] { return ++asked < 3; });
    if (asked == 0)
        GTEST_SKIP() << "no faulting in ahead here";
    EXPECT_EQ(asked, 3);
    if (!kept)
        GTEST_SKIP() << "the C library hands freed memory back";
    Vantrel::faultInHeap(std::size_t{8} << 20, 0, [] { return true; });
    constexpr std::size_t kBytes = std::size_t{2} << 20;
    const long before = threadPageFaults();
    const std::vector<char> block(kBytes, 1);
    const long faults = threadPageFaults() - before;
    EXPECT_LT(faults, static_cast<long>(kBytes / 4096 / 8)) << "a fault for most pages";
}

// A heap faulted in ahead of fewer bytes than kLargeHeapFrom, with the room reserved after it, is left
// in small pages: a block taken from it and written in one place costs a small page, not a large one.
TEST(LargePages, AFewMegabytesOfHeapAheadStayInSmallPages) {
    if (!Vantrel::keepFreedMemory())
        GTEST_SKIP() << "the C library hands freed memory back";
    std::ifstream mode("/sys/kernel/mm/transparent_hugepage/enabled");
    if (std::string modes; !std::getline(mode, modes) || modes.find("[madvise]") == std::string::npos)
        GTEST_SKIP() << "large pages are not given on request here";
    constexpr std::size_t kReserve = Vantrel::kLargeHeapFrom - Vantrel::kLargePage;
    constexpr std::size_t kBytes = kReserve - Vantrel::kLargePage;
    // Heap that a test before advised as large pages stays so.
    if (auto* const before = static_cast<char*>(std::malloc(kReserve)); before != nullptr) {
        const int advised = largePagesAllowedAt(before + kBytes - Vantrel::kLargePage);
        std::free(before);
        if (advised != 0)
            GTEST_SKIP() << "the heap there is advised as large pages already";
    }
    int asked = 0;
    Vantrel::faultInHeap(Vantrel::kLargePage / 2, kReserve, [&asked] { return ++asked > 0; });
    if (asked == 0)
        GTEST_SKIP() << "no faulting in ahead here";
    auto* const block = static_cast<char*>(std::malloc(kBytes));
    ASSERT_NE(block, nullptr);
    char* const inside = block + kBytes - Vantrel::kLargePage;
    EXPECT_EQ(largePagesAllowedAt(inside), 0);
    const long before = residentAnonymousKiB();
    *inside = 1;
    const long grown = residentAnonymousKiB() - before;
    std::free(block);
    EXPECT_LT(grown, static_cast<long>(Vantrel::kLargePage / 2 / 1024)) << "a large page for one byte";
}

// The heap faulted in on a thread beside the caller's serves the caller's next allocations: once its
// pages are there (the process's memory grew by them), a block taken from them costs no fault for
// each page.
TEST(LargePages, TheHeapFaultedInBesideServesTheNextAllocations) {
    if (!Vantrel::keepFreedMemory())
        GTEST_SKIP() << "the C library hands freed memory back";
    constexpr std::size_t kBytes = std::size_t{6} << 20;
    const long before = residentAnonymousKiB();
    if (before < 0)
        GTEST_SKIP() << "no resident memory told here";
    Vantrel::faultInHeapBeside(kBytes);
    // Waits for the other thread's pages, as long as the memory grows towards them.
    long seen = before;
    for (int still = 0;
         residentAnonymousKiB() - before < static_cast<long>(kBytes / 1024 * 3 / 4) && still < 2000;) {
        const long now = residentAnonymousKiB();
        still = now > seen ? 0 : still + 1;
        seen = now;
        std::this_thread::yield();
    }
    if (residentAnonymousKiB() - before < static_cast<long>(kBytes / 1024 * 3 / 4))
        GTEST_SKIP() << "no faulting in beside here";
    constexpr std::size_t kBlock = kBytes / 2;
    const long faultsBefore = threadPageFaults();
    const std::vector<char> block(kBlock, 1);
    EXPECT_LT(threadPageFaults() - faultsBefore, static_cast<long>(kBlock / 4096 / 8))
        << "a fault for most pages";
}

// The heap reserved beyond what is faulted in ahead is advised as large pages: a block taken from it
// costs a fault for each large page it spans instead of one for each small page, and takes no memory
// before it is written.
TEST(LargePages, TheHeapReservedAheadGrowsInLargePages) {
    if (!Vantrel::keepFreedMemory())
        GTEST_SKIP() << "the C library hands freed memory back";
    int asked = 0;
    Vantrel::faultInHeap(Vantrel::kLargePage, std::size_t{48} << 20, [&asked] { return ++asked > 0; });
    if (asked == 0)
        GTEST_SKIP() << "no faulting in ahead here";
    constexpr std::size_t kBytes = std::size_t{24} << 20;
    auto* const block = static_cast<char*>(std::malloc(kBytes));
    ASSERT_NE(block, nullptr);
    char* const inside = block + kBytes / 2;
    if (largePagesAllowedAt(inside) == -1)
        GTEST_SKIP() << "no large pages on request here";
    EXPECT_EQ(largePagesAllowedAt(inside), 1);
    // Only the whole large pages inside the block are written (its ends lie in large pages it shares,
    // which may already be in small ones), each a fault; Linux falls back to small pages where it has no
    // free large one at hand (a busy machine's memory is cut up), a fault each too.
    const auto large = static_cast<std::uintptr_t>(Vantrel::kLargePage);
    char* const from = block + ((reinterpret_cast<std::uintptr_t>(block) + large - 1) / large * large -
                                reinterpret_cast<std::uintptr_t>(block));
    const std::size_t whole = (kBytes - static_cast<std::size_t>(from - block)) / large * large;
    const long hugeBefore = mappingsField(from, whole, "AnonHugePages:");
    const long before = threadPageFaults();
    std::fill(from, from + whole, char{1});
    const long faults = threadPageFaults() - before;
    const long hugeKiB = mappingsField(from, whole, "AnonHugePages:") - hugeBefore;
    std::free(block);
    if (hugeBefore < 0 || hugeKiB <= 0)
        GTEST_SKIP() << "no free large pages here";
    const long largePages = hugeKiB / static_cast<long>(large / 1024);
    const long smallPages = (static_cast<long>(whole / 1024) - hugeKiB) / 4;
    EXPECT_LE(faults, largePages + smallPages + 16)
        << largePages << " large pages and " << smallPages << " small ones";
}

// Runs given back beside each other are one run: a buffer grown and moved gives back its old block
// next to what is left, and a larger block later takes both. A block comes from the smallest run that
// holds it.
TEST(MemoryRuns, RunsSideBySideServeALargerBlockAndTheSmallestFitIsTaken) {
    char arena[64] = {};
    char* const at = arena;
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> kept; // offset and size, in turn
        int asked;
        int taken; // offset, -1 for none
    };
    const Case cases[] = {
        {"given back before the rest", {{8, 8}, {0, 8}}, 16, 0},
        {"given back after the rest", {{0, 8}, {8, 8}}, 16, 0},
        {"given back between two", {{0, 8}, {16, 8}, {8, 8}}, 24, 0},
        {"apart: neither holds it", {{0, 8}, {24, 8}}, 16, -1},
        {"the smallest that holds it", {{0, 16}, {24, 8}, {40, 12}}, 8, 24},
        {"the smallest after a join", {{0, 8}, {32, 20}, {8, 8}}, 12, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vantrel::MemoryRuns runs;
        for (const auto& [offset, size] : c.kept)
            runs.keep(at + offset, static_cast<std::size_t>(size));
        char* const taken = runs.take(static_cast<std::size_t>(c.asked));
        EXPECT_EQ(taken, c.taken < 0 ? nullptr : at + c.taken);
        // What is left is held still, and nothing twice.
        std::size_t held = 0;
        for (const auto& [start, size] : runs.runs())
            held += size;
        std::size_t given = 0;
        for (const auto& [offset, size] : c.kept)
            given += static_cast<std::size_t>(size);
        EXPECT_EQ(held, given - (taken != nullptr ? static_cast<std::size_t>(c.asked) : 0));
    }
}

// Large pages faulted in ahead are handed out without a fault for each page, as far as they were
// faulted in; pages given back are handed out again.
TEST(LargePages, KeptLargePagesAreHandedOutAgain) {
    // False under a sanitizer, whose shadow memory is faulted in as the pages are written.
    const bool plain = Vantrel::keepFreedMemory();
    int asked = 0;
    Vantrel::faultInLargePages(3 * Vantrel::kLargePage, [&asked] { return ++asked <= 2; });
    if (asked == 0)
        GTEST_SKIP() << "no faulting in ahead here";
    EXPECT_EQ(asked, 3);
    const long before = threadPageFaults();
    auto* const taken = static_cast<char*>(Vantrel::reserveLargePages(2 * Vantrel::kLargePage - 1));
    std::fill(taken, taken + 2 * Vantrel::kLargePage, char{1});
    const long faults = threadPageFaults() - before;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(taken) % Vantrel::kLargePage, 0u);
    if (plain)
        EXPECT_LT(faults, 2) << "faulted in again";
    Vantrel::releaseLargePages(taken, 2 * Vantrel::kLargePage - 1);
    auto* const again = static_cast<char*>(Vantrel::reserveLargePages(Vantrel::kLargePage + 1));
    EXPECT_EQ(again, taken);
    Vantrel::releaseLargePages(again, Vantrel::kLargePage + 1);
}

// Runs kept at the offsets from at and of the sizes of kept, in turn; given: their bytes.
Vantrel::MemoryRuns keptRuns(char* at, const std::vector<std::pair<int, int>>& kept, std::size_t& given) {
    Vantrel::MemoryRuns runs;
    for (const auto& [offset, size] : kept) {
        runs.keep(at + offset, static_cast<std::size_t>(size));
        given += static_cast<std::size_t>(size);
    }
    return runs;
}

// The largest run gives its end first, as much as is asked and no more than it holds.
TEST(MemoryRuns, TheLargestRunGivesItsEndFirst) {
    char arena[64] = {};
    char* const at = arena;
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> kept; // offset and size
        int most;
        int taken; // offset, -1 for none
        int size;
    };
    const Case cases[] = {
        {"part of the largest", {{0, 8}, {16, 24}}, 4, 36, 4},
        {"all of the largest, no more", {{0, 8}, {16, 24}}, 30, 16, 24},
        {"nothing asked", {{0, 8}}, 0, -1, 0},
        {"no runs", {}, 8, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t given = 0;
        Vantrel::MemoryRuns runs = keptRuns(at, c.kept, given);
        const auto [taken, size] = runs.takeFromLargest(static_cast<std::size_t>(c.most));
        EXPECT_EQ(taken, c.taken < 0 ? nullptr : at + c.taken);
        EXPECT_EQ(size, static_cast<std::size_t>(c.size));
        std::size_t held = 0;
        for (const auto& [start, bytes] : runs.runs()) {
            held += bytes;
            EXPECT_TRUE(taken == nullptr || start + bytes <= taken || start >= taken + size) << "taken twice";
        }
        EXPECT_EQ(held, given - size);
    }
}

// The run that ends at a place is taken whole, whatever its size; none where no run ends there.
TEST(MemoryRuns, TheRunEndingAtAPlaceIsTakenWhole) {
    char arena[64] = {};
    char* const at = arena;
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> kept; // offset and size
        int end;
        int size; // 0 for none
    };
    const Case cases[] = {
        {"the smaller of two", {{0, 8}, {16, 24}}, 8, 8},
        {"the larger of two", {{0, 8}, {16, 24}}, 40, 24},
        {"two joined", {{0, 8}, {8, 8}}, 16, 16},
        {"a run's start is not its end", {{16, 8}}, 16, 0},
        {"within a run", {{16, 24}}, 32, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t given = 0;
        Vantrel::MemoryRuns runs = keptRuns(at, c.kept, given);
        EXPECT_EQ(runs.takeEndingAt(at + c.end), static_cast<std::size_t>(c.size));
        std::size_t held = 0;
        for (const auto& [start, bytes] : runs.runs()) {
            held += bytes;
            EXPECT_NE(start + bytes, c.size > 0 ? at + c.end : nullptr) << "still held";
        }
        EXPECT_EQ(held, given - static_cast<std::size_t>(c.size));
    }
}

// Large pages given back beyond those faulted in ahead leave the process when the kept ones are
// trimmed.
TEST(LargePages, TrimmingGivesBackTheLargePagesKeptBeyondThoseFaultedIn) {
    Vantrel::keepFreedMemory();
    Vantrel::trimKeptLargePages();
    constexpr std::size_t kBytes = 8 * Vantrel::kLargePage;
    auto* const block = static_cast<char*>(Vantrel::reserveLargePages(kBytes));
    std::fill(block, block + kBytes, char{1});
    Vantrel::releaseLargePages(block, kBytes);
    const long held = residentAnonymousKiB();
    Vantrel::trimKeptLargePages();
    // Those faulted in ahead by the tests before (a few large pages) may stay.
    EXPECT_GE(held - residentAnonymousKiB(), static_cast<long>(kBytes / 2 / 1024));
}

// A block larger than the large pages faulted in ahead takes what is left of them and continues in
// the room mapped after them, also once the kept pages were trimmed (others given back go first);
// every byte of it can be written.
TEST(LargePages, ABlockLargerThanThePagesFaultedInContinuesAfterThem) {
    Vantrel::keepFreedMemory();
    Vantrel::trimKeptLargePages(0); // none kept by the tests before
    constexpr std::size_t kApart = 5 * Vantrel::kLargePage;
    void* const apart = Vantrel::reserveLargePages(kApart);
    int asked = 0;
    Vantrel::faultInLargePages(3 * Vantrel::kLargePage, [&asked] { return ++asked > 0; });
    if (asked == 0)
        GTEST_SKIP() << "no faulting in ahead here";
    auto* const first = static_cast<char*>(Vantrel::reserveLargePages(Vantrel::kLargePage));
    // Pages given back apart from them, beyond those faulted in.
    Vantrel::releaseLargePages(apart, kApart);
    Vantrel::trimKeptLargePages();
    constexpr std::size_t kLarger = 6 * Vantrel::kLargePage;
    auto* const larger = static_cast<char*>(Vantrel::reserveLargePages(kLarger));
    if (larger == first + Vantrel::kLargePage) {
        std::fill(larger, larger + kLarger, char{2});
        EXPECT_EQ(std::count(larger, larger + kLarger, char{2}), static_cast<std::ptrdiff_t>(kLarger));
    } else {
        ADD_FAILURE() << "the block did not continue after the pages faulted in";
    }
    Vantrel::releaseLargePages(larger, kLarger);
    Vantrel::releaseLargePages(first, Vantrel::kLargePage);
    // Trimmed to none, every page kept leaves the process.
    const long held = residentAnonymousKiB();
    Vantrel::trimKeptLargePages(0);
    EXPECT_GE(held - residentAnonymousKiB(), static_cast<long>(kLarger / 2 / 1024));
}

} // namespace
