#include "protect/platform_files.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "protect/random_text.h"

bool AnsiToUtf8(const char* ansi, std::string& utf8) {
    utf8 = ansi;  // the POSIX side takes file names and texts as UTF-8 already
    return true;
}

bool Utf8ToAnsi(const std::string& utf8, std::string& ansi) {
    ansi = utf8;
    return true;
}

std::FILE* CreateSiblingTempFile(const std::string& target, std::string& created) {
    std::string::size_type slash = target.find_last_of('/');
    std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string candidate = folder + "~sealmoor-" + RandomText(12) + ".tmp";
        int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            std::FILE* file = ::fdopen(fd, "wb");
            if (file == nullptr) {
                ::close(fd);
                ::unlink(candidate.c_str());
                return nullptr;
            }
            created = candidate;
            return file;
        }
        if (errno != EEXIST) return nullptr;
    }
    return nullptr;
}

bool ReplaceWithFile(const std::string& from, const std::string& to) {
    // rename() would replace a read-only file; refuse as Windows does.
    struct stat st;
    if (::stat(to.c_str(), &st) == 0 && ((st.st_mode & S_IWUSR) == 0 || S_ISDIR(st.st_mode))) {
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}

void RemoveFileQuietly(const std::string& path) { ::unlink(path.c_str()); }
