#include "platform/gdiplus/Startup.h"

#include <cstdlib>
#include <set>

namespace Gdiplus {
namespace {

struct Sessions {
    std::set<ULONG_PTR> open;
    ULONG_PTR next = 0x5000;
    ~Sessions();
};

// Set when the sessions are destroyed at exit or unload: a library's static that shuts its session
// down after that finds none left to close.
constinit bool gGone = false;

Sessions::~Sessions() {
    gGone = true;
}

Sessions* State() {
    if (gGone)
        return nullptr;
    static Sessions s;
    return &s;
}

} // namespace

Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput*) {
    if (token == nullptr || input == nullptr || input->GdiplusVersion < 1 || input->GdiplusVersion > 2)
        return InvalidParameter;
    Sessions* state = State();
    if (state == nullptr)
        return GenericError;
    *token = ++state->next;
    state->open.insert(*token);
    return Ok;
}

void GdiplusShutdown(ULONG_PTR token) {
    if (Sessions* state = State())
        state->open.erase(token);
}

int ActiveSessions() {
    const Sessions* state = State();
    return state != nullptr ? static_cast<int>(state->open.size()) : 0;
}

void* GdipAlloc(std::size_t size) {
    return std::malloc(size == 0 ? 1 : size);
}

void GdipFree(void* block) {
    std::free(block);
}

} // namespace Gdiplus
