/*
 * Lets VerifyVersionInfoW compare the running version with the three numbers given.
 */
#include "desktop/windows_version.h"

#include <windows.h>

bool IsWindowsAtLeast(uint16_t major, uint16_t minor, uint16_t servicePackMajor) {
    OSVERSIONINFOEXW version{};
    version.dwOSVersionInfoSize = sizeof version;
    version.dwMajorVersion = major;
    version.dwMinorVersion = minor;
    version.wServicePackMajor = servicePackMajor;
    DWORDLONG mask = 0;
    // The parts are compared from major down, and a later one counts only on a tie: 6.2 without a
    // service pack passes for 6.1 with service pack 1.
    mask = ::VerSetConditionMask(mask, VER_MAJORVERSION, VER_GREATER_EQUAL);
    mask = ::VerSetConditionMask(mask, VER_MINORVERSION, VER_GREATER_EQUAL);
    mask = ::VerSetConditionMask(mask, VER_SERVICEPACKMAJOR, VER_GREATER_EQUAL);
    return ::VerifyVersionInfoW(&version, VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR, mask) != FALSE;
}
