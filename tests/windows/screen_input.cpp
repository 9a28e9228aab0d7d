/*
 * Moves and clicks the real pointer through SendInput, and copies a window's pixels from the
 * screen to judge their colours. SendPointerTo and SendClick only hand in the input; MovePointerTo
 * and ClickAt also run this thread's messages for a while, so that its windows can react before
 * the caller looks. CaptureClient fills a Pixels, which CountNear and FindBox then search. Pointer
 * positions are screen coordinates, while those in Pixels count from the client area's top left
 * corner.
 */
#include "tests/windows/screen_input.h"

#include <algorithm>
#include <cstdlib>

void Pump(DWORD milliseconds) {
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms. The loop body runs at least once, so even Pump(0) handles what is waiting.
    const DWORD start = ::GetTickCount();
    do {
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    } while (::GetTickCount() - start < milliseconds);
}

void SendPointerTo(POINT point) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    // Absolute positions are in 65536ths of the screen.
    input.mi.dx = static_cast<LONG>((point.x * 65536LL + 32768) / ::GetSystemMetrics(SM_CXSCREEN));
    // Adding 32768 aims at the middle of the pixel. On a screen 1080 high, y = 100 gives 6098,
    // which scales back to 100.49; without it, 6068 would scale back to 99.998 and be cut to 99.
    input.mi.dy = static_cast<LONG>((point.y * 65536LL + 32768) / ::GetSystemMetrics(SM_CYSCREEN));
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    ::SendInput(1, &input, sizeof input);
}

void SendClick() {
    // Both events go in with one call, so no other input can come between press and release.
    INPUT inputs[2]{};
    inputs[0].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].type = INPUT_MOUSE;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ::SendInput(2, inputs, sizeof(INPUT));
}

void MovePointerTo(POINT point) {
    SendPointerTo(point);
    Pump(150);
}

void ClickAt(POINT point) {
    MovePointerTo(point);
    SendClick();
    Pump(150);
}

POINT CentreOf(HWND wnd) {
    RECT rect{};
    ::GetWindowRect(wnd, &rect);
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

Pixels CaptureClient(HWND wnd) {
    ::UpdateWindow(wnd);
    Pump(50);
    Pixels pixels;
    RECT client{};
    ::GetClientRect(wnd, &client);
    pixels.width = client.right;
    pixels.height = client.bottom;
    // An empty client area gives no colours, and searches over it find nothing.
    if (pixels.width <= 0 || pixels.height <= 0) return pixels;

    BITMAPINFO info{};
    // The negative height puts the top row first, and 32-bit pixels leave no padding between rows,
    // so index y * width + x fits Pixels::At.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), pixels.width, -pixels.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    HDC screen = ::GetDC(wnd);
    HDC memory = ::CreateCompatibleDC(screen);
    // Points into the bitmap's own memory: it is readable only after GdiFlush has finished the
    // copy, and only until the bitmap is deleted.
    DWORD* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(memory, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, pixels.width, pixels.height, screen, 0, 0, SRCCOPY);
    ::GdiFlush();
    pixels.colors.resize(static_cast<std::size_t>(pixels.width * pixels.height));
    for (std::size_t i = 0; i < pixels.colors.size(); ++i) {
        const DWORD p = bits[i];
        // The bitmap holds 0x00RRGGBB but a COLORREF is 0x00BBGGRR, so 0x00FF8000 becomes
        // 0x000080FF.
        pixels.colors[i] = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(wnd, screen);
    return pixels;
}

bool Near(COLORREF a, COLORREF b, int tolerance) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

int CountNear(const Pixels& pixels, COLORREF color, int tolerance) {
    int count = 0;
    for (COLORREF c : pixels.colors) count += Near(c, color, tolerance) ? 1 : 0;
    return count;
}

int Brightness(COLORREF color) { return GetRValue(color) + GetGValue(color) + GetBValue(color); }

Box FindBox(const Pixels& pixels, RECT area, const std::function<bool(COLORREF)>& kind) {
    // Starts inside out, with left and top huge and right and bottom -1, so the first accepted
    // pixel sets all four sides.
    Box box;
    // The area is cut to the picture, and its right and bottom edges are exclusive. The box's are
    // inclusive: pixels at x = 3 and x = 7 give a width of 5.
    for (int y = std::max(0L, area.top); y < std::min<long>(pixels.height, area.bottom); ++y) {
        for (int x = std::max(0L, area.left); x < std::min<long>(pixels.width, area.right); ++x) {
            if (!kind(pixels.At(x, y))) continue;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
            ++box.count;
        }
    }
    return box;
}
