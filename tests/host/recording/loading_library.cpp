// A library whose loading lasts until the test that loads it says: its constructor runs while the
// dynamic loader holds its lock. TARVIK_LOADING_FDS names two pipe ends, "ANNOUNCE,RELEASE": the
// constructor writes a byte to the first, then waits for one from the second.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

struct HeldLoading {
    HeldLoading() {
        int announce = -1, release = -1;
        const char* fds = std::getenv("TARVIK_LOADING_FDS");
        if (fds == nullptr || std::sscanf(fds, "%d,%d", &announce, &release) != 2)
            return;
        char byte = 1;
        if (::write(announce, &byte, 1) != 1)
            return;
        while (::read(release, &byte, 1) < 0 && errno == EINTR) {
        }
    }
};

const HeldLoading held;

} // namespace
