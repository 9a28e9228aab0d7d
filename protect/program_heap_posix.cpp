// The C library's heap, told to keep what the job frees.
//
// glibc trims the top of its heap as soon as the free block there grows past
// 128 KiB, and serves blocks above a threshold that starts at 128 KiB from
// mmap. A job passes every stream of the file through buffers of up to a few
// megabytes that are made and released in turn, so whether a stream's
// buffers land on pages the process already has depends only on where the
// last ones happened to lie (even the length of the paths in argv moves it):
// when they do not, each stream's bytes pay a fault per page to map them and
// an unmap to give them back, and the same job on the same file runs a third
// slower and takes twenty times the page faults.
//
// With blocks below 32 MiB taken from the heap and up to 64 MiB of free top
// kept, the pages a stream's buffers touched are there for the next stream.
// The peak stays what the largest streams touch at once: memory kept is
// memory that was in use a moment before.
#include "protect/program_heap.h"

#include <malloc.h>

namespace {

// glibc's own ceiling for the mmap threshold on 64-bit systems.
constexpr int kMmapThreshold = 32 << 20;
constexpr int kTrimThreshold = 64 << 20;

}  // namespace

void KeepProgramHeap() {
#ifdef __GLIBC__
    // Either call fixes its threshold: glibc no longer moves them by itself.
    ::mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
    ::mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
#endif
}

// A sanitizer's allocator takes glibc's place: glibc's heap then has
// nothing to give back, and trimming it fails.
#if defined(__SANITIZE_ADDRESS__)
#define SEALMOOR_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
#define SEALMOOR_SANITIZER_ALLOCATOR 1
#endif
#endif

void ReleaseFreedMemory() {
#if defined(__GLIBC__) && !defined(SEALMOOR_SANITIZER_ALLOCATOR)
    ::malloc_trim(0);
#endif
}
