#include "protect/buffered_file_source.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <qpdf/QPDFExc.hh>
#include <qpdf/QUtil.hh>

#include "protect/system_path.h"

BufferedFileSource::BufferedFileSource(const std::string& path, std::size_t windowBytes)
    : name_(path), file_(QUtil::safe_fopen(SystemPath(path).c_str(), "rb")), window_(windowBytes ? windowBytes : 1) {
    // Our window is the only buffer; the stream's own would copy every byte twice.
    std::setvbuf(file_, nullptr, _IONBF, 0);
}

BufferedFileSource::~BufferedFileSource() { std::fclose(file_); }

std::string const& BufferedFileSource::getName() const { return name_; }

qpdf_offset_t BufferedFileSource::tell() { return position_; }

void BufferedFileSource::seek(qpdf_offset_t offset, int whence) {
    qpdf_offset_t from = 0;
    if (whence == SEEK_CUR) from = position_;
    if (whence == SEEK_END) from = FileSize();
    if ((whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) || from + offset < 0) {
        errno = EINVAL;
        QUtil::throw_system_error("seek to " + name_ + ", offset " + std::to_string(offset) + " (" +
                                  std::to_string(whence) + ")");
    }
    position_ = from + offset;
}

void BufferedFileSource::rewind() { position_ = 0; }

void BufferedFileSource::unreadCh(char) {
    if (position_ > 0) --position_;
}

size_t BufferedFileSource::read(char* buffer, size_t length) {
    last_offset = position_;
    size_t done = 0;
    while (done < length) {
        const qpdf_offset_t windowEnd = windowStart_ + static_cast<qpdf_offset_t>(windowLength_);
        if (position_ >= windowStart_ && position_ < windowEnd) {
            const size_t n = std::min(length - done, static_cast<size_t>(windowEnd - position_));
            std::memcpy(buffer + done, window_.data() + (position_ - windowStart_), n);
            position_ += static_cast<qpdf_offset_t>(n);
            done += n;
            continue;
        }
        size_t n;
        if (length - done >= window_.size()) {
            // A large read goes straight to the caller.
            n = ReadFile(position_, buffer + done, length - done);
            position_ += static_cast<qpdf_offset_t>(n);
            done += n;
        } else {
            n = ReadFile(position_, window_.data(), window_.size());
            windowStart_ = position_;
            windowLength_ = n;
        }
        if (n == 0) break;
    }
    if (done == 0 && length > 0) {
        // At or past the end, as the library's own input does.
        position_ = FileSize();
        last_offset = position_;
    }
    return done;
}

qpdf_offset_t BufferedFileSource::findAndSkipNextEOL() {
    char buffer[10240];
    for (;;) {
        const qpdf_offset_t start = position_;
        const size_t length = read(buffer, sizeof buffer);
        if (length == 0) return position_;
        char* const end = buffer + length;
        char* const eol = std::find_if(buffer, end, [](char c) { return c == '\r' || c == '\n'; });
        if (eol == end) continue;
        const qpdf_offset_t result = start + (eol - buffer);
        position_ = result + 1;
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
    if (offset != filePosition_) {
        if (QUtil::seek(file_, offset, SEEK_SET) == -1) {
            QUtil::throw_system_error("seek to " + name_ + ", offset " + std::to_string(offset) + " (0)");
        }
        filePosition_ = offset;
    }
    const size_t n = std::fread(buffer, 1, length, file_);
    filePosition_ += static_cast<qpdf_offset_t>(n);
    if (n < length && std::ferror(file_)) {
        throw QPDFExc(qpdf_e_system, name_, "", offset, "read " + std::to_string(length) + " bytes");
    }
    return n;
}

qpdf_offset_t BufferedFileSource::FileSize() {
    if (QUtil::seek(file_, 0, SEEK_END) == -1) {
        QUtil::throw_system_error("seek to " + name_ + ", offset 0 (" + std::to_string(SEEK_END) + ")");
    }
    filePosition_ = QUtil::tell(file_);
    return filePosition_;
}
