/*
 * Gives qpdf random access to a file through one window of bytes in memory, filled either from a
 * stdio stream or by a caller's ReadAt function. `position` is where the next read starts, while
 * `filePosition` follows the stream's own place, so that ReadFile seeks only when the two differ.
 * Seeking and unreading just move `position`; the window is refilled when a read needs bytes it
 * does not hold. For a stream, the size and time noted at opening, together with failed or short
 * reads, let Changed() tell that the file is no longer the one opened.
 */
#include "protect/buffered_file_source.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <qpdf/QPDFExc.hh>
#include <qpdf/QUtil.hh>

#include "protect/system_path.h"

#include <sys/stat.h>

namespace {

// A file's size and modification time through its stream; size -1 when
// they cannot be had.
void StateOf(std::FILE* file, long long& size, long long& time, long long& timeNs) {
    size = -1;
    // Set before the query so that a failure leaves defined values. On Windows `timeNs` stays 0,
    // and the time counts whole seconds.
    time = timeNs = 0;
#ifdef _WIN32
    struct _stat64 info;
    if (_fstat64(_fileno(file), &info) != 0) return;
    time = info.st_mtime;
#else
    struct stat info;
    if (fstat(fileno(file), &info) != 0) return;
    time = info.st_mtim.tv_sec;
    timeNs = info.st_mtim.tv_nsec;
#endif
    size = info.st_size;
}

}  // namespace

BufferedFileSource::BufferedFileSource(const std::string& path, std::size_t windowBytes)
    : name(path), file(QUtil::safe_fopen(SystemPath(path).c_str(), "rb")), window(windowBytes ? windowBytes : 1) {
    // Our window is the only buffer; the stream's own would copy every byte twice.
    std::setvbuf(file, nullptr, _IONBF, 0);
    StateOf(file, openedSize, openedTime, openedTimeNs);
}

// Once a read has set `changed`, the answer stays true. A file whose state could be had at opening
// but not now counts as changed too, since its size comes back as -1. A ReadAt source has no
// stream to compare and answers false.
bool BufferedFileSource::Changed() {
    if (file == nullptr) return false;
    long long size, time, timeNs;
    StateOf(file, size, time, timeNs);
    return changed || size != openedSize || time != openedTime || timeNs != openedTimeNs;
}

BufferedFileSource::BufferedFileSource(const std::string& name, ReadAt readAt, qpdf_offset_t size,
                                       std::size_t windowBytes)
    : name(name), readAt(std::move(readAt)), size(size), window(windowBytes ? windowBytes : 1) {}

BufferedFileSource::~BufferedFileSource() {
    if (file != nullptr) std::fclose(file);
}

std::string const& BufferedFileSource::getName() const { return name; }

qpdf_offset_t BufferedFileSource::tell() { return position; }

// Only a target before the start or an unknown `whence` throws; a place past the end is accepted,
// and the next read deals with it. In a file of 1000 bytes, offset -100 from SEEK_END gives 900,
// while -1001 throws.
void BufferedFileSource::seek(qpdf_offset_t offset, int whence) {
    qpdf_offset_t from = 0;
    if (whence == SEEK_CUR) from = position;
    if (whence == SEEK_END) from = FileSize();
    if ((whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) || from + offset < 0) {
        errno = EINVAL;
        QUtil::throw_system_error("seek to " + name + ", offset " + std::to_string(offset) + " (" +
                                  std::to_string(whence) + ")");
    }
    position = from + offset;
}

void BufferedFileSource::rewind() { position = 0; }

// The character is not needed, because the byte is still in the source and will be read again.
void BufferedFileSource::unreadCh(char) {
    if (position > 0) --position;
}

// Each pass either copies what the window holds at `position` or fetches more. With a 100-byte
// window filled from 0, a read of 30 at position 90 copies 10 bytes, refills the window from 100
// and copies the other 20.
size_t BufferedFileSource::read(char* buffer, size_t length) {
    last_offset = position;
    size_t done = 0;
    while (done < length) {
        const qpdf_offset_t windowEnd = windowStart + static_cast<qpdf_offset_t>(windowLength);
        if (position >= windowStart && position < windowEnd) {
            const size_t n = std::min(length - done, static_cast<size_t>(windowEnd - position));
            std::memcpy(buffer + done, window.data() + (position - windowStart), n);
            position += static_cast<qpdf_offset_t>(n);
            done += n;
            continue;
        }
        size_t n;
        if (length - done >= window.size()) {
            // A large read goes straight to the caller.
            n = ReadFile(position, buffer + done, length - done);
            position += static_cast<qpdf_offset_t>(n);
            done += n;
        } else {
            // Nothing is copied in this pass; the next one finds `position` inside the new window.
            n = ReadFile(position, window.data(), window.size());
            windowStart = position;
            windowLength = n;
        }
        // Only a fetch of nothing ends the loop; a short one is used and the rest asked for again.
        if (n == 0) break;
    }
    if (done == 0 && length > 0) {
        // At or past the end, as the library's own input does.
        position = FileSize();
        last_offset = position;
    }
    return done;
}

// Returns the offset of the first CR or LF and leaves `position` after the whole run of them. For
// "ab\r\n\ncd" read from 0 it returns 2 and leaves 5. Without a line end it returns the end of the
// file, where the empty read has put `position`.
qpdf_offset_t BufferedFileSource::findAndSkipNextEOL() {
    char buffer[10240];
    for (;;) {
        const qpdf_offset_t start = position;
        const size_t length = read(buffer, sizeof buffer);
        if (length == 0) return position;
        char* const end = buffer + length;
        char* const eol = std::find_if(buffer, end, [](char c) { return c == '\r' || c == '\n'; });
        if (eol == end) continue;
        const qpdf_offset_t result = start + (eol - buffer);
        // The block read ran ahead, so the scan for the rest of the run starts again just after
        // the first line end.
        position = result + 1;
        char c;
        while (read(&c, 1) == 1) {
            if (c != '\r' && c != '\n') {
                unreadCh(c);
                break;
            }
        }
        return result;
    }
}

size_t BufferedFileSource::ReadFile(qpdf_offset_t offset, char* buffer, size_t length) {
    if (readAt) return readAt(offset, buffer, length);
    if (offset != filePosition) {
        if (QUtil::seek(file, offset, SEEK_SET) == -1) {
            QUtil::throw_system_error("seek to " + name + ", offset " + std::to_string(offset) + " (0)");
        }
        filePosition = offset;
    }
    const size_t n = std::fread(buffer, 1, length, file);
    filePosition += static_cast<qpdf_offset_t>(n);
    // A short count alone may just be the end of the file; ferror tells a failed read from it.
    if (n < length && std::ferror(file)) {
        changed = true;
        throw QPDFExc(qpdf_e_system, name, "", offset, "read " + std::to_string(length) + " bytes");
    }
    // Short of the size the file had: another program cut it.
    if (n < length && openedSize >= 0 && offset + static_cast<qpdf_offset_t>(n) < openedSize) changed = true;
    return n;
}

qpdf_offset_t BufferedFileSource::FileSize() {
    if (readAt) return size;
    if (QUtil::seek(file, 0, SEEK_END) == -1) {
        QUtil::throw_system_error("seek to " + name + ", offset 0 (" + std::to_string(SEEK_END) + ")");
    }
    // The seek has moved the stream, so `filePosition` must follow; otherwise ReadFile could skip
    // a seek it needs and read from the wrong place.
    filePosition = QUtil::tell(file);
    if (openedSize >= 0 && filePosition != openedSize) changed = true;
    return filePosition;
}
