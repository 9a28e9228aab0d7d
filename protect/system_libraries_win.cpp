#include "protect/system_libraries.h"

#include <windows.h>

#include <delayimp.h>

namespace {

// `name` (an ASCII file name, as a delay-load descriptor holds it) in System32; false when it does not fit.
bool System32File(const char* name, wchar_t (&path)[MAX_PATH]) {
    const UINT length = ::GetSystemDirectoryW(path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return false;
    UINT at = length;
    if (path[at - 1] != L'\\') path[at++] = L'\\';
    for (; *name != '\0'; ++name) {
        if (at + 1 >= MAX_PATH || static_cast<unsigned char>(*name) >= 0x80) return false;
        path[at++] = static_cast<wchar_t>(*name);
    }
    path[at] = L'\0';
    return true;
}

// Runs before the delay-load helper loads a library: loads it from System32
// by its full path, so that not even a Windows without
// SetDefaultDllDirectories looks in the program's folder. Where this fails,
// the helper's own LoadLibraryA runs, under the search set at start.
FARPROC WINAPI LoadDelayedLibraryFromSystem32(unsigned notice, PDelayLoadInfo info) {
    if (notice != dliNotePreLoadLibrary || info == nullptr || info->szDll == nullptr) return nullptr;
    wchar_t path[MAX_PATH];
    if (!System32File(info->szDll, path)) return nullptr;
    // Its own dependencies are looked for beside it, in System32, too.
    return reinterpret_cast<FARPROC>(::LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
}

}  // namespace

// The hook MinGW's delay-load helper calls (declared extern "C" by
// delayimp.h); defined here, it replaces the run-time's empty one.
PfnDliHook __pfnDliNotifyHook2 = LoadDelayedLibraryFromSystem32;

// Runs before every other initialiser of the program, the lowest priority
// number first: before the C++ objects' constructors and before the stack
// protector's, which opens a CryptoAPI provider (libssp seeds its guard so)
// and with it the provider's DLLs. main calls it again, which also links
// this file into the program.
__attribute__((constructor(101))) static void LoadLibrariesFromSystem32First() { LoadLibrariesFromSystem32Only(); }

void LoadLibrariesFromSystem32Only() {
    using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
    // Looked up: Vista and 7 have it only with their update.
    const auto setDefaultDllDirectories = reinterpret_cast<SetDefaultDllDirectoriesFunction>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories")));
    if (setDefaultDllDirectories != nullptr && setDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32)) return;
    ::SetDllDirectoryW(L"");
}
