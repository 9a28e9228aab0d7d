#include "protect/platform_files.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <limits.h>
#include <mutex>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "protect/random_text.h"
#include "protect/system_path.h"

namespace {

std::string ErrorText(int code) {
    char buffer[256];
    // The GNU form returns the text, which need not be in the buffer.
    return strerror_r(code, buffer, sizeof buffer);
}

std::string FolderOf(const std::string& path) {
    std::string::size_type slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Follows symbolic links to the path that is finally written; a dangling
// link gives the missing file it points to.
std::string FollowLinks(std::string path) {
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        char link[PATH_MAX];
        ssize_t n = ::readlink(path.c_str(), link, sizeof link - 1);
        if (n <= 0) break;
        std::string next(link, static_cast<std::size_t>(n));
        path = next[0] == '/' ? next : FolderOf(path) + next;
    }
    return path;
}


// The temporary files of this process's running jobs, for a signal handler:
// fixed slots, lock-free, never freed.
struct UnfinishedSlot {
    std::atomic<int> state{0};  // 0 free, 1 being filled, 2 names a file
    char path[PATH_MAX]{};
};
constexpr int kUnfinishedSlots = 1024;
#ifdef __linux__
// How much written data may wait in memory before it is sent to the disk.
constexpr std::uint64_t kWritebackStep = 8 << 20;
#endif
UnfinishedSlot unfinished[kUnfinishedSlots];

int RememberUnfinished(const std::string& path) {
    if (path.size() >= PATH_MAX) return -1;
    for (int i = 0; i < kUnfinishedSlots; ++i) {
        int expected = 0;
        if (!unfinished[i].state.compare_exchange_strong(expected, 1)) continue;
        std::memcpy(unfinished[i].path, path.c_str(), path.size() + 1);
        unfinished[i].state.store(2);
        return i;
    }
    return -1;
}

void ForgetUnfinished(int slot) {
    if (slot >= 0) unfinished[slot].state.store(0);
}

bool SameInode(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Removes the temporary files in `folder` that no live process holds: a
// run that died (killed, power lost) leaves its file unlocked. Each folder
// once per process.
void RemoveDeadTempFiles(const std::string& folder) {
    static std::mutex mutex;
    static std::set<std::string> done;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!done.insert(folder).second) return;
    }
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsTempName(entry->d_name)) continue;
        const std::string path = folder + entry->d_name;
        int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat held, named;
        // Removed under the lock, and only the file that was locked.
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::lstat(path.c_str(), &named) == 0 && SameInode(held, named)) {
            ::unlink(path.c_str());
        }
        ::close(fd);
    }
    ::closedir(dir);
}

}  // namespace

void RemoveUnfinishedTempFiles() {
    for (UnfinishedSlot& slot : unfinished) {
        if (slot.state.load() == 2) ::unlink(slot.path);
    }
}

PathKind InspectPath(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return PathKind::Missing;
    if (S_ISDIR(st.st_mode)) return PathKind::Folder;
    return S_ISREG(st.st_mode) ? PathKind::RegularFile : PathKind::Other;
}

bool IsSpecialFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

bool IsSameFile(const std::string& first, const std::string& second) {
    struct stat a, b;
    return ::stat(first.c_str(), &a) == 0 && ::stat(second.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

PathIdentity IdentifyPath(const std::string& path) {
    namespace fs = std::filesystem;
    PathIdentity identity;
    struct stat st;
    const std::string followed = FollowLinks(path);
    if (::stat(followed.c_str(), &st) == 0) {
        identity.exists = true;
        identity.isFolder = S_ISDIR(st.st_mode);
        identity.key = "=" + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
        return identity;
    }
    // A missing file: the nearest existing folder above it, as the system
    // finds it (a link is followed before a ".." after it), then the rest,
    // which the job's folders will be made of.
    fs::path at(followed);
    fs::path rest;
    while (at.has_filename()) {
        rest = rest.empty() ? at.filename() : at.filename() / rest;
        at = at.parent_path();
        const fs::path folder = at.empty() ? fs::path(".") : at;
        if (::stat(folder.c_str(), &st) == 0) {
            identity.key = "=" + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + "/" +
                           rest.lexically_normal().string();
            return identity;
        }
    }
    identity.key = FullPath(followed);
    return identity;
}

bool PathFitsSystem(const std::string& path) {
    if (path.size() >= PATH_MAX) return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (end - start > NAME_MAX) return false;
        start = end + 1;
    }
    return true;
}

bool WaitUntilReadable(const std::string&, std::string&) { return true; }

SiblingTempFile::~SiblingTempFile() {
    // Removed in the folder it was made in, wherever that folder went, and
    // only while the name there is still this file.
    struct stat held, named;
    if (!path.empty() && !placed && ::fstat(static_cast<int>(file), &held) == 0 &&
        ::fstatat(folderFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && SameInode(held, named)) {
        ::unlinkat(folderFd, name.c_str(), 0);
    }
    ForgetUnfinished(slot);
    if (file != -1) ::close(static_cast<int>(file));
    if (folderFd != -1) ::close(folderFd);
}

bool SiblingTempFile::Create(const std::string& target, std::string& error) {
    error.clear();
    destination = FollowLinks(target);
    struct stat existing;
    const bool exists = ::stat(destination.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
    const std::string folder = FolderOf(destination);
    RemoveDeadTempFiles(folder);
    // Held by a descriptor that needs no right to read the folder.
    const int folderHeld = ::open(folder.empty() ? "." : folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folderHeld < 0) {
        folderRefused = errno == EACCES;
        if (errno == ENAMETOOLONG) error = ErrorText(errno);
        return false;
    }
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string leaf = NewTempName();
        std::string candidate = folder + leaf;
        // Known to the signal handlers before it exists, so that a signal
        // just after its creation removes it too (a name drawn at random is
        // no other run's).
        const int entry = RememberUnfinished(candidate);
        // Private until it has the rights of the file it will replace.
        // Read too: the copy is checked through it before it is placed.
        int fd = ::openat(folderHeld, leaf.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, exists ? 0600 : 0666);
        if (fd < 0) {
            const int code = errno;
            ForgetUnfinished(entry);
            if (code == EEXIST) continue;
            if (code == ENAMETOOLONG) error = ErrorText(code);
            folderRefused = code == EACCES || code == EPERM || code == EROFS;
            ::close(folderHeld);
            return false;
        }
        // Locked before anything else; a run cleaning the folder may have
        // removed it between the two steps, so the name must still be it.
        struct stat made, named;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &made) != 0 ||
            ::fstatat(folderHeld, leaf.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !SameInode(made, named)) {
            ForgetUnfinished(entry);
            ::close(fd);
            continue;
        }
        path = candidate;
        name = leaf;
        folderFd = folderHeld;
        file = fd;
        slot = entry;
        if (exists) {
            // Only the owner's change is allowed to fail (it needs privileges);
            // chown clears set-id bits, so the mode comes after it.
            if (::fchown(fd, existing.st_uid, existing.st_gid) != 0 &&
                ::fchown(fd, static_cast<uid_t>(-1), existing.st_gid) != 0) {
                // Not permitted: the file stays its creator's.
            }
            ::fchmod(fd, existing.st_mode & 07777);
        }
        return true;
    }
    ::close(folderHeld);
    return false;
}

bool SiblingTempFile::Write(const unsigned char* data, std::size_t size, std::string& error) {
    while (size > 0) {
        ssize_t n = ::write(static_cast<int>(file), data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = ErrorText(errno);
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        written += static_cast<std::uint64_t>(n);
    }
#ifdef __linux__
    // The system would hold a large copy's data in memory until Commit and
    // then write it all while the job waits; sent on its way in steps, it
    // reaches the disk while the job works on.
    if (written - writebackFrom >= kWritebackStep) {
        ::sync_file_range(static_cast<int>(file), static_cast<off_t>(writebackFrom),
                          static_cast<off_t>(written - writebackFrom), SYNC_FILE_RANGE_WRITE);
        writebackFrom = written;
    }
#endif
    return true;
}

bool SiblingTempFile::ReadAt(std::uint64_t offset, unsigned char* data, std::size_t size, std::size_t& read,
                             std::string& error) {
    for (;;) {
        const ssize_t n = ::pread(static_cast<int>(file), data, size, static_cast<off_t>(offset));
        if (n >= 0) {
            read = static_cast<std::size_t>(n);
            return true;
        }
        if (errno != EINTR) break;
    }
    error = ErrorText(errno);
    return false;
}

bool SiblingTempFile::Commit(std::string& error) {
    if (::fsync(static_cast<int>(file)) != 0) {
        error = ErrorText(errno);
        return false;
    }
    return true;
}

namespace {

// Moves `from` in the folder `folderFd` to `to` only if nothing is at `to`:
// 0, or the errno.
int MoveIfAbsent(int folderFd, const std::string& from, const std::string& to) {
    if (::renameat2(folderFd, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
    // A file system without the flag: a second name, taken only if free.
    if (::linkat(folderFd, from.c_str(), AT_FDCWD, to.c_str(), 0) != 0) return errno;
    ::unlinkat(folderFd, from.c_str(), 0);
    return 0;
}

}  // namespace

Placement SiblingTempFile::PlaceAtTarget(bool replace, std::string& error) {
    error.clear();
    // The destination's folder moved away or replaced by a link meanwhile:
    // the copy would land elsewhere than where it was made and checked.
    const std::string folder = FolderOf(destination);
    struct stat held, named;
    if (::fstat(folderFd, &held) != 0 || ::stat(folder.empty() ? "." : folder.c_str(), &named) != 0 ||
        !SameInode(held, named)) {
        error = "its folder was moved or replaced while the copy was written";
        return Placement::Failed;
    }
    if (replace) {
        if (const std::optional<Placement> replaced = ReplaceExistingTarget(error)) return *replaced;
    }
    return ClaimFreeTarget(error);
}

// rename() replaces what is there and takes a free place alike.
std::optional<Placement> SiblingTempFile::ReplaceExistingTarget(std::string&) {
    // rename() would replace a read-only file; refuse as Windows does.
    struct stat st;
    if (::stat(destination.c_str(), &st) == 0 && ((st.st_mode & S_IWUSR) == 0 || S_ISDIR(st.st_mode))) {
        return Placement::Failed;
    }
    if (::renameat(folderFd, name.c_str(), AT_FDCWD, destination.c_str()) != 0) return Placement::Failed;
    return MarkPlaced();
}

Placement SiblingTempFile::ClaimFreeTarget(std::string&) {
    const int code = MoveIfAbsent(folderFd, name, destination);
    if (code == EEXIST) return Placement::TargetExists;
    if (code != 0) return Placement::Failed;
    return MarkPlaced();
}

Placement SiblingTempFile::MarkPlaced() {
    placed = true;
    ForgetUnfinished(slot);
    slot = -1;
    // The new name reaches the disk with the folder. Its data already did, so
    // a folder that cannot be synced (some file systems refuse) is no failure.
    std::string folder = FolderOf(destination);
    int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    ::close(static_cast<int>(file));
    file = -1;
    return Placement::Placed;
}
