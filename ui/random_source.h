// The random numbers of the background grain and the button faces.
//
// On Windows this is the C run-time's own generator (srand/rand, one state
// per thread), so the pictures continue the sequence the program started.
// Elsewhere the same generator is reproduced, so that native tests see the
// numbers Windows would give: state = state * 214013 + 2531011 (mod 2^32),
// and each number is bits 16 to 30 of the new state.
#pragma once

#include <cstdint>

#ifdef _WIN32
#include <cstdlib>

// Sets the start value of this thread's random sequence.
inline void SetRandomStart(unsigned int startValue) { std::srand(startValue); }
// The next number of this thread's sequence, 0 to 32767.
inline int NextRandom() { return std::rand(); }

#else

namespace random_source_detail {
inline thread_local std::uint32_t state = 1;
}  // namespace random_source_detail

inline void SetRandomStart(unsigned int startValue) { random_source_detail::state = startValue; }

inline int NextRandom() {
    std::uint32_t& state = random_source_detail::state;
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFFu);
}

#endif

// The largest number NextRandom gives.
constexpr int kRandomMax = 32767;
