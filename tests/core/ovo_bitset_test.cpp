/*
 * Checks a bit set made of 32-bit words and a fill word that stands for the bits beyond them. The
 * fill matters to searching, combining and testing, so a set with a fill of ones has no end. The
 * last test reads the same data through the host interface.
 */
#include "core/OvoBitset.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t kOnes = 0xFFFFFFFFu;

TEST(OvoBitset, SetFirstFillsWholeWordsThenMasksThePartialOne) {
    struct Case {
        std::uint32_t n;
        std::vector<std::uint32_t> words;
    };
    // 33 takes one whole word and one bit. 70 is 32 + 32 + 6, so the set grows from two words to
    // three and the last one is 0x3F.
    const Case cases[] = {
        {0, {0, 0}},      {1, {1, 0}},      {31, {0x7FFFFFFF, 0}},
        {32, {kOnes, 0}}, {33, {kOnes, 1}}, {70, {kOnes, kOnes, 0x3F}},
    };
    for (const Case& c : cases) {
        OvoBitset set({0, 0}, 0);
        set.SetFirst(c.n);
        ASSERT_EQ(set.WordCount(), c.words.size()) << c.n;
        for (std::uint32_t i = 0; i < c.words.size(); ++i)
            EXPECT_EQ(set.Word(i), c.words[i]) << c.n << " word " << i;
    }
}

TEST(OvoBitset, FindFirstAndLastAccountForTheFill) {
    struct Case {
        const char* what;
        OvoBitset set;
        std::int32_t first, last;
    };
    // FindLast gives the position after the last set bit: bit 40 is bit 8 of word 1, and the
    // answer is 41. Hence 0 means that no bit is set, and -1 that the fill goes on without end.
    // With only the fill set, the first bit is 3 * 32 = 96.
    const Case cases[] = {
        {"null handle", OvoBitset(), -1, 0},
        {"empty", OvoBitset({0, 0}, 0), -1, 0},
        {"bits 5 and 40", OvoBitset({1u << 5, 1u << 8}, 0), 5, 41},
        {"top bit of word 1", OvoBitset({0, 0x80000000u}, 0), 63, 64},
        {"only the fill", OvoBitset({0, 0, 0}, kOnes), 96, -1},
        {"bit 3 and the fill", OvoBitset({8, 0}, kOnes), 3, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.set.FindFirst(), c.first) << c.what;
        EXPECT_EQ(c.set.FindLast(), c.last) << c.what;
    }
}

TEST(OvoBitset, OrAndXorExtendTheShorterSideByItsFill) {
    const OvoBitset shortOnes({0x0F, 0}, kOnes);
    const OvoBitset longZeros({0xF0, 0, 0, 0x5}, 0);

    // Words 2 and 3 are missing in the shorter set and count as its fill of ones. OR therefore
    // gives ones there, and XOR below turns 0x5 into its complement.
    OvoBitset orSet = longZeros;
    orSet |= shortOnes;
    EXPECT_EQ(orSet.WordCount(), 4u);
    EXPECT_EQ(orSet.Word(0), 0xFFu);
    EXPECT_EQ(orSet.Word(2), kOnes);
    EXPECT_EQ(orSet.Word(3), kOnes);
    EXPECT_EQ(orSet.Fill(), kOnes);

    OvoBitset xorSet = shortOnes;
    xorSet ^= longZeros;
    EXPECT_EQ(xorSet.WordCount(), 4u);
    EXPECT_EQ(xorSet.Word(0), 0xFFu);
    EXPECT_EQ(xorSet.Word(2), kOnes);
    EXPECT_EQ(xorSet.Word(3), ~0x5u);
    EXPECT_EQ(xorSet.Fill(), kOnes);
    EXPECT_TRUE(xorSet.Test(100)); // beyond the words: the fill

    OvoBitset self = longZeros;
    const OvoBitset& alias = self;
    // Both operands are the same object, so its words are read while they are being replaced; they
    // have to cancel out completely.
    self ^= alias;
    EXPECT_EQ(self.FindFirst(), -1);
}

TEST(OvoBitset, CopiesAreIndependent) {
    OvoBitset a({0, 0}, 0);
    OvoBitset b = a;
    // Changing the copy must not reach the set it was copied from, and further down clearing b
    // must leave the bits that a took from it.
    b.SetFirst(3);
    EXPECT_EQ(a.FindLast(), 0);
    EXPECT_EQ(b.FindLast(), 3);
    a |= b;
    const OvoBitset& sameB = b;
    b ^= sameB;
    EXPECT_EQ(a.FindLast(), 3);
    EXPECT_EQ(b.FindLast(), 0);
}

TEST(OvoBitset, TestReadsTheFillBeyondTheStoredWords) {
    const OvoBitset set({0, 0}, kOnes);
    EXPECT_FALSE(set.Test(10));
    EXPECT_TRUE(set.Test(100));
}

// What the host sees of a set (IOvoBitset), and a set read back from one.
TEST(OvoBitset, TheHostReadsItsWordsAndHandsSetsBack) {
    Ovo::BitsetRep* rep = new Ovo::BitsetRep({5, 6, 7}, kOnes);
    DWORD words[3] = {};
    DWORD fill = 0;
    // Only the words asked for are written, so words[1] keeps its zero. The fill is delivered even
    // when the copy is partial.
    EXPECT_EQ(rep->CopyWords(1, words, &fill), S_FALSE) << "words were left out";
    EXPECT_EQ(words[0], 5u);
    EXPECT_EQ(words[1], 0u);
    EXPECT_EQ(fill, kOnes);
    EXPECT_EQ(rep->CopyWords(3, words, &fill), S_OK);
    // A refused Destroy leaves the object alive, and it can still be cloned and read below.
    EXPECT_EQ(rep->Destroy(), E_FAIL) << "still referenced";
    IOvoBitset* clone = nullptr;
    ASSERT_EQ(rep->Clone(&clone), S_OK);
    const OvoBitset shared = OvoBitset::FromInterface(rep);
    EXPECT_TRUE(shared.Test(32 + 1)) << "6 has bit 1";
    EXPECT_TRUE(shared.Test(200)) << "the fill";
    rep->Release();
    clone->Release();
    EXPECT_EQ(OvoBitset::FromInterface(nullptr).WordCount(), 0u);
}

} // namespace
