// Wiping memory that held a secret, in a way the compiler keeps even when
// nothing reads the memory afterwards. Portable; each platform has its half.
#pragma once

#include <cstddef>

// Sets `size` bytes at `data` to zero.
void WipeMemory(void* data, std::size_t size) noexcept;
