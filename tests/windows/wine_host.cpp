/*
 * Gives Unix paths their Wine drive form and detects Wine by an export that Windows' own ntdll
 * lacks.
 */
#include "tests/windows/wine_host.h"

#include <windows.h>

std::string WindowsPath(std::string unixPath) {
    for (char& c : unixPath) {
        if (c == '/') c = '\\';
    }
    return "Z:" + unixPath;
}

bool UnderWine() {
    HMODULE ntdll = ::GetModuleHandleA("ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}
