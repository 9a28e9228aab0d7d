// Unpredictable texts from the system's secure random source.
#pragma once

#include <cstddef>
#include <string>

// `length` letters and digits; throws std::runtime_error when the system has
// no secure random source.
std::string RandomText(std::size_t length);
