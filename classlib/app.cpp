/*
 * Keeps the pointer to the application object and runs the program through it. The constructor of
 * CWinApp registers the object, so it must exist before AfxWinMain is called, which otherwise
 * answers -1. AfxWinMain enters the COM apartment, then calls InitInstance and, if that succeeds,
 * Run, whose message loop ends in ExitInstance.
 */
#include "classlib/app.h"

#include <objbase.h>

#include "classlib/barrier.h"
#include "text/wide_text_win.h"

namespace {

CWinApp* theApp = nullptr;

std::string ProgramName() {
    // A program in a deep folder has a path longer than MAX_PATH.
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = ::GetModuleFileNameW(nullptr, &name[0], static_cast<DWORD>(name.size()));
        // A length below the buffer's size means the path fitted; a cut path fills the buffer,
        // which then doubles from 260 to 520 and on. A failed call gives 0 and so an empty name.
        if (n < name.size() || name.size() >= kLongestPathUnits) {
            name.resize(n < name.size() ? n : 0);
            break;
        }
        name.resize(name.size() * 2);
    }
    std::wstring::size_type slash = name.find_last_of(L"\\/");
    if (slash != std::wstring::npos) name.erase(0, slash + 1);
    // The folder is already gone, so a dot in a folder's name cannot be taken for the extension's.
    std::wstring::size_type dot = name.rfind(L'.');
    if (dot != std::wstring::npos) name.erase(dot);
    return Utf8FromWide(name);
}

}  // namespace

CWinApp::CWinApp(const char* name) : appName(name != nullptr ? name : ProgramName()) { theApp = this; }

CWinApp::~CWinApp() {
    if (theApp == this) theApp = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::Run() {
    MSG msg;
    BOOL got;
    // GetMessageW answers -1 on an error, which a plain test for non-zero would take for a
    // message.
    while ((got = ::GetMessageW(&msg, nullptr, 0, 0)) != 0 && got != -1) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    exitCode = got == 0 ? static_cast<int>(msg.wParam) : -1;
    return ExitInstance();
}

int CWinApp::ExitInstance() { return exitCode; }

void CWinApp::OnHelp() {}

CWinApp* AfxGetApp() { return theApp; }

CWnd* AfxGetMainWnd() { return theApp != nullptr ? theApp->m_pMainWnd : nullptr; }

const char* AfxGetAppName() {
    if (theApp != nullptr) return theApp->AppName();
    static const std::string name = ProgramName();
    return name.c_str();
}

HINSTANCE AfxGetInstanceHandle() { return ::GetModuleHandleW(nullptr); }

int AfxWinMain() {
    CWinApp* app = AfxGetApp();
    if (app == nullptr) return -1;
    // The windows' thread is a single-threaded apartment, as the shell's
    // launches and screen readers asking for the links' objects expect.
    struct Apartment {
        // Only a successful entry, S_FALSE included, may be paired with CoUninitialize.
        const bool entered = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
        ~Apartment() {
            if (entered) ::CoUninitialize();
        }
    } apartment;
    try {
        if (!app->InitInstance()) return app->ExitInstance();
        return app->Run();
    } catch (...) {
        AfxReportCaughtException("the application object");
        return -1;
    }
}
