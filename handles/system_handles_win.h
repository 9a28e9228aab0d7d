// The kinds of Windows handles the program owns, each a HandleOwner: kernel
// objects (files, processes, threads, events), file searches, registry keys,
// GDI objects, icons, and device contexts of a window or in memory.
#pragma once

#include <windows.h>

#include "handles/handle_owner.h"

// A kernel object, closed with CloseHandle. The system says "none" with null
// (CreateThread, OpenProcess) or INVALID_HANDLE_VALUE (CreateFileW).
struct KernelHandleTraits {
    using Handle = HANDLE;
    static HANDLE Empty() { return nullptr; }
    static bool Holds(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static void Close(HANDLE h) { ::CloseHandle(h); }
};
using KernelHandle = HandleOwner<KernelHandleTraits>;
// The familiar name of the class layer.
using CHandle = KernelHandle;

// A file search of FindFirstFileW/FindFirstFileExW, ended with FindClose.
struct FindHandleTraits {
    using Handle = HANDLE;
    static HANDLE Empty() { return INVALID_HANDLE_VALUE; }
    static bool Holds(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static void Close(HANDLE h) { ::FindClose(h); }
};
using FindHandle = HandleOwner<FindHandleTraits>;

struct RegistryKeyTraits {
    using Handle = HKEY;
    static HKEY Empty() { return nullptr; }
    static bool Holds(HKEY h) { return h != nullptr; }
    static void Close(HKEY h) { ::RegCloseKey(h); }
};
using RegistryKeyHandle = HandleOwner<RegistryKeyTraits>;

// A font, bitmap, brush, pen or region, deleted with DeleteObject; it must
// not be selected into a device context by then.
template <typename GdiHandle>
struct GdiObjectTraits {
    using Handle = GdiHandle;
    static GdiHandle Empty() { return nullptr; }
    static bool Holds(GdiHandle h) { return h != nullptr; }
    static void Close(GdiHandle h) { ::DeleteObject(h); }
};
template <typename GdiHandle>
using GdiObject = HandleOwner<GdiObjectTraits<GdiHandle>>;

struct IconTraits {
    using Handle = HICON;
    static HICON Empty() { return nullptr; }
    static bool Holds(HICON h) { return h != nullptr; }
    static void Close(HICON h) { ::DestroyIcon(h); }
};
using IconHandle = HandleOwner<IconTraits>;

// The device context of a window (null: the screen), given back to that
// window with ReleaseDC.
struct WindowDcTraits {
    using Handle = HDC;
    static HDC Empty() { return nullptr; }
    static bool Holds(HDC h) { return h != nullptr; }
    void Close(HDC h) const { ::ReleaseDC(window, h); }
    HWND window = nullptr;
};
class WindowDc : public HandleOwner<WindowDcTraits> {
public:
    WindowDc() = default;
    // GetDC of `window`; IsValid() tells whether the system gave one.
    explicit WindowDc(HWND window) : HandleOwner(::GetDC(window), WindowDcTraits{window}) {}
};

// A memory device context of CreateCompatibleDC, deleted with DeleteDC.
struct MemoryDcTraits {
    using Handle = HDC;
    static HDC Empty() { return nullptr; }
    static bool Holds(HDC h) { return h != nullptr; }
    static void Close(HDC h) { ::DeleteDC(h); }
};
using MemoryDc = HandleOwner<MemoryDcTraits>;
