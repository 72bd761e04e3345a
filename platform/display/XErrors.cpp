#include "platform/display/XErrors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <atomic>

namespace display {

namespace {

XErrorHandler gPrevious = nullptr;
std::atomic<::Display*> gIgnored{nullptr};

int OnXError(::Display* connection, XErrorEvent* error) {
    if (connection == gIgnored.load())
        return 0;
    if (error->error_code == BadWindow && error->request_code == X_SendEvent)
        return 0;
    return gPrevious != nullptr ? gPrevious(connection, error) : 0;
}

} // namespace

void DropWakeupsToGoneXWindows() {
    const XErrorHandler previous = XSetErrorHandler(&OnXError);
    if (previous != &OnXError)
        gPrevious = previous;
}

void IgnoreErrorsOf(::Display* connection) {
    gIgnored = connection;
    DropWakeupsToGoneXWindows();
}

} // namespace display
