#pragma once
// Xlib's error handling for the X connections SDL opens.

struct _XDisplay;

namespace display {

// SDL wakes its waiting event loop by sending a client message to one of its windows over a second
// X connection. When that window is destroyed in between, the server answers BadWindow, which
// Xlib's default handler makes fatal to the process. From this call on, that error is dropped; any
// other goes to the handler that was in place.
void DropWakeupsToGoneXWindows();
// When the connection to the X server is lost (the server ended, the network went), the process ends at
// once with status 1, saying so on the standard error. Xlib's own handler calls exit(), whose handlers
// then close the windows over the lost connection, where Xlib waits for an answer forever.
void EndWhenTheConnectionIsLost();
// Every error on this connection is dropped: the clipboard's, which writes to other programs' windows,
// which may be gone by the time the server does it.
void IgnoreErrorsOf(_XDisplay* connection);

} // namespace display
