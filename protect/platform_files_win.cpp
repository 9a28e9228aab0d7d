#include "protect/platform_files.h"

#include "protect/platform_files_win.h"

#include <atomic>
#include <mutex>
#include <set>
#include <vector>

#include "handles/system_handles_win.h"
#include "protect/device_names.h"
#include "protect/random_text.h"
#include "protect/system_path.h"
#include "text/wide_text_win.h"

namespace {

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
    CHandle file(OpenForAttributes(wide));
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


// The errors of a file that another program (a virus scanner, the search
// indexer, a sync client) holds for a moment; ERROR_UNABLE_TO_REMOVE_REPLACED
// is the replace's form of it, with both files unchanged.
bool IsHeld(DWORD code) {
    return code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION || code == ERROR_ACCESS_DENIED ||
           code == ERROR_UNABLE_TO_REMOVE_REPLACED;
}

// Runs `attempt` (ERROR_SUCCESS or an error code) again while the file is
// held, with growing pauses of about 2.6 s in all; returns the last answer.
template <class Attempt>
DWORD RetryWhileHeld(Attempt attempt) {
    static const DWORD kPauses[] = {20, 40, 80, 160, 320, 500, 500, 500, 500};
    DWORD code = attempt();
    for (DWORD pause : kPauses) {
        if (!IsHeld(code)) break;
        Sleep(pause);
        code = attempt();
    }
    return code;
}

// The temporary files of this process's running jobs, for the console's
// control handler, which runs on a thread of its own: fixed slots, buffers
// never freed.
struct UnfinishedSlot {
    std::atomic<int> state{0};  // 0 free, 1 being filled, 2 names a file
    wchar_t* path = nullptr;    // kLongestPathUnits characters, made at first use
};
constexpr int kUnfinishedSlots = 1024;
UnfinishedSlot unfinished[kUnfinishedSlots];

int RememberUnfinished(const std::wstring& path) {
    if (path.size() >= kLongestPathUnits) return -1;
    for (int i = 0; i < kUnfinishedSlots; ++i) {
        int expected = 0;
        if (!unfinished[i].state.compare_exchange_strong(expected, 1)) continue;
        if (unfinished[i].path == nullptr) unfinished[i].path = new wchar_t[kLongestPathUnits];
        path.copy(unfinished[i].path, path.size());
        unfinished[i].path[path.size()] = L'\0';
        unfinished[i].state.store(2);
        return i;
    }
    return -1;
}

void ForgetUnfinished(int slot) {
    if (slot >= 0) unfinished[slot].state.store(0);
}

// Removes the temporary files in `folder` that no live process holds: a
// running job holds its file with a handle that lets nobody else open it,
// so only a file of a run that died opens here. Each folder once per process.
void RemoveDeadTempFiles(const std::string& folder) {
    static std::mutex mutex;
    static std::set<std::string> done;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!done.insert(folder).second) return;
    }
    const std::wstring wideFolder = WideFromUtf8(SystemPath(folder));
    WIN32_FIND_DATAW found;
    const FindHandle find(FindFirstFileW((wideFolder + L"~sealmoor-*.tmp").c_str(), &found));
    if (!find.IsValid()) return;
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || !IsTempName(Utf8FromWide(found.cFileName))) {
            continue;
        }
        // Deleted as the handle closes, at the end of this scope. A link of
        // that name (a symbolic link, a junction) is opened and deleted
        // itself, never the file it points to.
        CHandle dead(CreateFileW((wideFolder + found.cFileName).c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    } while (FindNextFileW(find.Get(), &found));
}

ReplaceFileFunction replaceFile = ReplaceFileW;

std::wstring Upper(std::wstring text) {
    if (!text.empty()) CharUpperBuffW(&text[0], static_cast<DWORD>(text.size()));
    return text;
}

// "=" and the volume and file id of an open file.
bool FileKey(HANDLE file, std::string& key, bool& isFolder) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file, &info)) return false;
    key = "=" + std::to_string(info.dwVolumeSerialNumber) + ":" + std::to_string(info.nFileIndexHigh) + ":" +
          std::to_string(info.nFileIndexLow);
    isFolder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return true;
}

}  // namespace

ReplaceFileFunction SetReplaceFileFunction(ReplaceFileFunction function) {
    ReplaceFileFunction previous = replaceFile;
    replaceFile = function;
    return previous;
}

void RemoveUnfinishedTempFiles() {
    for (UnfinishedSlot& slot : unfinished) {
        // Our own handle shares deletion: the file goes when the process ends.
        if (slot.state.load() == 2) DeleteFileW(slot.path);
    }
}

PathKind InspectPath(const std::string& path) {
    std::wstring wide = WideFromUtf8(SystemPath(path));
    DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return PathKind::Missing;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return PathKind::Folder;
    CHandle file(OpenForAttributes(wide));
    if (!file.IsValid()) return PathKind::RegularFile;  // held without sharing: the reader will say so
    return GetFileType(file.Get()) == FILE_TYPE_DISK ? PathKind::RegularFile : PathKind::Other;
}

bool IsSpecialFile(const std::string& path) {
    if (IsReservedDeviceName(path)) return true;
    std::wstring wide = WideFromUtf8(SystemPath(path));
    DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return false;
    CHandle file(OpenForAttributes(wide));
    return file.IsValid() && GetFileType(file.Get()) != FILE_TYPE_DISK;
}

bool IsSameFile(const std::string& first, const std::string& second) {
    CHandle a(OpenForAttributes(WideFromUtf8(SystemPath(first))));
    CHandle b(OpenForAttributes(WideFromUtf8(SystemPath(second))));
    BY_HANDLE_FILE_INFORMATION infoA, infoB;
    return a.IsValid() && b.IsValid() && GetFileInformationByHandle(a.Get(), &infoA) &&
           GetFileInformationByHandle(b.Get(), &infoB) && infoA.dwVolumeSerialNumber == infoB.dwVolumeSerialNumber &&
           infoA.nFileIndexHigh == infoB.nFileIndexHigh && infoA.nFileIndexLow == infoB.nFileIndexLow;
}

PathIdentity IdentifyPath(const std::string& path) {
    PathIdentity identity;
    const std::wstring full = WideFromUtf8(SystemPath(FollowLinks(FullPath(path))));
    {
        CHandle file(OpenForAttributes(full));
        if (file.IsValid() && FileKey(file.Get(), identity.key, identity.isFolder)) {
            identity.exists = true;
            return identity;
        }
    }
    const DWORD attributes = GetFileAttributesW(full.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        identity.exists = true;
        identity.isFolder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        identity.key = Utf8FromWide(Upper(full));
        return identity;
    }
    // A missing file: the nearest existing folder above it, then the rest,
    // in one letter case as the file system compares names.
    std::wstring at = full;
    std::wstring rest;
    for (std::wstring::size_type slash; (slash = at.find_last_of(L"\\/")) != std::wstring::npos;) {
        const std::wstring name = at.substr(slash + 1);
        rest = rest.empty() ? name : name + L"\\" + rest;
        at.resize(slash);
        const std::wstring folder = at.size() == 2 && at[1] == L':' ? at + L"\\" : at;
        CHandle file(OpenForAttributes(folder));
        bool isFolder = false;
        if (file.IsValid() && FileKey(file.Get(), identity.key, isFolder)) {
            identity.key += "\\" + Utf8FromWide(Upper(rest));
            return identity;
        }
    }
    identity.key = Utf8FromWide(Upper(full));
    return identity;
}

bool PathFitsSystem(const std::string& path) {
    const std::wstring full = WideFromUtf8(FullPath(path));
    // The job takes the extended form of a long path: the system's limit is
    // the extended form's.
    if (full.size() >= kLongestPathUnits - 1) return false;
    std::wstring::size_type start = 0;
    while (start <= full.size()) {
        std::wstring::size_type end = full.find_first_of(L"\\/", start);
        if (end == std::wstring::npos) end = full.size();
        if (end - start > 255) return false;
        start = end + 1;
    }
    return true;
}

bool WaitUntilReadable(const std::string& path, std::string& error) {
    const std::wstring wide = WideFromUtf8(SystemPath(path));
    // The sharing the reader asks for: others may read and write.
    const DWORD code = RetryWhileHeld([&]() -> DWORD {
        CHandle file(CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
        return file.IsValid() ? ERROR_SUCCESS : GetLastError();
    });
    if (code == ERROR_SUCCESS || !IsHeld(code)) return true;  // other faults: the reader names them
    error = SystemErrorText(code);
    return false;
}

SiblingTempFile::~SiblingTempFile() {
    bool removed = false;
    if (file != -1) {
        // Deleted through its handle, wherever its folder went meanwhile;
        // by its name only where the system cannot do that.
        FILE_DISPOSITION_INFO dispose{};
        dispose.DeleteFile = TRUE;
        removed = !placed && SetFileInformationByHandle(reinterpret_cast<HANDLE>(file), FileDispositionInfo, &dispose,
                                                        sizeof dispose);
        CloseHandle(reinterpret_cast<HANDLE>(file));
    }
    if (!path.empty() && !placed && !removed) DeleteFileW(WideFromUtf8(SystemPath(path)).c_str());
    ForgetUnfinished(slot);
    if (folderHandle != -1) CloseHandle(reinterpret_cast<HANDLE>(folderHandle));
}

namespace {

// The handle a job holds its temporary file by: writing, reading it back
// for the check, and renaming it through the handle; nobody else may open
// it, though it may be deleted (by this process's control handler).
HANDLE OpenHeld(const std::wstring& path, DWORD disposition) {
    return CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_DELETE, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Renames the open file to `to` (a full path) unless something is there.
DWORD RenameOpenFile(HANDLE file, const std::wstring& to) {
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + to.size() * sizeof(wchar_t));
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = FALSE;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(to.size() * sizeof(wchar_t));
    to.copy(info->FileName, to.size());
    return SetFileInformationByHandle(file, FileRenameInfo, info, static_cast<DWORD>(buffer.size())) ? ERROR_SUCCESS
                                                                                                     : GetLastError();
}

// Closes the handle that `file` holds, if any.
void CloseHeldFile(std::intptr_t& file) {
    if (file != -1) CloseHandle(reinterpret_cast<HANDLE>(file));
    file = -1;
}

bool IsNotSupported(DWORD code) {
    return code == ERROR_NOT_SUPPORTED || code == ERROR_INVALID_FUNCTION || code == ERROR_INVALID_PARAMETER ||
           code == ERROR_CALL_NOT_IMPLEMENTED;
}

}  // namespace

bool SiblingTempFile::Create(const std::string& target, std::string& error) {
    error.clear();
    // Full: replacing a file by a relative name fails on some systems, which
    // look for the folder in the name.
    destination = FollowLinks(FullPath(target));
    const std::string folder = FolderOf(destination);
    RemoveDeadTempFiles(folder);
    // The folder is held while the file lives, shared with all but deletion,
    // so that it cannot be moved away or replaced (by a junction) before the
    // copy is placed or removed. Where another program has it open for
    // deletion, the job goes on without.
    if (folderHandle == -1) {
        HANDLE held = CreateFileW(WideFromUtf8(SystemPath(folder)).c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (held != INVALID_HANDLE_VALUE) folderHandle = reinterpret_cast<std::intptr_t>(held);
    }
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string candidate = folder + NewTempName();
        const std::wstring wide = WideFromUtf8(SystemPath(candidate));
        // Known to the control handler before it exists, so that an
        // interruption just after its creation removes it too (a name drawn
        // at random is no other run's).
        const int entry = RememberUnfinished(wide);
        HANDLE created = INVALID_HANDLE_VALUE;
        const DWORD code = RetryWhileHeld([&]() -> DWORD {
            created = OpenHeld(wide, CREATE_NEW);
            return created != INVALID_HANDLE_VALUE ? ERROR_SUCCESS : GetLastError();
        });
        if (created != INVALID_HANDLE_VALUE) {
            path = candidate;
            file = reinterpret_cast<std::intptr_t>(created);
            slot = entry;
            return true;
        }
        ForgetUnfinished(entry);
        if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) continue;
        // A new name that stays denied: the folder takes no file from this user.
        folderRefused = code == ERROR_ACCESS_DENIED || code == ERROR_WRITE_PROTECT;
        if (folderRefused) return false;
        if (IsHeld(code) || code == ERROR_FILENAME_EXCED_RANGE) error = SystemErrorText(code);
        return false;
    }
    return false;
}

bool SiblingTempFile::Write(const unsigned char* data, std::size_t size, std::string& error) {
    HANDLE handle = reinterpret_cast<HANDLE>(file);
    while (size > 0) {
        DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
        DWORD done = 0;
        if (!WriteFile(handle, data, chunk, &done, nullptr)) {
            error = SystemErrorText(GetLastError());
            return false;
        }
        if (done == 0) {
            error = SystemErrorText(ERROR_WRITE_FAULT);
            return false;
        }
        data += done;
        size -= done;
        written += done;
    }
    return true;
}

bool SiblingTempFile::ReadAt(std::uint64_t offset, unsigned char* data, std::size_t size, std::size_t& read,
                             std::string& error) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    DWORD n = 0;
    if (!ReadFile(reinterpret_cast<HANDLE>(file), data, chunk, &n, &at)) {
        const DWORD code = GetLastError();
        if (code != ERROR_HANDLE_EOF) {
            error = SystemErrorText(code);
            return false;
        }
        n = 0;
    }
    read = n;
    return true;
}

bool SiblingTempFile::Commit(std::string& error) {
    if (!FlushFileBuffers(reinterpret_cast<HANDLE>(file))) {
        error = SystemErrorText(GetLastError());
        return false;
    }
    return true;
}

Placement SiblingTempFile::PlaceAtTarget(bool replace, std::string& error) {
    error.clear();
    if (replace) {
        if (const std::optional<Placement> replaced = ReplaceExistingTarget(error)) return *replaced;
    }
    return ClaimFreeTarget(error);
}

Placement SiblingTempFile::MarkPlaced() {
    placed = true;
    ForgetUnfinished(slot);
    slot = -1;
    CloseHeldFile(file);
    return Placement::Placed;
}

std::optional<Placement> SiblingTempFile::ReplaceExistingTarget(std::string& error) {
    const std::wstring to = WideFromUtf8(SystemPath(destination));
    const std::wstring from = WideFromUtf8(SystemPath(path));
    const DWORD attributes = GetFileAttributesW(to.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
    if ((attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) return Placement::Failed;
    const DWORD code = RetryWhileHeld([&]() -> DWORD {
        // Replacing needs the right to delete the file; a program that
        // holds it without sharing that is asked first, since some
        // implementations leave a file of their own behind when they fail on it.
        {
            CHandle target(CreateFileW(to.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
            if (!target.IsValid()) return GetLastError();
        }
        // The replace opens the new file itself; held again while it waits.
        CloseHeldFile(file);
        // Keeps the replaced file's attributes, security and creation time.
        if (replaceFile(to.c_str(), from.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
            return ERROR_SUCCESS;
        }
        const DWORD failure = GetLastError();
        if (IsHeld(failure)) {
            HANDLE reopened = OpenHeld(from, OPEN_EXISTING);
            if (reopened != INVALID_HANDLE_VALUE) file = reinterpret_cast<std::intptr_t>(reopened);
        }
        return failure;
    });
    if (code == ERROR_SUCCESS) {
        // Where the system's replace took the new file's attributes instead.
        if (GetFileAttributesW(to.c_str()) != attributes) SetFileAttributesW(to.c_str(), attributes);
        return MarkPlaced();
    }
    if (code == ERROR_UNABLE_TO_MOVE_REPLACEMENT || code == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
        // The replace may have removed the old file already: the new one
        // is now the only copy, so it goes into the target's place or stays.
        CloseHeldFile(file);
        const DWORD moved = RetryWhileHeld([&]() -> DWORD {
            return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) ? ERROR_SUCCESS : GetLastError();
        });
        if (moved == ERROR_SUCCESS) return MarkPlaced();
        placed = true;
        ForgetUnfinished(slot);
        slot = -1;
        error = destination + " could not be replaced (" + SystemErrorText(code) +
                "), and the protected copy could not be moved there (" + SystemErrorText(moved) + ")";
        return Placement::KeptAside;
    }
    if (IsHeld(code)) {
        error = SystemErrorText(code);
        return Placement::Failed;
    }
    if (code == ERROR_FILE_NOT_FOUND) return std::nullopt;  // gone meanwhile
    if (IsNotSupported(code)) {
        // Only where the file system cannot replace does a plain move do.
        CloseHeldFile(file);
        if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return Placement::Failed;
        }
        return MarkPlaced();
    }
    return Placement::Failed;
}

// Moved into place only if nothing is there: through the held handle, else
// by name where the file system renames no open file.
Placement SiblingTempFile::ClaimFreeTarget(std::string& error) {
    const std::wstring to = WideFromUtf8(SystemPath(destination));
    const std::wstring from = WideFromUtf8(SystemPath(path));
    DWORD code = ERROR_INVALID_FUNCTION;
    if (file != -1) {
        code = RetryWhileHeld([&]() { return RenameOpenFile(reinterpret_cast<HANDLE>(file), to); });
    }
    if (IsNotSupported(code)) {
        CloseHeldFile(file);
        code = RetryWhileHeld([&]() -> DWORD {
            return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) ? ERROR_SUCCESS : GetLastError();
        });
    }
    if (code == ERROR_SUCCESS) return MarkPlaced();
    if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS) return Placement::TargetExists;
    if (IsHeld(code)) {
        error = SystemErrorText(code);
        return Placement::Failed;
    }
    return Placement::Failed;
}
