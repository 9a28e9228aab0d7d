/*
 * Passes the writer's bytes to a file through two buffers that swap roles: the caller fills one
 * while the thread writes the other. The mutex and condition variable guard busy, stopping and the
 * swap. Drain hands over the rest and joins the thread, after which error can be read without a
 * lock.
 */
#include "protect/file_output.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <utility>

FileOutput::FileOutput(SiblingTempFile& file, std::size_t bufferBytes)
    : Pipeline("output", nullptr),
      file(file),
      bufferBytes(std::max<std::size_t>(bufferBytes, 1)),
      filling(new unsigned char[this->bufferBytes]),
      pending(new unsigned char[this->bufferBytes]) {
    try {
        thread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        // Written on the caller's thread instead.
    }
}

FileOutput::~FileOutput() { Drain(); }

void FileOutput::write(unsigned char const* data, size_t size) {
    // filled is below bufferBytes between calls, so the subtraction cannot wrap; an exact fit goes
    // to the loop, which hands the full buffer over.
    if (size < bufferBytes - filled) {
        std::memcpy(filling.get() + filled, data, size);
        filled += size;
        return;
    }
    while (size > 0 && !failed.load(std::memory_order_relaxed)) {
        const std::size_t taken = std::min(size, bufferBytes - filled);
        std::memcpy(filling.get() + filled, data, taken);
        filled += taken;
        data += taken;
        size -= taken;
        if (filled == bufferBytes) HandOver();
    }
}

void FileOutput::HandOver() {
    if (!thread.joinable()) {
        WriteOut(filling.get(), filled);
        filled = 0;
        return;
    }
    std::unique_lock<std::mutex> lock(mutex);
    // Until busy clears, the thread still reads pending, and a swap would let the caller overwrite
    // it.
    changed.wait(lock, [this] { return !busy; });
    std::swap(filling, pending);
    pendingBytes = filled;
    busy = true;
    changed.notify_all();
    lock.unlock();
    filled = 0;
}

void FileOutput::Run() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        changed.wait(lock, [this] { return busy || stopping; });
        if (!busy) return;
        lock.unlock();
        WriteOut(pending.get(), pendingBytes);
        lock.lock();
        busy = false;
        changed.notify_all();
    }
}

void FileOutput::WriteOut(const unsigned char* data, std::size_t size) {
    std::string failure;
    if (!failed && !file.Write(data, size, failure)) {
        // An empty reason would read as success in Drain.
        error = failure.empty() ? "write failed" : failure;
        failed = true;
    }
}

const std::string& FileOutput::Drain() {
    // Comes before stopping is set; otherwise the thread could end with the last bytes unwritten.
    if (filled > 0) HandOver();
    if (thread.joinable()) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        changed.notify_all();
        thread.join();
    }
    return error;
}
