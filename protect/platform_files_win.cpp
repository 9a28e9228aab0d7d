#include "protect/platform_files.h"

#include <windows.h>

#include "protect/random_text.h"
#include "protect/system_path.h"
#include "text/wide_text_win.h"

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

// The system's own text for an error code, in UTF-8, without the line end.
std::string ErrorText(DWORD code) {
    wchar_t* text = nullptr;
    DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                 FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring wide = n > 0 && text != nullptr ? std::wstring(text, n) : std::wstring();
    if (text != nullptr) LocalFree(text);
    while (!wide.empty() && (wide.back() == L'\r' || wide.back() == L'\n' || wide.back() == L' ')) wide.pop_back();
    if (wide.empty()) return "system error " + std::to_string(code);
    return Utf8FromWide(wide);
}

// An open handle, closed at the end of the scope.
class ScopedHandle {
public:
    explicit ScopedHandle(HANDLE handle) : handle_(handle) {}
    ~ScopedHandle() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;
    HANDLE Get() const { return handle_; }
    bool IsValid() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

// Opens a path to read its attributes only: it never blocks on a device and
// never stands in another program's way.
HANDLE OpenForAttributes(const std::wstring& path) {
    return CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

std::string FolderOf(const std::string& path) {
    std::string::size_type slash = path.find_last_of("\\/:");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The path a symbolic link finally names; other paths as they are.
std::string FollowLinks(const std::string& path) {
    std::wstring wide = WideFromUtf8(SystemPath(path));
    DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return path;
    ScopedHandle file(OpenForAttributes(wide));
    if (!file.IsValid()) return path;
    wchar_t final[MAX_PATH * 4];
    DWORD n = GetFinalPathNameByHandleW(file.Get(), final, MAX_PATH * 4, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n == 0 || n >= MAX_PATH * 4) return path;
    std::wstring resolved(final, n);
    if (resolved.compare(0, 8, L"\\\\?\\UNC\\") == 0) {
        resolved = L"\\\\" + resolved.substr(8);
    } else if (resolved.compare(0, 4, L"\\\\?\\") == 0) {
        resolved = resolved.substr(4);
    }
    return Utf8FromWide(resolved);
}

}  // namespace

bool AnsiToUtf8(const char* ansi, std::string& utf8) {
    bool ok;
    std::wstring wide = Widen(ansi, CP_ACP, MB_ERR_INVALID_CHARS, ok);
    if (!ok) return false;
    utf8 = Utf8FromWide(wide);
    return true;
}

bool Utf8ToAnsi(const std::string& utf8, std::string& ansi) {
    bool ok;
    std::wstring wide = Widen(utf8, CP_UTF8, MB_ERR_INVALID_CHARS, ok);
    if (!ok) return false;
    ansi.clear();
    if (wide.empty()) return true;
    BOOL lossy = FALSE;
    // With UTF-8 as the ANSI code page the lossy flag must not be asked for.
    BOOL* lossyFlag = GetACP() == CP_UTF8 ? nullptr : &lossy;
    int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, lossyFlag);
    if (n <= 0 || lossy) return false;
    ansi.assign(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), &ansi[0], n, nullptr, nullptr);
    return true;
}

PathKind InspectPath(const std::string& path) {
    std::wstring wide = WideFromUtf8(SystemPath(path));
    DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return PathKind::Missing;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return PathKind::Other;
    ScopedHandle file(OpenForAttributes(wide));
    if (!file.IsValid()) return PathKind::RegularFile;  // held without sharing: the reader will say so
    return GetFileType(file.Get()) == FILE_TYPE_DISK ? PathKind::RegularFile : PathKind::Other;
}

bool IsSameFile(const std::string& first, const std::string& second) {
    ScopedHandle a(OpenForAttributes(WideFromUtf8(SystemPath(first))));
    ScopedHandle b(OpenForAttributes(WideFromUtf8(SystemPath(second))));
    BY_HANDLE_FILE_INFORMATION infoA, infoB;
    return a.IsValid() && b.IsValid() && GetFileInformationByHandle(a.Get(), &infoA) &&
           GetFileInformationByHandle(b.Get(), &infoB) &&
           infoA.dwVolumeSerialNumber == infoB.dwVolumeSerialNumber && infoA.nFileIndexHigh == infoB.nFileIndexHigh &&
           infoA.nFileIndexLow == infoB.nFileIndexLow;
}

SiblingTempFile::~SiblingTempFile() {
    if (file_ != -1) CloseHandle(reinterpret_cast<HANDLE>(file_));
    if (!path_.empty() && !replaced_) DeleteFileW(WideFromUtf8(SystemPath(path_)).c_str());
}

// The full path of `path`: replacing a file by a relative name fails on some
// systems, which look for the folder in the name.
static std::string FullPath(const std::string& path) {
    std::wstring wide = WideFromUtf8(path);
    DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (n == 0) return path;
    std::wstring full(n, L'\0');
    n = GetFullPathNameW(wide.c_str(), n, &full[0], nullptr);
    if (n == 0 || n >= full.size()) return path;
    full.resize(n);
    return Utf8FromWide(full);
}

bool SiblingTempFile::Create(const std::string& target) {
    destination_ = FollowLinks(FullPath(target));
    const std::string folder = FolderOf(destination_);
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string candidate = folder + "~sealmoor-" + RandomText(12) + ".tmp";
        HANDLE file = CreateFileW(WideFromUtf8(SystemPath(candidate)).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            path_ = candidate;
            file_ = reinterpret_cast<std::intptr_t>(file);
            return true;
        }
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) return false;
    }
    return false;
}

bool SiblingTempFile::Write(const unsigned char* data, std::size_t size, std::string& error) {
    HANDLE file = reinterpret_cast<HANDLE>(file_);
    while (size > 0) {
        DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!WriteFile(file, data, chunk, &written, nullptr)) {
            error = ErrorText(GetLastError());
            return false;
        }
        if (written == 0) {
            error = ErrorText(ERROR_WRITE_FAULT);
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

bool SiblingTempFile::Commit(std::string& error) {
    HANDLE file = reinterpret_cast<HANDLE>(file_);
    file_ = -1;
    if (!FlushFileBuffers(file)) {
        error = ErrorText(GetLastError());
        CloseHandle(file);
        return false;
    }
    if (!CloseHandle(file)) {
        error = ErrorText(GetLastError());
        return false;
    }
    return true;
}

bool SiblingTempFile::ReplaceTarget() {
    std::wstring to = WideFromUtf8(SystemPath(destination_));
    std::wstring from = WideFromUtf8(SystemPath(path_));
    DWORD attributes = GetFileAttributesW(to.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
        return false;
    }
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        // Replacing needs the right to delete the file; a program that holds it
        // without sharing that is asked first, since some implementations leave
        // a file of their own behind when they fail on it.
        if (!ScopedHandle(CreateFileW(to.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr))
                 .IsValid()) {
            return false;
        }
        // Keeps the replaced file's attributes, security and creation time.
        if (ReplaceFileW(to.c_str(), from.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
            replaced_ = true;
            // Where the system's replace took the new file's attributes instead.
            if (GetFileAttributesW(to.c_str()) != attributes) SetFileAttributesW(to.c_str(), attributes);
            return true;
        }
        // Only where the file system cannot replace does a plain move do.
        DWORD error = GetLastError();
        if (error != ERROR_NOT_SUPPORTED && error != ERROR_INVALID_FUNCTION && error != ERROR_INVALID_PARAMETER &&
            error != ERROR_CALL_NOT_IMPLEMENTED) {
            return false;
        }
    }
    if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return false;
    replaced_ = true;
    return true;
}
