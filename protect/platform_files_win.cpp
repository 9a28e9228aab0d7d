#include "protect/platform_files.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include "protect/random_text.h"

namespace {

std::wstring Widen(const std::string& text, UINT codePage, DWORD flags, bool& ok) {
    ok = true;
    if (text.empty()) return std::wstring();
    int n = MultiByteToWideChar(codePage, flags, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (n <= 0) {
        ok = false;
        return std::wstring();
    }
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(codePage, flags, text.data(), static_cast<int>(text.size()), &wide[0], n);
    return wide;
}

std::wstring WidePath(const std::string& utf8) {
    bool ok;
    return Widen(utf8, CP_UTF8, 0, ok);
}

}  // namespace

bool AnsiToUtf8(const char* ansi, std::string& utf8) {
    bool ok;
    std::wstring wide = Widen(ansi, CP_ACP, MB_ERR_INVALID_CHARS, ok);
    if (!ok) return false;
    utf8.clear();
    if (wide.empty()) return true;
    int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    if (n <= 0) return false;
    utf8.assign(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &utf8[0], n, nullptr, nullptr);
    return true;
}

bool Utf8ToAnsi(const std::string& utf8, std::string& ansi) {
    bool ok;
    std::wstring wide = Widen(utf8, CP_UTF8, MB_ERR_INVALID_CHARS, ok);
    if (!ok) return false;
    ansi.clear();
    if (wide.empty()) return true;
    BOOL lossy = FALSE;
    int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, &lossy);
    if (n <= 0 || lossy) return false;
    ansi.assign(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), &ansi[0], n, nullptr, nullptr);
    return true;
}

std::FILE* CreateSiblingTempFile(const std::string& target, std::string& created) {
    std::string::size_type slash = target.find_last_of("\\/:");
    std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string candidate = folder + "~sealmoor-" + RandomText(12) + ".tmp";
        HANDLE file = CreateFileW(WidePath(candidate).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            // From here the C stream owns the handle.
            int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_BINARY | _O_WRONLY);
            std::FILE* stream = fd == -1 ? nullptr : _fdopen(fd, "wb");
            if (stream == nullptr) {
                if (fd == -1) {
                    CloseHandle(file);
                } else {
                    _close(fd);
                }
                DeleteFileW(WidePath(candidate).c_str());
                return nullptr;
            }
            created = candidate;
            return stream;
        }
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) return nullptr;
    }
    return nullptr;
}

bool ReplaceWithFile(const std::string& from, const std::string& to) {
    std::wstring wideTo = WidePath(to);
    DWORD attributes = GetFileAttributesW(wideTo.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
        return false;
    }
    return MoveFileExW(WidePath(from).c_str(), wideTo.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

void RemoveFileQuietly(const std::string& path) { DeleteFileW(WidePath(path).c_str()); }
