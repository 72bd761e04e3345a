/*
 * Runs a private X server for as long as an object lives, and gives tests helpers to start and
 * reap other programs. The constructor spawns Xvfb, reads its display number from a pipe, then
 * changes the environment and adds keys; the destructor stops the server and puts DISPLAY back.
 * Since the environment belongs to the whole process, programs started through the helpers while
 * the object lives inherit the new DISPLAY.
 */
#include "tests/platform/display/XServer.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>

extern char** environ;

namespace tests {

namespace {

// Gives each keysym a key of its own: the first keycodes that carry no keysym.
void AddKeys(const std::string& display, const std::vector<KeySym>& keysyms) {
    Display* x = XOpenDisplay(display.c_str());
    if (x == nullptr)
        return;
    int low = 0, high = 0, perKey = 0;
    XDisplayKeycodes(x, &low, &high);
    KeySym* map = XGetKeyboardMapping(x, static_cast<KeyCode>(low), high - low + 1, &perKey);
    std::size_t next = 0;
    for (int code = high; code >= low && next < keysyms.size(); --code) {
        // The map is one flat array with perKey entries for each keycode, starting at low: with
        // low 8 and perKey 7, keycode 10 starts at entry 14.
        const KeySym* syms = map + static_cast<std::ptrdiff_t>(code - low) * perKey;
        if (std::all_of(syms, syms + perKey, [](KeySym k) { return k == NoSymbol; })) {
            // The same keysym fills the unshifted and shifted places, so the character comes out
            // whether or not Shift is down.
            KeySym both[2] = {keysyms[next], keysyms[next]};
            XChangeKeyboardMapping(x, code, 2, both, 1);
            ++next;
        }
    }
    XFree(map);
    XSync(x, False);
    XCloseDisplay(x);
}

} // namespace

bool XServer::Installed(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const std::string full = dir + "/" + program;
        if (access(full.c_str(), X_OK) == 0)
            return true;
    }
    return false;
}

pid_t XServer::Spawn(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
        return -1;
    return pid;
}

std::optional<int> XServer::Ended(pid_t pid) {
    int status = 0;
    // A value comes back once only: this call reaps the child, so asking again for the same pid
    // gives nullopt. A child ended by a signal gives -1.
    if (waitpid(pid, &status, WNOHANG) != pid)
        return std::nullopt;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int XServer::Run(const std::vector<std::string>& argv) {
    const pid_t pid = Spawn(argv);
    if (pid < 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

XServer::XServer() {
    if (!Installed("Xvfb")) {
        mWhy = "Xvfb is not installed";
        return;
    }
    int fds[2];
    if (pipe(fds) != 0) {
        mWhy = "no pipe for Xvfb's display number";
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::string fd = std::to_string(fds[1]);
    // Without -noreset, the server starts afresh whenever its last client leaves: it drops a client
    // still connecting meanwhile, and the keys added below with it. Without -r, a key whose release
    // a busy machine holds up for more than 660 ms is repeated.
    std::vector<std::string> argv{"Xvfb", "-displayfd",   fd,          "-noreset", "-r", "-screen",
                                  "0",    "1280x1024x24", "-nolisten", "tcp"};
    std::vector<char*> args;
    for (std::string& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's copy of the write end closed, an Xvfb that dies early ends the read below
    // at once instead of leaving it to wait out the timeout.
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        mWhy = "Xvfb did not start";
        return;
    }
    // A loaded machine may take Xvfb many seconds to start: it is waited for up to two minutes.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    // The time limit applies to each byte. "99\n" leaves "99" in number, which makes DISPLAY
    // ":99".
    for (char c = 0; poll(&p, 1, 120000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n';)
        number.push_back(c);
    close(fds[0]);
    if (number.empty()) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        mWhy = "Xvfb gave no display number";
        return;
    }
    // Set only once the display number is known, so after any earlier return Running() is false
    // and the destructor leaves the environment alone.
    mPid = pid;
    if (const char* old = std::getenv("DISPLAY")) {
        mHadDisplay = true;
        // Copied before setenv, which may invalidate the pointer getenv returned.
        mOldDisplay = old;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    AddKeys(":" + number, {XK_mu});
}

XServer::~XServer() {
    if (mPid <= 0)
        return;
    kill(mPid, SIGTERM);
    waitpid(mPid, nullptr, 0);
    // The flag tells a DISPLAY that was empty from one that was not set at all.
    if (mHadDisplay)
        setenv("DISPLAY", mOldDisplay.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

} // namespace tests
