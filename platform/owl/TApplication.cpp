/*
 * Routes a retrieved message up the parent chain: windows without a framework object are passed
 * over, and the first handler ends the walk.
 */
#include "platform/owl/TApplication.h"

#include "platform/owl/TWindow.h"
#include "platform/user/window_api.h"

namespace OWL {

TApplication& TApplication::Current() {
    static TApplication application;
    return application;
}

bool TApplication::ProcessAppMsg(MSG& msg) {
    for (HWND hwnd = msg.hwnd; hwnd != nullptr; hwnd = ::GetParent(hwnd))
        if (TWindow* window = GetWindowPtr(hwnd); window != nullptr && window->PreProcessMsg(msg))
            return true;
    return false;
}

} // namespace OWL
