// The real pointer and the screen, for tests that drive windows the way a
// user does and read back what shows: pointer moves and clicks through
// SendInput, and a window's pixels as they are on the screen.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

// Runs the thread's messages for `milliseconds`.
void Pump(DWORD milliseconds);

// Moves the real pointer to `point` (screen coordinates); returns at once.
void SendPointerTo(POINT point);
// Presses and releases the left button where the pointer is; returns at once.
void SendClick();

// Moves the real pointer to `point` (screen coordinates) and lets the
// windows see it.
void MovePointerTo(POINT point);
// Clicks the real pointer at `point` (screen coordinates) and lets the
// windows see it.
void ClickAt(POINT point);
// The centre of `wnd` in screen coordinates.
POINT CentreOf(HWND wnd);

// The pixels of a window's client area as they are on the screen.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> colors;
    COLORREF At(int x, int y) const { return colors[static_cast<std::size_t>(y * width + x)]; }
};
Pixels CaptureClient(HWND wnd);

// Colours within `tolerance` per component of each other.
bool Near(COLORREF a, COLORREF b, int tolerance);
// How many pixels are near `color`.
int CountNear(const Pixels& pixels, COLORREF color, int tolerance);
// The sum of the three components.
int Brightness(COLORREF color);

// A box around the pixels of one kind; empty when there are none.
struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    int count = 0;
    int Width() const { return count > 0 ? right - left + 1 : 0; }
    int Height() const { return count > 0 ? bottom - top + 1 : 0; }
};
// The box around the pixels in `area` that `kind` accepts.
Box FindBox(const Pixels& pixels, RECT area, const std::function<bool(COLORREF)>& kind);
