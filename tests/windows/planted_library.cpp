// A stand-in for a system DLL that a download folder could hold: copied
// beside a program under a system DLL's name, it notes every process that
// loads it in planted.log beside itself ("DLL-NAME PROGRAM-PATH" a line).
// It exports, as functions that fail, what planted_library_probe imports
// from bcrypt.dll, so that a static import of it resolves.
#include <windows.h>

#include <string>

namespace {

std::wstring ModulePath(HMODULE module) {
    std::wstring path(32768, L'\0');
    path.resize(::GetModuleFileNameW(module, &path[0], static_cast<DWORD>(path.size())));
    return path;
}

void NoteLoad(HMODULE self) {
    const std::wstring dll = ModulePath(self);
    const std::wstring folder = dll.substr(0, dll.find_last_of(L'\\') + 1);
    const std::wstring line = dll.substr(folder.size()) + L" " + ModulePath(nullptr) + L"\r\n";
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), nullptr, 0,
                                            nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), &utf8[0], bytes, nullptr, nullptr);
    const HANDLE log = ::CreateFileW((folder + L"planted.log").c_str(), FILE_APPEND_DATA,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (log == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    ::WriteFile(log, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
    ::CloseHandle(log);
}

}  // namespace

extern "C" __declspec(dllexport) LONG WINAPI BCryptGenRandom(void*, unsigned char*, ULONG, ULONG) {
    return static_cast<LONG>(0xC00000BBL);  // STATUS_NOT_SUPPORTED
}

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) NoteLoad(self);
    return TRUE;
}
