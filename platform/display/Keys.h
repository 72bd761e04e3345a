#pragma once
// Keys of the screen as Windows' virtual-key codes.

#include <SDL2/SDL_keyboard.h>

namespace display {

// The virtual key of a key, 0 for a key Windows has no code for here.
int VirtualKey(const SDL_Keysym& key);

} // namespace display
