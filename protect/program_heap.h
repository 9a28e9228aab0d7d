// On Windows, operator new and delete draw on a heap of the program's own
// that keeps a floor of committed memory, with pools of small blocks in
// front of it, and wipe every block they free (program_heap_win.cpp says why). Elsewhere the C library's allocator
// stays, told to keep the memory it is given back (program_heap_posix.cpp).
#pragma once

// Sets the program's heap up: called once, first thing in each program's
// entry, before any thread starts.
void KeepProgramHeap();

// Gives what was freed so far back to the system, before work on other
// threads: where each thread draws on a heap of its own (glibc's arenas),
// they would not reuse it, and the peak would hold both. Nothing on
// Windows, where the program's one heap serves every thread.
void ReleaseFreedMemory();

#ifdef _WIN32
// Whether `block` came from the program's heap: for tests.
bool FromProgramHeap(const void* block);
#endif
