#pragma once
// The entry points of libhost_screen.so, the library that puts the desktop on a real screen (SDL2
// and the libraries it needs). vantrel loads it only to show a window, so that a command-line run
// starts without them.

#include <cstddef>

extern "C" {

// Opens the screen the environment names and attaches it to the desktop; false, with the reason in
// why (room bytes, terminated), when there is none.
bool VantrelOpenScreen(char* why, std::size_t room);
// Closes the native windows and detaches the screen.
void VantrelCloseScreen();
}
