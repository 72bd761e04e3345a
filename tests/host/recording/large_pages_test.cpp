#include "host/recording/LargePages.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace {

std::byte patternAt(std::size_t i) {
    return static_cast<std::byte>((i * 131) >> 3);
}

// Pages faulted in ahead of a writer keep what the writer put there, before and while they are
// faulted in, whether the range starts on a page or not, and stopping early leaves the rest as it is.
TEST(PagesAhead, KeepWhatIsWrittenBeforeAndWhileTheyAreFaultedIn) {
    constexpr std::size_t kBytes = 5 * Vantrel::kLargePage + 12345;
    for (const std::size_t offset : {std::size_t{0}, std::size_t{777}}) {
        std::vector<std::byte> buffer;
        Vantrel::reserveInLargePages(buffer, offset + kBytes);
        buffer.resize(offset + kBytes / 3);
        for (std::size_t i = 0; i < buffer.size(); ++i)
            buffer[i] = patternAt(i);
        {
            const Vantrel::PagesAhead ahead(buffer.data() + offset, kBytes);
            const std::size_t before = buffer.size();
            buffer.resize(offset + kBytes); // within the capacity: the data stay where they are
            for (std::size_t i = before; i < buffer.size(); ++i)
                buffer[i] = patternAt(i);
        }
        for (std::size_t i = 0; i < buffer.size(); ++i)
            ASSERT_EQ(buffer[i], patternAt(i)) << "byte " << i << ", offset " << offset;
    }
    std::vector<std::byte> zeros(3 * Vantrel::kLargePage);
    { const Vantrel::PagesAhead stopped(zeros.data() + 1, zeros.size() - 1); }
    for (std::size_t i = 0; i < zeros.size(); ++i)
        ASSERT_EQ(zeros[i], std::byte{0}) << "byte " << i;
}

} // namespace
