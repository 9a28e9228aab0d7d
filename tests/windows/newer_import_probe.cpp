// Imports two functions of Windows 8 on purpose, one that the allow-list
// names as looked up at run time and one it does not name: vista_imports.sh
// must refuse both.
#include <windows.h>

int main() {
    FILETIME now;
    GetSystemTimePreciseAsFileTime(&now);
    HANDLE file = CreateFile2(L"nul", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, nullptr);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    return static_cast<int>(now.dwLowDateTime & 1);
}
