#pragma once
// A real display behind the desktop. While none is attached the desktop is
// headless: nothing is shown, the clock moves only when a test moves it and
// modal loops, message boxes and menus are answered by scripts. A display
// (platform/display) attaches one when the process starts; from then on the
// desktop shows its top-level windows, takes its input from the display,
// reads the monotonic clock and waits for input instead of failing when idle.

#include <cstdint>
#include <optional>
#include <string>

namespace user {

class Screen {
public:
    virtual ~Screen() = default;

    // Milliseconds on the monotonic clock since the display started.
    virtual std::uint64_t Now() = 0;
    // Turns the display's pending events into queued input; does not wait.
    virtual void Poll() = 0;
    // Shows what was painted since the last call, with the windows placed as
    // their rectangles say.
    virtual void Present() = 0;
    // Presents, then waits for input, at most until the clock reads `until`
    // (for ever without one).
    virtual void Wait(std::optional<std::uint64_t> until) = 0;

    // The desktop's clipboard text, none when it holds no text.
    virtual std::optional<std::u16string> ClipboardText() = 0;
    virtual void SetClipboardText(const std::u16string& text) = 0;
};

} // namespace user
