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
// Blocks of up to 4 KiB come from pools of our own in front of the heap: one
// free list per size, in 64 KiB slabs of one size each, taken from a region
// reserved at the start and committed as it fills. A job makes and releases
// millions of small blocks (the library's objects, names and strings, twice
// over with the copy's proof), and Wine's heap takes a lock, validates the
// block and walks its free lists on every call, five times the C library's
// cost per block natively. A pooled block is wiped as it is released like
// any other, and only then goes on its list; the region's memory stays
// committed, as the heap's floor does.
//
// Defined in this library, which every program links, so the definitions
// replace libstdc++'s for the whole executable.
#include "protect/program_heap.h"

#include <windows.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

// Overwritten whatever the compiler sees of its later use: the barrier
// tells it the bytes are read.
void Wipe(void* block, std::size_t size) noexcept {
    std::memset(block, 0, size);
    asm volatile("" : : "r"(block) : "memory");
}

// A lock held for a few instructions: spun on, and the processor given up
// while another thread holds it for longer (it was preempted inside); at
// last for a tick, which lets a holder of lower priority run too.
class SpinLock {
public:
    void Lock() noexcept {
        for (int spins = 0; held.exchange(true, std::memory_order_acquire); ++spins) {
            if (spins < 64) {
                __builtin_ia32_pause();
            } else {
                ::Sleep(spins < 128 ? 0 : 1);
            }
        }
    }
    void Unlock() noexcept { held.store(false, std::memory_order_release); }

private:
    std::atomic<bool> held{false};
};

// The pools' sizes: 16-byte steps to 256, then four to each doubling up to
// 4096, so a block wastes less than a quarter of what it takes.
constexpr std::size_t kLargestPooled = 4096;
constexpr std::size_t kSizeClasses = 32;
constexpr std::size_t ClassSize(std::size_t index) {
    if (index < 16) return (index + 1) * 16;
    const std::size_t doubling = std::size_t{256} << ((index - 16) / 4);
    return doubling + doubling / 4 * ((index - 16) % 4 + 1);
}
// The pool of each size in 16-byte steps, up to kLargestPooled.
constexpr std::array<unsigned char, kLargestPooled / 16 + 1> ClassOfSteps() {
    std::array<unsigned char, kLargestPooled / 16 + 1> classes{};
    std::size_t index = 0;
    for (std::size_t steps = 0; steps < classes.size(); ++steps) {
        while (ClassSize(index) < steps * 16) ++index;
        classes[steps] = static_cast<unsigned char>(index);
    }
    return classes;
}
constexpr std::array<unsigned char, kLargestPooled / 16 + 1> kClassOfSteps = ClassOfSteps();
static_assert(ClassSize(kSizeClasses - 1) == kLargestPooled, "the last pool takes the largest pooled size");

constexpr std::size_t kSlabBytes = 64 * 1024;
// Address space only, committed a step at a time; a program that fills it
// takes its further small blocks from the heap.
constexpr std::size_t kRegionBytes = sizeof(void*) == 8 ? std::size_t{4} << 30 : std::size_t{256} << 20;
constexpr std::size_t kCommitStep = std::size_t{1} << 20;

struct FreeBlock {
    FreeBlock* next;
};

struct SizeClass {
    SpinLock lock;
    FreeBlock* free = nullptr;
    // The part of the pool's newest slab not yet handed out.
    char* fresh = nullptr;
    char* freshEnd = nullptr;
};

SizeClass sizeClasses[kSizeClasses];
// The pool each slab of the region serves, as its index + 1 (0: none yet).
unsigned char slabClass[kRegionBytes / kSlabBytes];
std::atomic<char*> region{nullptr};
SpinLock regionLock;
std::size_t slabsTaken = 0;
std::size_t bytesCommitted = 0;

char* Region() {
    char* reserved = region.load(std::memory_order_acquire);
    if (reserved != nullptr) return reserved;
    void* made = ::VirtualAlloc(nullptr, kRegionBytes, MEM_RESERVE, PAGE_NOACCESS);
    if (made == nullptr) return nullptr;  // the heap serves every size
    char* expected = nullptr;
    if (region.compare_exchange_strong(expected, static_cast<char*>(made), std::memory_order_acq_rel)) {
        return static_cast<char*>(made);
    }
    ::VirtualFree(made, 0, MEM_RELEASE);
    return expected;
}

// A new slab for pool `index`, committed; null when the region is full.
char* TakeSlab(char* base, std::size_t index) {
    regionLock.Lock();
    char* slab = nullptr;
    if (slabsTaken < kRegionBytes / kSlabBytes) {
        const std::size_t end = (slabsTaken + 1) * kSlabBytes;
        if (end > bytesCommitted &&
            ::VirtualAlloc(base + bytesCommitted, kCommitStep, MEM_COMMIT, PAGE_READWRITE) != nullptr) {
            bytesCommitted += kCommitStep;
        }
        if (end <= bytesCommitted) {
            slab = base + slabsTaken * kSlabBytes;
            slabClass[slabsTaken] = static_cast<unsigned char>(index + 1);
            ++slabsTaken;
        }
    }
    regionLock.Unlock();
    return slab;
}

// A block of the pool for `size` bytes; null when the pools cannot serve it.
void* AllocatePooled(std::size_t size) noexcept {
    char* base = Region();
    if (base == nullptr) return nullptr;
    const std::size_t index = kClassOfSteps[(size + 15) / 16];
    SizeClass& pool = sizeClasses[index];
    pool.lock.Lock();
    void* block = pool.free;
    if (block != nullptr) {
        pool.free = pool.free->next;
    } else {
        if (pool.fresh == pool.freshEnd) {
            // Taken under the pool's lock: the region's is only ever taken inside it.
            char* slab = TakeSlab(base, index);
            if (slab != nullptr) {
                pool.fresh = slab;
                pool.freshEnd = slab + kSlabBytes / ClassSize(index) * ClassSize(index);
            }
        }
        if (pool.fresh != pool.freshEnd) {
            block = pool.fresh;
            pool.fresh += ClassSize(index);
        }
    }
    pool.lock.Unlock();
    return block;
}

// The pool index + 1 of a block from the region, 0 for any other.
std::size_t PoolOf(const void* block) noexcept {
    const char* base = region.load(std::memory_order_acquire);
    if (base == nullptr) return 0;
    const std::uintptr_t offset = reinterpret_cast<std::uintptr_t>(block) - reinterpret_cast<std::uintptr_t>(base);
    if (offset >= kRegionBytes) return 0;
    return slabClass[offset / kSlabBytes];
}

void ReleasePooled(void* block, std::size_t pool) noexcept {
    const std::size_t index = pool - 1;
    Wipe(block, ClassSize(index));
    SizeClass& sizeClass = sizeClasses[index];
    FreeBlock* released = static_cast<FreeBlock*>(block);
    sizeClass.lock.Lock();
    released->next = sizeClass.free;
    sizeClass.free = released;
    sizeClass.lock.Unlock();
}

void* Allocate(std::size_t size) noexcept {
    if (size == 0) size = 1;
    if (size <= kLargestPooled) {
        if (void* block = AllocatePooled(size)) return block;
    }
    return ::HeapAlloc(Heap(), 0, size);
}

void Release(void* block) noexcept {
    if (block == nullptr) return;
    if (const std::size_t pool = PoolOf(block)) {
        ReleasePooled(block, pool);
        return;
    }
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
void KeepProgramHeap() {
    Heap();
    Region();
}

void ReleaseFreedMemory() {}

bool FromProgramHeap(const void* block) {
    if (block != nullptr && PoolOf(block) != 0) return true;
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
