#pragma once
// The X11 CLIPBOARD selection, through a connection of its own served on a
// thread of its own, so that other programs get what this one copied whenever
// they ask (also while it is busy or in a modal loop). It offers each format
// under its MIME type, text also as UTF8_STRING, STRING and TEXT, and TARGETS
// and TIMESTAMP; data larger than a request goes in increments (INCR). It
// reads another owner's data the same ways.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/user/Screen.h"

namespace display {

class X11Clipboard {
public:
    // Null when the display named by DISPLAY cannot be opened.
    static std::unique_ptr<X11Clipboard> Open();
    ~X11Clipboard();
    X11Clipboard(const X11Clipboard&) = delete;
    X11Clipboard& operator=(const X11Clipboard&) = delete;

    // Takes the selection with these formats.
    void Set(std::vector<user::ClipboardFormat> formats);
    // Whether the selection is still this program's.
    bool Owned() const;
    // Another owner's data of a MIME type (UTF8_STRING and STRING stand for text); none when there is
    // no other owner, it offers no such format or does not answer within timeoutMs.
    std::optional<std::vector<std::uint8_t>> Get(const std::string& type, int timeoutMs = 1500);

private:
    class Worker;
    explicit X11Clipboard(std::unique_ptr<Worker> worker);
    std::unique_ptr<Worker> mWorker;
};

} // namespace display
