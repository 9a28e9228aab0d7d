// The program's C++ allocations (ours and the PDF library's) come from a heap
// of its own, created with a floor of committed memory.
//
// The C runtime's heap gives the free end of its memory back to the system as
// soon as the block at that end is released, and commits it again for the
// next allocation. A job passes every stream of the file through buffers of
// tens of kilobytes that are made and released in turn, so each stream's
// bytes paid twice for fresh pages: a fault per page to commit them, an unmap
// (and on Wine a TLB flush) to give them back. A heap created with an initial
// commit never decommits below it; the pages there are reused. They cost
// nothing until touched, and the program's working set never grows past what
// it touched anyway.
//
// Every block is wiped as it is freed. A heap hands freed memory out again
// as it is and leaves it readable until then, and the library copies the
// passwords it is given into strings of its own (the key's computation, the
// reader's provided password) that it frees unwiped: wiped here, no copy
// outlives the object that held it.
//
// Defined in this library, which every program links, so the definitions
// replace libstdc++'s for the whole executable.
#include "protect/program_heap.h"

#include <windows.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

namespace {

constexpr SIZE_T kCommittedFloor = SIZE_T{32} << 20;
// HeapAlloc's own alignment on 64-bit Windows.
constexpr std::size_t kHeapAlignment = 16;

std::atomic<HANDLE> programHeap{nullptr};

HANDLE Heap() {
    HANDLE heap = programHeap.load(std::memory_order_acquire);
    if (heap != nullptr) return heap;
    HANDLE created = ::HeapCreate(0, kCommittedFloor, 0);
    if (created == nullptr) created = ::GetProcessHeap();  // no floor, but memory all the same
    HANDLE expected = nullptr;
    if (programHeap.compare_exchange_strong(expected, created, std::memory_order_acq_rel)) return created;
    // Another thread's first allocation won the race.
    if (created != ::GetProcessHeap()) ::HeapDestroy(created);
    return expected;
}

void* Allocate(std::size_t size) noexcept {
    if (size == 0) size = 1;
    return ::HeapAlloc(Heap(), 0, size);
}

void Release(void* block) noexcept {
    if (block == nullptr) return;
    HANDLE heap = Heap();
    const SIZE_T size = ::HeapSize(heap, 0, block);
    if (size != static_cast<SIZE_T>(-1)) ::SecureZeroMemory(block, size);
    ::HeapFree(heap, 0, block);
}

// The new-expression's rules: ask the new-handler until it gives up.
void* AllocateOrThrow(std::size_t size) {
    for (;;) {
        if (void* block = Allocate(size)) return block;
        std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) throw std::bad_alloc();
        handler();
    }
}

void* AllocateOrNull(std::size_t size) noexcept {
    try {
        return AllocateOrThrow(size);
    } catch (...) {
        return nullptr;
    }
}

// Over-aligned blocks: room for the alignment and, just below the block
// handed out, the address the heap gave.
void* AllocateAlignedOrThrow(std::size_t size, std::align_val_t alignment) {
    const std::size_t align = static_cast<std::size_t>(alignment);
    if (align <= kHeapAlignment) return AllocateOrThrow(size);
    if (size > static_cast<std::size_t>(-1) - align - sizeof(void*)) throw std::bad_alloc();
    void* raw = AllocateOrThrow(size + align + sizeof(void*));
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(raw) + sizeof(void*);
    void* aligned = reinterpret_cast<void*>((start + align - 1) & ~(std::uintptr_t{align} - 1));
    static_cast<void**>(aligned)[-1] = raw;
    return aligned;
}

void ReleaseAligned(void* block, std::align_val_t alignment) noexcept {
    if (block == nullptr) return;
    if (static_cast<std::size_t>(alignment) <= kHeapAlignment) {
        Release(block);
    } else {
        Release(static_cast<void**>(block)[-1]);
    }
}

void* AllocateAlignedOrNull(std::size_t size, std::align_val_t alignment) noexcept {
    try {
        return AllocateAlignedOrThrow(size, alignment);
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

// Created at the entry rather than by the first allocation, so that no
// thread's first new races another's.
void KeepProgramHeap() { Heap(); }

void ReleaseFreedMemory() {}

bool FromProgramHeap(const void* block) {
    HANDLE heap = programHeap.load(std::memory_order_acquire);
    return heap != nullptr && block != nullptr && ::HeapSize(heap, 0, block) != static_cast<SIZE_T>(-1);
}

void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size); }
void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete(void* block, std::size_t) noexcept { Release(block); }
void operator delete[](void* block, std::size_t) noexcept { Release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Release(block); }

void* operator new(std::size_t size, std::align_val_t alignment) { return AllocateAlignedOrThrow(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return AllocateAlignedOrThrow(size, alignment); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateAlignedOrNull(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateAlignedOrNull(size, alignment);
}
void operator delete(void* block, std::align_val_t alignment) noexcept { ReleaseAligned(block, alignment); }
void operator delete[](void* block, std::align_val_t alignment) noexcept { ReleaseAligned(block, alignment); }
void operator delete(void* block, std::size_t, std::align_val_t alignment) noexcept {
    ReleaseAligned(block, alignment);
}
void operator delete[](void* block, std::size_t, std::align_val_t alignment) noexcept {
    ReleaseAligned(block, alignment);
}
void operator delete(void* block, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    ReleaseAligned(block, alignment);
}
void operator delete[](void* block, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    ReleaseAligned(block, alignment);
}
