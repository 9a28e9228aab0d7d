// The running Windows version.
#pragma once

#include <cstdint>

// True when Windows is at or above major.minor with the given service pack.
bool IsWindowsAtLeast(uint16_t major, uint16_t minor, uint16_t servicePackMajor);
