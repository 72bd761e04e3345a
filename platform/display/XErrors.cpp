/*
 * Replaces Xlib's error handlers, which are process-wide rather than per connection. Protocol
 * errors are filtered by connection and kind, and the rest are passed on; a lost connection ends
 * the process.
 */
#include "platform/display/XErrors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

namespace display {

namespace {

XErrorHandler gPrevious = nullptr;
// Holds a single connection: a later IgnoreErrorsOf replaces the earlier one.
std::atomic<::Display*> gIgnored{nullptr};

int OnXError(::Display* connection, XErrorEvent* error) {
    if (connection == gIgnored.load())
        return 0;
    if (error->error_code == BadWindow && error->request_code == X_SendEvent)
        return 0;
    return gPrevious != nullptr ? gPrevious(connection, error) : 0;
}

int OnConnectionLost(::Display* connection) {
    const char* name = connection != nullptr ? DisplayString(connection) : nullptr;
    const std::string text = std::string(program_invocation_short_name) +
                             ": the connection to the X display \"" + (name != nullptr ? name : "") +
                             "\" was lost\n";
    // A write may take only part of the text, so it continues from there and gives up on an error.
    for (std::size_t written = 0; written < text.size();) {
        const ssize_t n = write(STDERR_FILENO, text.data() + written, text.size() - written);
        if (n <= 0)
            break;
        written += static_cast<std::size_t>(n);
    }
    _exit(1);
}

} // namespace

void EndWhenTheConnectionIsLost() {
    XSetIOErrorHandler(&OnConnectionLost);
}

void DropWakeupsToGoneXWindows() {
    const XErrorHandler previous = XSetErrorHandler(&OnXError);
    // A repeated call gets OnXError itself back; storing that would make it call itself without
    // end.
    if (previous != &OnXError)
        gPrevious = previous;
}

void IgnoreErrorsOf(::Display* connection) {
    gIgnored = connection;
    DropWakeupsToGoneXWindows();
}

} // namespace display
