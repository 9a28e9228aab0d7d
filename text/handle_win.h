// A kernel handle (file, process, thread) closed when its owner goes.
#pragma once

#include <windows.h>

class CHandle {
public:
    CHandle() = default;
    explicit CHandle(HANDLE owned) : handle(owned) {}
    ~CHandle() { Close(); }
    CHandle(const CHandle&) = delete;
    CHandle& operator=(const CHandle&) = delete;
    CHandle(CHandle&& other) noexcept : handle(other.handle) { other.handle = nullptr; }
    CHandle& operator=(CHandle&& other) noexcept {
        if (this != &other) {
            Close();
            handle = other.handle;
            other.handle = nullptr;
        }
        return *this;
    }

    // False for both forms of "no handle" the system uses.
    bool IsValid() const { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return handle; }
    void Close() {
        if (IsValid()) ::CloseHandle(handle);
        handle = nullptr;
    }

private:
    HANDLE handle = nullptr;
};
