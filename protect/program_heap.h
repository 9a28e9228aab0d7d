// On Windows, operator new and delete draw on a heap of the program's own
// that keeps a floor of committed memory and wipes every block it frees
// (program_heap_win.cpp says why). Elsewhere the C++ library's own
// allocator stays.
#pragma once

#ifdef _WIN32
// Whether `block` came from the program's heap: for tests.
bool FromProgramHeap(const void* block);
#endif
