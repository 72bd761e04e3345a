#pragma once
// The clock of the window layer: milliseconds on a 64-bit count that only the
// test moves. GetTickCount reads its low 32 bits, so it wraps after 2^32 ms as
// the platform's does. Moving the clock here delivers nothing; the desktop's
// Advance moves it and delivers the timers that come due on the way. With a
// source (a display's monotonic clock) it reads the source and cannot be moved.

#include <cstdint>
#include <functional>

namespace user {

class TestClock {
public:
    std::uint64_t Now() const { return mSource ? mSource() : mNow; }
    std::uint32_t TickCount() const { return static_cast<std::uint32_t>(Now() & 0xFFFFFFFFu); }
    void Set(std::uint64_t ms) { mNow = ms; }
    void Advance(std::uint64_t ms) { mNow += ms; }
    void UseSource(std::function<std::uint64_t()> source) { mSource = std::move(source); }
    bool Real() const { return static_cast<bool>(mSource); }

private:
    std::uint64_t mNow = 0;
    std::function<std::uint64_t()> mSource;
};

} // namespace user
