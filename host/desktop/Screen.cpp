/*
 * Starts and stops the display for the desktop, copying the reason of a failed start into the
 * caller's buffer.
 */
#include "host/desktop/Screen.h"

#include "platform/display/Display.h"

#include <algorithm>
#include <cstring>
#include <string>

bool VantrelOpenScreen(char* why, std::size_t room) {
    std::string reason;
    if (display::Start(&reason))
        return true;
    // A longer reason is cut to room - 1 bytes; with no room, why is not touched.
    if (room > 0) {
        const std::size_t length = std::min(reason.size(), room - 1);
        std::memcpy(why, reason.data(), length);
        why[length] = '\0';
    }
    return false;
}

void VantrelCloseScreen() {
    display::Stop();
}
