#pragma once
// A headless screen for the programs that act on the main window as a person would (desktop_replay,
// desktop_monkey): whenever the desktop waits for input with no timer due within settleMs of the last
// action, the window is idle and the next action is taken.
//
// Its clock is the real one, or (Clock::Worked) one that runs with the processor time the program
// takes and moves on at once to the timer it waits for: what the program does in a given time (a
// graph drawn within its time limit) is then the same on a loaded machine as on an idle one, and no
// time passes idle.

#include <time.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/user/Screen.h"

class IdleScreen : public user::Screen {
public:
    enum class Clock { Real, Worked };

    explicit IdleScreen(std::uint64_t settleMs, Clock clock = Clock::Real)
        : mSettleMs(settleMs), mClock(clock), mWorkStart(Worked()) {}

    std::uint64_t Now() override {
        if (mClock == Clock::Worked)
            return Worked() - mWorkStart + mSkipped;
        return static_cast<std::uint64_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - mStart)
                .count());
    }
    void Poll() override {}
    void Present() override {}

    void Wait(std::optional<std::uint64_t> until) override {
        const std::uint64_t now = Now();
        if (until && *until < mLast + mSettleMs) {
            if (*until > now) {
                if (mClock == Clock::Worked)
                    mSkipped += *until - now;
                else
                    std::this_thread::sleep_for(std::chrono::milliseconds(*until - now));
            }
            return;
        }
        Act();
        mLast = Now();
    }

    // The clipboard: what the program put there, until the actions offer text as another program would.
    void SetClipboard(std::vector<user::ClipboardFormat> formats) override {
        mClipboard = std::move(formats);
        mOwned = true;
    }
    bool OwnsClipboard() override { return mOwned; }
    std::optional<std::vector<std::uint8_t>> ClipboardBytes(const std::string& type) override {
        for (const user::ClipboardFormat& format : mClipboard)
            if (format.type == type)
                return format.bytes;
        return std::nullopt;
    }

protected:
    // The next action: input given, or the program asked to end.
    virtual void Act() = 0;

    // Text another program offers on the clipboard.
    void OfferText(const std::string& utf8) {
        mClipboard = {user::ClipboardFormat{user::kClipboardText, {utf8.begin(), utf8.end()}}};
        mOwned = false;
    }

private:
    // The processor time the process has taken, in milliseconds.
    static std::uint64_t Worked() {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<std::uint64_t>(t.tv_sec) * 1000 + static_cast<std::uint64_t>(t.tv_nsec) / 1000000;
    }

    std::uint64_t mSettleMs;
    Clock mClock;
    std::uint64_t mWorkStart;
    std::uint64_t mSkipped = 0; // the waits the worked clock moved on at once
    std::chrono::steady_clock::time_point mStart = std::chrono::steady_clock::now();
    std::uint64_t mLast = 0;
    std::vector<user::ClipboardFormat> mClipboard;
    bool mOwned = false;
};
