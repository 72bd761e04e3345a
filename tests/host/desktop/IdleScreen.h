#pragma once
// A headless screen on the real clock for the programs that act on the main window as a person
// would (desktop_replay, desktop_monkey): whenever the desktop waits for input with no timer due within
// settleMs of the last action, the window is idle and the next action is taken.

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
    explicit IdleScreen(std::uint64_t settleMs) : mSettleMs(settleMs) {}

    std::uint64_t Now() override {
        return static_cast<std::uint64_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - mStart)
                .count());
    }
    void Poll() override {}
    void Present() override {}

    void Wait(std::optional<std::uint64_t> until) override {
        const std::uint64_t now = Now();
        if (until && *until < mLast + mSettleMs) {
            if (*until > now)
                std::this_thread::sleep_for(std::chrono::milliseconds(*until - now));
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
    std::uint64_t mSettleMs;
    std::chrono::steady_clock::time_point mStart = std::chrono::steady_clock::now();
    std::uint64_t mLast = 0;
    std::vector<user::ClipboardFormat> mClipboard;
    bool mOwned = false;
};
