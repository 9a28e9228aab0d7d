#include "tests/windows/look_dialog.h"

#include <cstdlib>

#include "classlib/app.h"

BEGIN_MESSAGE_MAP(LookDialog, CDialog)
    ON_MESSAGE(WM_LINKCLICKED, OnLinkClicked)
END_MESSAGE_MAP()

LookDialog::~LookDialog() {
    if (m_hWnd != nullptr) ::DestroyWindow(m_hWnd);
}

bool LookDialog::Create() {
    HWND hWnd = ::CreateDialogParamA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(IDD_HARROWGATE_DIALOG), nullptr,
                                     &LookDialog::Proc, reinterpret_cast<LPARAM>(this));
    if (hWnd == nullptr) return false;
    ::SetForegroundWindow(hWnd);
    ::UpdateWindow(hWnd);
    Pump(100);
    return true;
}

INT_PTR CALLBACK LookDialog::Proc(HWND hWnd, UINT message, WPARAM, LPARAM lParam) {
    if (message != WM_INITDIALOG) return FALSE;
    auto* dialog = reinterpret_cast<LookDialog*>(lParam);
    if (!dialog->SubclassWindow(hWnd)) return TRUE;
    return dialog->OnInitDialog();
}

void LookDialog::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, IDC_UPGRADE_LINK, upgradeLink);
    DDX_Control(dx, IDC_ABOUT_LINK, aboutLink);
    DDX_Control(dx, IDC_NEW_VERSION_LINK, newVersionLink);
    DDX_Control(dx, IDC_LIMIT_NOTE_LINK, limitNoteLink);
    DDX_Control(dx, IDOK, protectButton);
    DDX_Control(dx, IDC_BROWSE_SOURCE, browseSourceButton);
    DDX_Control(dx, IDC_SETTINGS, settingsButton);
}

LRESULT LookDialog::OnLinkClicked(WPARAM wParam, LPARAM lParam) {
    linkClicks.push_back({wParam, lParam});
    return 0x5EA1;  // never looked at
}

void Pump(DWORD milliseconds) {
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

void MovePointerTo(POINT point) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    // Absolute positions are in 65536ths of the screen.
    input.mi.dx = static_cast<LONG>((point.x * 65536LL + 32768) / ::GetSystemMetrics(SM_CXSCREEN));
    input.mi.dy = static_cast<LONG>((point.y * 65536LL + 32768) / ::GetSystemMetrics(SM_CYSCREEN));
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    ::SendInput(1, &input, sizeof input);
    Pump(150);
}

POINT CentreOf(HWND wnd) {
    RECT rect{};
    ::GetWindowRect(wnd, &rect);
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

HWND FindToolTip(HWND tool, UINT_PTR id) {
    for (HWND wnd = ::FindWindowExA(nullptr, nullptr, TOOLTIPS_CLASSA, nullptr);
         wnd != nullptr; wnd = ::FindWindowExA(nullptr, wnd, TOOLTIPS_CLASSA, nullptr)) {
        TOOLINFOA info{};
        info.cbSize = TTTOOLINFOA_V2_SIZE;
        info.hwnd = tool;
        info.uId = id;
        if (::SendMessageA(wnd, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&info)) != 0) return wnd;
    }
    return nullptr;
}

Pixels CaptureClient(HWND wnd) {
    ::UpdateWindow(wnd);
    Pump(50);
    Pixels pixels;
    RECT client{};
    ::GetClientRect(wnd, &client);
    pixels.width = client.right;
    pixels.height = client.bottom;
    if (pixels.width <= 0 || pixels.height <= 0) return pixels;

    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), pixels.width, -pixels.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    HDC screen = ::GetDC(wnd);
    HDC memory = ::CreateCompatibleDC(screen);
    DWORD* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(memory, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, pixels.width, pixels.height, screen, 0, 0, SRCCOPY);
    ::GdiFlush();
    pixels.colors.resize(static_cast<std::size_t>(pixels.width * pixels.height));
    for (std::size_t i = 0; i < pixels.colors.size(); ++i) {
        const DWORD p = bits[i];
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
