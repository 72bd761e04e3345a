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
#include <vector>

namespace user {

struct ClipboardFormat {
    std::string type; // MIME type
    std::vector<std::uint8_t> bytes;
};

inline constexpr const char* kClipboardText = "text/plain;charset=utf-8";
inline constexpr const char* kClipboardPng = "image/png";
inline constexpr const char* kClipboardSvg = "image/svg+xml";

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

    // The desktop's clipboard, shared with other programs. What this program puts there it offers in
    // formats named by MIME type ("text/plain;charset=utf-8", "image/png", "image/svg+xml"), in order
    // of preference; it owns the clipboard until another program takes it.
    virtual void SetClipboard(std::vector<ClipboardFormat> formats) = 0;
    virtual bool OwnsClipboard() = 0;
    // The bytes another program offers in a format; none when it offers no such format, or nobody
    // offers anything, or it does not answer within a second or two.
    virtual std::optional<std::vector<std::uint8_t>> ClipboardBytes(const std::string& type) = 0;
};

} // namespace user
