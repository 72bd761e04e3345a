#pragma once

#include <atomic>
#include <cstddef>
#include <thread>

namespace Vantrel {

/// The page size a buffer of several megabytes can be given in (2 MiB).
inline constexpr std::size_t kLargePage = std::size_t{1} << 21;

/// Asks the system to back the whole large pages within [data, data + bytes) with large pages where
/// it gives them on request (Linux's transparent huge pages in "madvise" mode): the first touch of
/// each then costs one page fault instead of 512. Only advice: the contents are unchanged, and a
/// system without them, or a range holding no whole large page, is left as it is. A fresh large page
/// usually costs a fifth of what its 512 small pages cost (now and then, in a virtual machine whose
/// host takes back free memory, twenty times as much).
void adviseLargePages(void* data, std::size_t bytes);

/// Asks the system to back the whole large pages within [data, data + bytes) with small pages only,
/// whatever was advised for them before: where only a little of such a page will be written, its
/// first touch then costs a few small pages instead of a fresh large one. Only advice, as above.
void adviseSmallPages(void* data, std::size_t bytes);

/// Room for count elements in a buffer (a std::string, a std::vector): from a large page on, a large
/// page more, so that whole large pages lie within all of it but its start, advised as above.
template <class Buffer> void reserveInLargePages(Buffer& buffer, std::size_t count) {
    constexpr std::size_t kSize = sizeof(typename Buffer::value_type);
    if (count * kSize < kLargePage) {
        buffer.reserve(count);
        return;
    }
    buffer.reserve(count + kLargePage / kSize);
    adviseLargePages(buffer.data(), buffer.capacity() * kSize);
}

/// Has the system map the pages that lie wholly within [data, data + bytes) for writing now, without
/// changing what they hold: the calling thread pays for their first touch, not the one that writes
/// them. False where the system cannot (Linux before 5.14) or has no memory for them; the writer then
/// faults them in itself.
bool mapPagesNow(const void* data, std::size_t bytes);

/// Faults in the pages of [data, data + bytes) on a thread of its own, front to back, without changing
/// what they hold, so that a thread about to fill them finds them there instead of waiting for each
/// page's first touch (the kernel zeroing it). When destroyed, it stops after the large page it is at
/// and waits for it. The range must stay allocated while it lives. Where the system cannot fault in
/// pages on request, it does nothing.
class PagesAhead {
public:
    PagesAhead(void* data, std::size_t bytes);
    ~PagesAhead();
    PagesAhead(const PagesAhead&) = delete;
    PagesAhead& operator=(const PagesAhead&) = delete;

private:
    std::atomic<bool> mStop{false};
    std::thread mThread;
};

/// For a process that ends once its run is done: memory it frees is kept for its next allocations
/// instead of handed back to the system, so that those do not fault in fresh pages (each first touch
/// of a page costs the kernel a zeroed page) and the system takes it all back at the end. Where the
/// C library has no such setting, nothing changes.
void keepFreedMemory();

} // namespace Vantrel
