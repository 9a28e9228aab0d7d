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
