#include "platform/display/XErrors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace display {

namespace {

XErrorHandler gPrevious = nullptr;

int OnXError(::Display* connection, XErrorEvent* error) {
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

} // namespace display
