#pragma once
// A private X server for tests that show windows: Xvfb on a display number it
// picks itself (-displayfd), 24 bits deep, stopped when the object goes. Also
// runs the X tools the tests act and look with (xdotool, import). Its keyboard
// has keys of their own for the characters beyond ASCII that the tests type:
// xdotool would bind such a character to a spare key only while it types it,
// and a program that reads the key after the binding is undone (a busy
// machine) reads another character.

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace tests {

class XServer {
public:
    // Starts Xvfb and points DISPLAY at it; Running() is false when Xvfb is not
    // installed or did not start (Why() says which).
    XServer();
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool Running() const { return mPid > 0; }
    const std::string& Why() const { return mWhy; }

    // Whether a program is on PATH.
    static bool Installed(const std::string& program);
    // Starts a program without waiting for it; its process id, or -1.
    static pid_t Spawn(const std::vector<std::string>& argv);
    // Whether the program has ended (with its exit status), without waiting.
    static std::optional<int> Ended(pid_t pid);
    // Runs a program to its end; its exit status.
    static int Run(const std::vector<std::string>& argv);

private:
    pid_t mPid = -1;
    std::string mWhy;
    std::string mOldDisplay;
    bool mHadDisplay = false;
};

} // namespace tests
