/*
 * Covers the pointer arrays in two respects: how their storage grows and shrinks, and who owns the
 * elements. Interface arrays hold one reference per element, while CIArray deletes its objects.
 * The tests pass in objects that record their own release or destruction, then compare that log
 * with the expected order. Counted objects belong to the test and do not delete themselves at
 * zero, so their counts can still be read once the array is gone.
 */
#include "core/CIArray.h"
#include "core/InterfaceArray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Counts its references and logs every release, so tests see who was released and in which order.
struct Counted final : IUnknown {
    Counted(int id, std::vector<int>& log) : id(id), log(log) {}
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override {
        log.push_back(id);
        return --refs;
    }
    int id;
    // The initial reference stands for the test itself; an element held by one array therefore
    // counts 2.
    ULONG refs = 1;
    std::vector<int>& log;
};

TEST(CArrayVoidP, GrowsInStepsOrByDoubling) {
    struct Case {
        std::uint32_t capacity, step, newSize;
        bool doubling;
        std::uint32_t grownCapacity;
    };
    const Case cases[] = {
        {0, 0, 1, true, 8},                            // step 0 means 8: max(8, 0)
        {8, 8, 9, true, 16},                           // (9 / 8 + 1) x 8
        {8, 8, 9, false, 16},   {16, 4, 17, true, 32}, // doubling beats (17 / 4 + 1) x 4 = 20
        {16, 4, 17, false, 20}, {16, 4, 16, true, 16}, // fits: no growth
    };
    for (const Case& c : cases) {
        CArrayVoidP array(c.capacity, c.step);
        array.mDoubling = c.doubling;
        // With doubling off only the step rounding counts, so growing from 16 to 17 ends at 20
        // rather than 32.
        array.SetSize(c.newSize);
        EXPECT_EQ(array.GetCapacity(), c.grownCapacity) << c.capacity << "/" << c.step << " -> " << c.newSize;
        EXPECT_EQ(array.GetCount(), c.newSize);
        for (std::uint32_t i = 0; i < c.newSize; ++i)
            EXPECT_EQ(array[i], nullptr);
    }
}

TEST(CArrayVoidP, ElementAtPastTheEndGrowsByStepPlusIndexAndKeepsContents) {
    CArrayVoidP array(0, 4);
    array.mDoubling = 0;
    int marker = 0;
    *array.ElementAt(0) = &marker;
    EXPECT_EQ(array.GetCapacity(), 4u); // 4 + 0
    *array.ElementAt(10) = &marker;
    // The old capacity of 4 does not enter the sum. The count becomes the index plus one, 11, and
    // the skipped slots read as null.
    EXPECT_EQ(array.GetCapacity(), 14u); // 4 + 10
    EXPECT_EQ(array.GetCount(), 11u);
    EXPECT_EQ(array[0], &marker);
    EXPECT_EQ(array[5], nullptr);
    EXPECT_EQ(array[10], &marker);
}

TEST(CArrayVoidP, ImpossibleSizesFailAsAllocationFailures) {
    CArrayVoidP array;
    EXPECT_THROW(array.SetSize(0xFFFFFFF0u), std::bad_alloc);
    // The count needed here is index + 1, which wraps to 0 in 32 bits. It must still fail rather
    // than pass as an empty array.
    EXPECT_THROW(array.ElementAt(0xFFFFFFFFu), std::bad_alloc);
    EXPECT_EQ(array.GetCount(), 0u);
}

TEST(IUnknownArray, HoldsOneReferencePerElementAndReleasesLastFirst) {
    std::vector<int> log;
    Counted a(1, log), b(2, log), c(3, log);
    {
        IUnknownArray array;
        array.Add(&a);
        // A null pointer takes a slot and counts as an element, but leaves nothing to release:
        // four elements, three log entries.
        array.Add(nullptr);
        array.Add(&b);
        array.Add(&c);
        EXPECT_EQ(a.refs, 2u);
        EXPECT_EQ(array.GetCount(), 4u);
    }
    EXPECT_EQ(log, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(a.refs + b.refs + c.refs, 3u);
}

TEST(IUnknownArray, RemoveAtReleasesAndClosesTheGap) {
    std::vector<int> log;
    Counted a(1, log), b(2, log), c(3, log);
    InterfaceArray<Counted> array;
    for (Counted* p : {&a, &b, &c})
        array.Add(p);
    // Releases b and moves c from slot 2 to slot 1.
    array.RemoveAt(1);
    EXPECT_EQ(log, std::vector<int>{2});
    ASSERT_EQ(array.GetCount(), 2u);
    EXPECT_EQ(array[0], &a);
    EXPECT_EQ(array[1], &c);
    array.RemoveAt(1); // the last: released, nothing moves
    array.RemoveAt(5); // past the count: nothing
    EXPECT_EQ(log, (std::vector<int>{2, 3}));
    ASSERT_EQ(array.GetCount(), 1u);
    EXPECT_EQ(array[0], &a);
}

TEST(IUnknownArray, ShrinkingReleasesTheCutElementsAndHalvesSparseStorage) {
    std::vector<int> log;
    std::vector<Counted> items;
    items.reserve(40);
    for (int i = 0; i < 40; ++i)
        items.emplace_back(i, log);
    IUnknownArray array(0, 8);
    for (Counted& item : items)
        array.Add(&item);
    // Forty additions double the storage from 8 through 16 and 32 to 64; steps of 8 alone would
    // stop at 40.
    ASSERT_EQ(array.GetCapacity(), 64u);

    array.Resize(20); // not below a quarter: storage kept
    EXPECT_EQ(array.GetCapacity(), 64u);
    EXPECT_EQ(log.size(), 20u);
    EXPECT_EQ(log.front(), 39);
    EXPECT_EQ(log.back(), 20);

    log.clear();
    // A quarter of 64 is 16. Although 3 is also below a quarter of 32, one call halves only once.
    // Elements 19 down to 3 are released, 17 in all.
    array.Resize(3); // below 16: halved, first 3 kept
    EXPECT_EQ(array.GetCapacity(), 32u);
    EXPECT_EQ(log.size(), 17u);
    EXPECT_EQ(array.GetAt(2), &items[2]);
    EXPECT_EQ(items[3].refs, 1u);
    EXPECT_EQ(items[2].refs, 2u);
}

TEST(CIArray, DeletesItsObjects) {
    // Static because the destructor of a local struct cannot reach the automatic variables of the
    // function around it.
    static std::vector<std::string> deleted;
    struct Owned {
        explicit Owned(std::string name) : name(std::move(name)) {}
        ~Owned() { deleted.push_back(name); }
        std::string name;
    };
    {
        CIArray<Owned> array;
        array.Add(std::make_unique<Owned>("first"));
        array.Add(std::make_unique<Owned>("second"));
        array.Add(std::make_unique<Owned>("third"));
        EXPECT_EQ(array.GetAt(1)->name, "second");
        // The cut object is deleted at once; the other two go with the array, last first.
        array.Resize(2);
        EXPECT_EQ(deleted, std::vector<std::string>{"third"});
    }
    EXPECT_EQ(deleted, (std::vector<std::string>{"third", "second", "first"}));
}

} // namespace
