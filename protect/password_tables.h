// The character tables behind the password rules, written at build time by
// protect/password_tables.py from Python's Unicode 3.2 data.
#pragma once

#include <cstddef>

// The characters `first` to `last`, both included. Each table is sorted and
// its ranges do not touch.
struct CodeRange {
    char32_t first;
    char32_t last;
};

// Characters SASLprep never changes or refuses, whatever stands around them.
extern const CodeRange kSaslPrepStable[];
extern const std::size_t kSaslPrepStableCount;
// The right-to-left (RandALCat) and left-to-right (LCat) ones among them.
extern const CodeRange kRandALCat[];
extern const std::size_t kRandALCatCount;
extern const CodeRange kLCat[];
extern const std::size_t kLCatCount;
