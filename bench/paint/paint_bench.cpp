// Times ShadeBackground plus PaintAt at the main dialog's client size and at
// 1920 x 1080, against a loop that only makes the same number of rand()
// calls: one random number per pixel is the floor the painter cannot beat.
// Prints nanoseconds per pixel and the ratio painter / floor.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "classlib/app.h"
#include "handles/system_handles_win.h"
#include "res/resource.h"
#include "ui/indexed_dib.h"
#include "ui/shade_painter.h"

namespace {

double Now() {
    static const double frequency = [] {
        LARGE_INTEGER f;
        ::QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER t;
    ::QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / frequency;
}

// Seconds per call of `work`, one round of at least 0.1 s.
double SecondsPerCall(const std::function<void()>& work) {
    int calls = 0;
    const double start = Now();
    double elapsed = 0;
    do {
        work();
        ++calls;
        elapsed = Now() - start;
    } while (elapsed < 0.1);
    return elapsed / calls;
}

INT_PTR CALLBACK NoDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// The client size the main dialog's template gets here.
SIZE MainDialogClientSize() {
    HWND dialog = ::CreateDialogParamA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(IDD_HARROWGATE_DIALOG), nullptr,
                                       &NoDialogProc, 0);
    SIZE size{560, 376};
    if (dialog != nullptr) {
        RECT client{};
        ::GetClientRect(dialog, &client);
        size = SIZE{client.right, client.bottom};
        ::DestroyWindow(dialog);
    }
    return size;
}

volatile int sink = 0;

void Measure(const char* name, int width, int height, int rounds) {
    const WindowDc screen(nullptr);
    const MemoryDc memory(::CreateCompatibleDC(screen.Get()));
    const GdiObject<HBITMAP> bitmap(::CreateCompatibleBitmap(screen.Get(), width, height));
    HGDIOBJ old = ::SelectObject(memory.Get(), bitmap.Get());
    CIndexedDib picture;
    const double pixels = static_cast<double>(width) * height;

    auto shade = [&] { ShadeBackground(picture, width, height); };
    auto paint = [&] { picture.PaintAt(memory.Get(), 0, 0); };
    auto both = [&] {
        shade();
        paint();
    };
    auto randOnly = [&] {
        int sum = 0;
        for (long i = 0, n = static_cast<long>(width) * height; i < n; ++i) sum += std::rand();
        sink = sink + sum;
    };
    // The rounds alternate, and each figure is its best round: other load
    // on the machine only ever adds time.
    double painter = 1e9, floor = 1e9, shadeOnly = 1e9, paintOnly = 1e9;
    for (int r = 0; r < rounds; ++r) {
        painter = std::min(painter, SecondsPerCall(both));
        floor = std::min(floor, SecondsPerCall(randOnly));
        shadeOnly = std::min(shadeOnly, SecondsPerCall(shade));
        paintOnly = std::min(paintOnly, SecondsPerCall(paint));
    }

    std::printf("%s, %d x %d:\n", name, width, height);
    std::printf("  ShadeBackground + PaintAt %6.2f ns/pixel (ShadeBackground %.2f, PaintAt %.2f)\n",
                painter * 1e9 / pixels, shadeOnly * 1e9 / pixels, paintOnly * 1e9 / pixels);
    std::printf("  rand() only               %6.2f ns/pixel\n", floor * 1e9 / pixels);
    std::printf("  ratio                     %6.2f (goal: at most 1.50)\n", painter / floor);
    // The bitmap is deleted once it is no longer selected.
    ::SelectObject(memory.Get(), old);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 9;
    std::srand(::GetTickCount());
    const SIZE dialog = MainDialogClientSize();
    Measure("main dialog client", dialog.cx, dialog.cy, rounds > 0 ? rounds : 9);
    Measure("full HD", 1920, 1080, rounds > 0 ? rounds : 9);
    return 0;
}
