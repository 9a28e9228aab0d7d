// The writer's output into the temporary file.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <qpdf/Pipeline.hh>

#include "protect/platform_files.h"

// Collects what the writer writes and hands it, a large buffer at a time,
// to a thread of its own that writes it to the file while the writer goes
// on (each write costs the system's copy of the data, and under Wine more).
// Every write is checked; the first failure is kept and everything after it
// dropped. It never throws: the library finishes pipelines from
// destructors, where an exception would end the process. Without a thread
// (none could be started) it writes on the caller's.
class FileOutput : public Pipeline {
public:
    explicit FileOutput(SiblingTempFile& file, std::size_t bufferBytes = 256 * 1024);
    ~FileOutput() override;
    FileOutput(const FileOutput&) = delete;
    FileOutput& operator=(const FileOutput&) = delete;

    void write(unsigned char const* data, size_t size) override;
    // The library finishes its output at the end of every stream (tens of
    // thousands of times in a large file): the data go on collecting.
    void finish() override {}
    // Waits until all that was written is in the file, and ends the thread:
    // the system's text of the first failed write, empty when all went well.
    const std::string& Drain();

private:
    void HandOver();
    void Run();
    // Writes to the file unless a write failed before; keeps the first failure.
    void WriteOut(const unsigned char* data, std::size_t size);

    SiblingTempFile& file;
    const std::size_t bufferBytes;
    // The caller's buffer and the thread's (while `busy`), with the bytes
    // each holds. The writer writes most of a file 16 bytes at a time.
    std::unique_ptr<unsigned char[]> filling, pending;
    std::size_t filled = 0, pendingBytes = 0;
    std::mutex mutex;
    std::condition_variable changed;
    bool busy = false;
    bool stopping = false;
    std::atomic<bool> failed{false};
    std::string error;  // set by whoever writes, read after the thread ended
    std::thread thread;
};
