// The PDF library's input from a file, read through a window of our own.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <qpdf/InputSource.hh>

// Reads a file for the PDF library as its own file input does, but keeps the
// read position itself and reads the file in large pieces. The library asks
// for the position and reads a few bytes at a time very often; through a C
// stream each of those is a system call under Wine, here it is none.
class BufferedFileSource : public InputSource {
public:
    // Opens `path` (UTF-8); throws what the library's own file input throws
    // when the file cannot be opened.
    explicit BufferedFileSource(const std::string& path, std::size_t windowBytes = 128 * 1024);
    // Reads a file of `size` bytes that another owns, through `readAt`
    // (bytes at an offset; it throws when the file cannot be read), under
    // the name `name`.
    using ReadAt = std::function<size_t(qpdf_offset_t offset, char* buffer, size_t length)>;
    BufferedFileSource(const std::string& name, ReadAt readAt, qpdf_offset_t size,
                       std::size_t windowBytes = 128 * 1024);
    ~BufferedFileSource() override;
    BufferedFileSource(const BufferedFileSource&) = delete;
    BufferedFileSource& operator=(const BufferedFileSource&) = delete;

    qpdf_offset_t findAndSkipNextEOL() override;
    std::string const& getName() const override;
    qpdf_offset_t tell() override;
    void seek(qpdf_offset_t offset, int whence) override;
    void rewind() override;
    size_t read(char* buffer, size_t length) override;
    void unreadCh(char ch) override;

    // True when the file opened by path could not be read whole (a read
    // failed, or came short of the size it had when opened) or its size or
    // modification time is no longer what they were then: what was read may
    // mix two versions of it.
    bool Changed();

private:
    // Reads up to `length` bytes at `offset` from the file itself.
    size_t ReadFile(qpdf_offset_t offset, char* buffer, size_t length);
    qpdf_offset_t FileSize();

    std::string name;
    std::FILE* file = nullptr;
    ReadAt readAt;                   // instead of `file`
    qpdf_offset_t size = 0;          // of the file read through `readAt`
    qpdf_offset_t filePosition = 0;  // where the C stream stands
    qpdf_offset_t position = 0;      // where the library reads next
    std::vector<char> window;
    qpdf_offset_t windowStart = 0;
    std::size_t windowLength = 0;
    // The file as it was opened, and whether reading found it otherwise.
    long long openedSize = -1, openedTime = 0, openedTimeNs = 0;
    bool changed = false;
};
