#pragma once
// The headless desktop's stop when a window waits for an answer nobody gives (a dialog, a message box,
// a file dialog or a popup menu with no script queued): on a screen the window would wait for the user.

#include <stdexcept>

namespace user {

class Unanswered : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

} // namespace user
