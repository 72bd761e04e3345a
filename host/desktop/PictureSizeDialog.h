#pragma once
// File > Export Picture...'s size: the picture's width and height in pixels, at the resolution of a
// figure (kPictureDpi); the view is drawn for a page of that size, so that it lays itself out there.

#include <optional>

#include "platform/user/handles.h"
#include "platform/win32/types.h"

namespace Vantrel {

// A picture saved as PNG is drawn at this resolution: a figure's.
inline constexpr int kPictureDpi = 300;
// The sizes a picture may take, in pixels at kPictureDpi each way.
inline constexpr LONG kSmallestPicture = 64, kLargestPicture = 20000;

// Asks for the picture's size, proposed first; none when the user cancelled. A size beyond
// kSmallestPicture to kLargestPicture, or no number, keeps the dialog open after a message says so.
std::optional<SIZE> AskPictureSize(HWND owner, SIZE proposed);

} // namespace Vantrel
