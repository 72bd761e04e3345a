#pragma once
// What tests and tools look at behind the handles: the live-object count,
// display lists and the pixels of bitmaps and device contexts.

#include <cstddef>
#include <memory>

#include "platform/gdi/DisplayList.h"
#include "platform/gdi/Surface.h"
#include "platform/gdi/handles.h"

namespace gdi {

// Objects created and not yet deleted, device contexts included (stock
// objects never count).
int LiveObjectCount();

// Display lists cost a record per pixel set and line drawn, so they are kept
// only while a test asks for them: off by default. While on, each list keeps
// its first `limit` calls.
constexpr std::size_t kDisplayListLimit = 100000;
void KeepDisplayLists(bool on, std::size_t limit = kDisplayListLimit);
bool DisplayListsKept();

// Keeps display lists for its lifetime, then puts back what was set before.
class KeptDisplayLists {
public:
    explicit KeptDisplayLists(std::size_t limit = kDisplayListLimit);
    ~KeptDisplayLists();
    KeptDisplayLists(const KeptDisplayLists&) = delete;
    KeptDisplayLists& operator=(const KeptDisplayLists&) = delete;

private:
    bool mWasOn;
    std::size_t mWasLimit;
};

// Null for an unknown handle. Empty while display lists are not kept.
const DisplayList* DisplayListOf(HDC dc);
std::shared_ptr<Surface> SurfaceOf(HBITMAP bitmap);
// The surface a device context draws into now (a memory context's selected
// bitmap); null when it has none.
std::shared_ptr<Surface> SurfaceOf(HDC dc);

} // namespace gdi
