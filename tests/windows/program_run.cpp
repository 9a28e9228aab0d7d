#include "tests/windows/program_run.h"

#include "app/harrowgate_dlg.h"
#include "classlib/app.h"
#include "tests/windows/dialog_driver.h"
#include "tests/windows/look_dialog.h"

namespace {

// The program's application object: the dialogs it opens are owned by its
// main window.
CWinApp testApp("Sealmoor");

}  // namespace

ProgramRun::ProgramRun() {
    thread_ = ::CreateThread(nullptr, 0, &ProgramRun::Run, this, 0, &threadId_);
    main_ = driver::WaitFor([this] { return driver::ThreadDialogWith(threadId_, IDC_SOURCE_EDIT); });
}

ProgramRun::~ProgramRun() {
    // Whatever is still open above the main dialog goes first.
    for (HWND dialog = OwnedDialog(); dialog != nullptr; dialog = OwnedDialog()) {
        ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        if (!WaitClosed(dialog)) break;
    }
    if (::IsWindow(main_)) ::PostMessageA(main_, WM_COMMAND, IDCANCEL, 0);
    ::WaitForSingleObject(thread_, 20000);
    ::CloseHandle(thread_);
}

DWORD WINAPI ProgramRun::Run(LPVOID param) {
    auto* self = static_cast<ProgramRun*>(param);
    CHarrowgateDlg dialog;
    testApp.m_pMainWnd = &dialog;
    self->dialog_ = &dialog;
    dialog.DoModal();
    self->dialog_ = nullptr;
    testApp.m_pMainWnd = nullptr;
    return 0;
}

bool ProgramRun::JobRunning() const {
    CHarrowgateDlg* dialog = dialog_;
    return dialog != nullptr && dialog->IsJobRunning();
}

HWND ProgramRun::WaitForDialogWith(int id, DWORD timeoutMs) const {
    return driver::WaitFor([&] { return driver::OwnedDialogWith(main_, id); }, timeoutMs);
}

HWND ProgramRun::OwnedDialog() const { return driver::FindOwnedDialog(main_); }

HWND ProgramRun::OpenSettings() const {
    ::PostMessageA(::GetDlgItem(main_, IDC_SETTINGS), BM_CLICK, 0, 0);
    return WaitForDialogWith(IDC_ENCRYPTION_LIST);
}

HWND ProgramRun::OpenAboutFromMenu(WPARAM id) const {
    ::PostMessageA(main_, WM_SYSCOMMAND, id, 0);
    return WaitForDialogWith(IDC_WEBSITE_LINK);
}

HWND ProgramRun::OpenAboutFromLink() const {
    // What the About label sends when it is clicked.
    ::PostMessageA(main_, WM_LINKCLICKED, IDC_ABOUT_LINK, 0);
    return WaitForDialogWith(IDC_WEBSITE_LINK);
}

bool WaitClosed(HWND window, DWORD timeoutMs) {
    return driver::WaitUntil([&] { return !::IsWindow(window); }, timeoutMs);
}

HWND FocusOf(HWND window) { return driver::FocusIn(window); }

void PostKey(HWND window, UINT key) {
    const UINT scan = ::MapVirtualKeyA(key, MAPVK_VK_TO_VSC);
    ::PostMessageA(window, WM_KEYDOWN, key, static_cast<LPARAM>(1 | (scan << 16)));
    ::PostMessageA(window, WM_KEYUP, key, static_cast<LPARAM>(1 | (scan << 16) | 0xC0000000u));
}

void ClickCentreOf(HWND window) { ClickAt(CentreOf(window)); }

namespace {

void SetClassesDefault(const std::string& key, const std::string& value) {
    HKEY handle = nullptr;
    if (::RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr) !=
        ERROR_SUCCESS) {
        return;
    }
    ::RegSetValueExA(handle, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                     static_cast<DWORD>(value.size() + 1));
    ::RegCloseKey(handle);
}

// Windows path of a file in the Unix file system (Wine maps / to Z:).
std::string WindowsPath(std::string unixPath) {
    for (char& c : unixPath) {
        if (c == '/') c = '\\';
    }
    return "Z:" + unixPath;
}

}  // namespace

ShellRecorder::ShellRecorder() {
    char folder[MAX_PATH] = "";
    ::GetTempPathA(sizeof folder, folder);
    log_ = std::string(folder) + "sealmoor-opened.log";
    ::DeleteFileA(log_.c_str());
    ::SetEnvironmentVariableA("SEALMOOR_RECORDER_LOG", log_.c_str());
    const std::string command = "\"" + WindowsPath(SHELL_RECORDER_EXE) + "\" \"%1\"";
    SetClassesDefault(".pdf", "SealmoorTest.Pdf");
    SetClassesDefault("SealmoorTest.Pdf\\shell\\open\\command", command);
    ::RegDeleteTreeA(HKEY_CLASSES_ROOT, "https");
    SetClassesDefault("https", "URL:HyperText Transfer Protocol with Privacy");
    SetClassesDefault("https\\shell\\open\\command", command);
    HKEY https = nullptr;
    if (::RegOpenKeyExA(HKEY_CLASSES_ROOT, "https", 0, KEY_SET_VALUE, &https) == ERROR_SUCCESS) {
        ::RegSetValueExA(https, "URL Protocol", 0, REG_SZ, reinterpret_cast<const BYTE*>(""), 1);
        ::RegCloseKey(https);
    }
}

ShellRecorder::~ShellRecorder() { ::DeleteFileA(log_.c_str()); }

std::string ShellRecorder::Log() const {
    std::string text;
    HANDLE file = ::CreateFileA(log_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return text;
    char buffer[4096];
    DWORD read = 0;
    while (::ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) text.append(buffer, read);
    ::CloseHandle(file);
    return text;
}

bool ShellRecorder::WaitFor(const std::string& part) const {
    return driver::WaitUntil([&] { return Log().find(part) != std::string::npos; }, 15000);
}
