#include "protect/file_output.h"

#include <algorithm>
#include <system_error>
#include <utility>

FileOutput::FileOutput(SiblingTempFile& file, std::size_t bufferBytes)
    : Pipeline("output", nullptr), file(file), bufferBytes(std::max<std::size_t>(bufferBytes, 1)) {
    filling.reserve(this->bufferBytes);
    pending.reserve(this->bufferBytes);
    try {
        thread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        // Written on the caller's thread instead.
    }
}

FileOutput::~FileOutput() { Drain(); }

void FileOutput::write(unsigned char const* data, size_t size) {
    while (size > 0 && !failed.load(std::memory_order_relaxed)) {
        const std::size_t taken = std::min(size, bufferBytes - filling.size());
        filling.insert(filling.end(), data, data + taken);
        data += taken;
        size -= taken;
        if (filling.size() == bufferBytes) HandOver();
    }
}

void FileOutput::HandOver() {
    if (!thread.joinable()) {
        std::string failure;
        if (!failed && !file.Write(filling.data(), filling.size(), failure)) {
            error = failure.empty() ? "write failed" : failure;
            failed = true;
        }
        filling.clear();
        return;
    }
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [this] { return !busy; });
    std::swap(filling, pending);
    busy = true;
    changed.notify_all();
    lock.unlock();
    filling.clear();
}

void FileOutput::Run() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        changed.wait(lock, [this] { return busy || stopping; });
        if (!busy) return;
        lock.unlock();
        std::string failure;
        if (!failed && !file.Write(pending.data(), pending.size(), failure)) {
            error = failure.empty() ? "write failed" : failure;
            failed = true;
        }
        lock.lock();
        pending.clear();
        busy = false;
        changed.notify_all();
    }
}

const std::string& FileOutput::Drain() {
    if (!filling.empty()) HandOver();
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
