#pragma once
// The desktop on a real screen, through SDL2 (X11 or Wayland). A program that
// wants its windows seen calls display::Start() once when it starts, after
// which every top-level window of user::Desktop::Current() is a native window,
// input comes from the screen, the clock is the monotonic one and message and
// modal loops wait for input. Without Start the desktop stays headless, as
// every test that does not start a display expects.

#include <string>

#include "platform/user/handles.h"

namespace display {

// Opens the screen named by the environment (DISPLAY, WAYLAND_DISPLAY) and
// attaches it to the current desktop; false, with SDL's reason in error, when
// there is none.
bool Start(std::string* error = nullptr);
// Closes the native windows and detaches the screen: the desktop is headless again.
void Stop();
bool Started();

// The X11 id of the native window that shows a top-level window, 0 when it
// has none (hidden, not yet presented, or not on X11).
unsigned long NativeWindow(HWND hwnd);

} // namespace display
