// Pseudo-random numbers for the benchmark files: fast, and the same on every run.
#pragma once

#include <cstdint>

// xorshift64*.
class Noise {
public:
    explicit Noise(std::uint64_t start) : state(start * 0x9E3779B97F4A7C15ull + 1) {}
    std::uint64_t Next() {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return state * 0x2545F4914F6CDD1Dull;
    }
    int Between(int low, int high) {
        return low + static_cast<int>(Next() % static_cast<std::uint64_t>(high - low + 1));
    }

private:
    std::uint64_t state;
};
