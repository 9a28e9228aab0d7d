#include "protect/platform_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include "protect/random_text.h"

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

}  // namespace

bool AnsiToUtf8(const char* ansi, std::string& utf8) {
    utf8 = ansi;  // the POSIX side takes file names and texts as UTF-8 already
    return true;
}

bool Utf8ToAnsi(const std::string& utf8, std::string& ansi) {
    ansi = utf8;
    return true;
}

PathKind InspectPath(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return PathKind::Missing;
    return S_ISREG(st.st_mode) ? PathKind::RegularFile : PathKind::Other;
}

bool IsSameFile(const std::string& first, const std::string& second) {
    struct stat a, b;
    return ::stat(first.c_str(), &a) == 0 && ::stat(second.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

SiblingTempFile::~SiblingTempFile() {
    if (file_ != -1) ::close(static_cast<int>(file_));
    if (!path_.empty() && !replaced_) ::unlink(path_.c_str());
}

bool SiblingTempFile::Create(const std::string& target) {
    destination_ = FollowLinks(target);
    struct stat existing;
    const bool exists = ::stat(destination_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
    const std::string folder = FolderOf(destination_);
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string candidate = folder + "~sealmoor-" + RandomText(12) + ".tmp";
        // Private until it has the rights of the file it will replace.
        int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? 0600 : 0666);
        if (fd >= 0) {
            path_ = candidate;
            file_ = fd;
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
        if (errno != EEXIST) return false;
    }
    return false;
}

bool SiblingTempFile::Write(const unsigned char* data, std::size_t size, std::string& error) {
    while (size > 0) {
        ssize_t n = ::write(static_cast<int>(file_), data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = ErrorText(errno);
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool SiblingTempFile::Commit(std::string& error) {
    int fd = static_cast<int>(file_);
    file_ = -1;
    if (::fsync(fd) != 0) {
        error = ErrorText(errno);
        ::close(fd);
        return false;
    }
    if (::close(fd) != 0) {
        error = ErrorText(errno);
        return false;
    }
    return true;
}

bool SiblingTempFile::ReplaceTarget() {
    // rename() would replace a read-only file; refuse as Windows does.
    struct stat st;
    if (::stat(destination_.c_str(), &st) == 0 && ((st.st_mode & S_IWUSR) == 0 || S_ISDIR(st.st_mode))) {
        return false;
    }
    if (std::rename(path_.c_str(), destination_.c_str()) != 0) return false;
    replaced_ = true;
    // The new name reaches the disk with the folder. Its data already did, so
    // a folder that cannot be synced (some file systems refuse) is no failure.
    std::string folder = FolderOf(destination_);
    int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}
