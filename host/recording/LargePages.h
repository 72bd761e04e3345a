#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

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

/// Memory of at least bytes that starts on a large page and holds whole large pages, advised as
/// adviseLargePages advises (a last large page that bytes take less than half of: small pages, so
/// that its few bytes written cost a few small pages), mapped apart from the heap; give it back with
/// releaseLargePages. Its contents are undefined: in a process that keeps its freed memory
/// (keepFreedMemory), it may be pages faulted in ahead (faultInLargePages) or given back before.
/// Throws std::bad_alloc where the system has no room for it.
void* reserveLargePages(std::size_t bytes);
void releaseLargePages(void* data, std::size_t bytes);

/// std::allocator, except that an allocation of a large page or more is whole large pages of its
/// own (reserveLargePages), so that all of it may be backed by large pages, and that the elements a
/// container value-initialises (resize) are left as they are: a buffer grown before it is written
/// needs no zeros.
template <class T> class LargePageAllocator : public std::allocator<T> {
public:
    template <class U> struct rebind { using other = LargePageAllocator<U>; };
    LargePageAllocator() = default;
    template <class U> LargePageAllocator(const LargePageAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) {
        if (count > std::allocator_traits<std::allocator<T>>::max_size(*this))
            throw std::bad_array_new_length();
        if (count >= kLargePage / sizeof(T))
            return static_cast<T*>(reserveLargePages(count * sizeof(T)));
        return std::allocator<T>::allocate(count);
    }
    void deallocate(T* data, std::size_t count) noexcept {
        if (count >= kLargePage / sizeof(T))
            releaseLargePages(data, count * sizeof(T));
        else
            std::allocator<T>::deallocate(data, count);
    }
    template <class U> void construct(U* at) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(at)) U;
    }
    template <class U, class... Args> void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
    friend bool operator==(const LargePageAllocator&, const LargePageAllocator&) noexcept { return true; }
};

/// Runs of memory side by side held for reuse (the large pages a process keeps, see keepFreedMemory):
/// a run given back next to others joins them, so that blocks given back one by one serve a larger
/// block later; a block is taken from the smallest run that holds it, the larger ones staying whole
/// for larger blocks. Not synchronised.
class MemoryRuns {
public:
    /// The start of bytes from the smallest run that holds them; null where none does.
    char* take(std::size_t bytes);
    /// The last bytes of the largest run, at most most of them, taken from it: their start and size;
    /// null and 0 where there is no run.
    std::pair<char*, std::size_t> takeFromLargest(std::size_t most);
    /// The run that ends at end, taken whole: its size; 0 where no run ends there.
    std::size_t takeEndingAt(char* end);
    /// Holds [start, start + bytes), joined to the runs it follows and precedes.
    void keep(char* start, std::size_t bytes);
    /// The runs, each as its start and size, in no particular order.
    const std::vector<std::pair<char*, std::size_t>>& runs() const { return mRuns; }

private:
    std::vector<std::pair<char*, std::size_t>> mRuns;
};

/// For a process that ends once its run is done: memory it frees is kept for its next allocations
/// instead of handed back to the system, so that those do not fault in fresh pages (each first touch
/// of a page costs the kernel a zeroed page) and the system takes it all back at the end. Large pages
/// given back (releaseLargePages) are kept for reserveLargePages, up to 64 MiB. False where the C
/// library has no such setting for its heap (its freed memory is then handed back as before).
bool keepFreedMemory();

/// The heap faulted in ahead (faultInHeap) is advised as large pages where it takes this much or more:
/// the heap's use ends within a large page that all counts once touched, a quarter at most of so
/// much; in less, that page would outweigh what the large pages spare.
inline constexpr std::size_t kLargeHeapFrom = std::size_t{8} << 20;

/// For a process that keeps its freed memory (keepFreedMemory): backs the next bytes of the calling
/// thread's heap with pages now, one at a time while more() says so, so that the thread's next
/// allocations find their pages there; the heap's next reserve bytes (where more than bytes) are taken
/// from the system without being touched. Where bytes and reserve together take kLargeHeapFrom or
/// more, all of it is advised as large pages, so that an allocation there costs a fault a large page,
/// and a page never written costs no memory. Where the system is virtualised, a large page faulted in
/// costs about what ten small pages' first touches cost, and then none of its 512 small pages costs a
/// fault. Where the system or the C library cannot, nothing happens.
void faultInHeap(std::size_t bytes, std::size_t reserve, const std::function<bool()>& more);

/// For a process that keeps its freed memory (keepFreedMemory): backs the next bytes of the calling
/// thread's heap with pages on a thread of its own, while the calling thread goes on: its next
/// allocations, made meanwhile, find their pages there or fault in those the other has not come to
/// yet. The whole large pages within them are advised as large pages, the rest stays in small pages:
/// bytes no more than the calling thread will take, all of it is memory the thread would hold anyway.
/// Pages already there stay as they are. Bytes of 16 MiB or more, or a system or C library that
/// cannot: nothing happens.
void faultInHeapBeside(std::size_t bytes);

/// For a process that keeps its freed memory (keepFreedMemory): maps bytes of large pages and faults
/// them in now, one at a time while more() says so, for reserveLargePages to hand out before it maps
/// fresh ones; those not faulted in are given back at once. Where all are, room of four times as many
/// is mapped after them, untouched: a block larger than the pages faulted in takes what is left of
/// them and continues there. Where the system cannot, nothing happens.
void faultInLargePages(std::size_t bytes, const std::function<bool()>& more);

/// For a process that keeps its freed memory (keepFreedMemory): gives back to the system the large
/// pages it keeps beyond as many as faultInLargePages faulted in, such as those of a buffer released
/// before the allocations the pages faulted in were meant for, which it then serves in their place:
/// kept beyond those, a page is memory held for nothing.
void trimKeptLargePages();
/// The same, keeping at most most bytes of them.
void trimKeptLargePages(std::size_t most);

} // namespace Vantrel
