#include "ui/high_contrast.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "classlib/wnd.h"

namespace {

// -1 leaves the decision to the system; 0 and 1 force it.
std::atomic<int> overrideState{-1};

bool UnderWine() {
    HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

bool WineStandInOn() {
    // Evaluated once, at the first call; later changes to the environment have no effect.
    static const bool on = [] {
        const char* value = std::getenv("SEALMOOR_HIGH_CONTRAST");
        return value != nullptr && std::strcmp(value, "1") == 0 && UnderWine();
    }();
    return on;
}

}  // namespace

bool HighContrastOn() {
    const int state = overrideState.load();
    if (state >= 0) return state != 0;
    HIGHCONTRASTW contrast{};
    // The system call fails unless the structure states its size.
    contrast.cbSize = sizeof contrast;
    if (::SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) &&
        (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0) {
        return true;
    }
    return WineStandInOn();
}

void SetHighContrastOverride(int state) { overrideState.store(state < 0 ? -1 : (state != 0 ? 1 : 0)); }

void DrawFocusCue(HDC dc, const RECT& rect) {
    if (!HighContrastOn()) {
        ::DrawFocusRect(dc, &rect);
        return;
    }
    RECT frame = rect;
    // FrameRect draws a border one pixel wide, so two nested rings make a two-pixel frame inside
    // `rect`.
    for (int ring = 0; ring < 2; ++ring) {
        ::FrameRect(dc, &frame, ::GetSysColorBrush(COLOR_HIGHLIGHT));
        ::InflateRect(&frame, -1, -1);
    }
}

bool FocusCuesShown(HWND window) {
    if ((::SendMessageW(window, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS) != 0) return false;
    // The cast gives null when the top-level window is not a CDialog known to the class library;
    // no keyboard use is recorded for it, so the cue is shown.
    const auto* dialog = dynamic_cast<const CDialog*>(CWnd::FromHandlePermanent(::GetAncestor(window, GA_ROOT)));
    return dialog == nullptr || dialog->KeyboardNavigated();
}
