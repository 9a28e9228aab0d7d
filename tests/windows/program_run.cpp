#include "tests/windows/program_run.h"

#include <gtest/gtest.h>

#include "app/harrowgate_dlg.h"
#include "classlib/app.h"
#include "tests/windows/dialog_driver.h"
#include "tests/windows/look_dialog.h"

namespace {

// The program's application object: the dialogs it opens are owned by its
// main window.
CWinApp testApp("Sealmoor");

// The marker's messages: a mark, and the question whether a job runs.
constexpr UINT kMark = WM_APP;
constexpr UINT kAskJobRunning = WM_APP + 1;

}  // namespace

// Notes the last mark posted to it: being on the dialog's thread, it sees a
// mark only after what was posted to that thread before it.
LRESULT CALLBACK ProgramRun::MarkerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null while the window is being created, since MakeMarker stores the pointer only after
    // CreateWindowExA returns. Messages from that time fall through to DefWindowProcA and must not
    // touch self.
    auto* self = reinterpret_cast<ProgramRun*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (message == kMark) {
        self->markSeen.store(lParam);
        return 0;
    }
    if (message == kAskJobRunning) {
        // Null before the dialog is made and after DoModal has returned; the answer is then 0, no
        // job.
        CHarrowgateDlg* dialog = self->runningDialog;
        return dialog != nullptr && dialog->IsJobRunning();
    }
    return ::DefWindowProcA(hwnd, message, wParam, lParam);
}

HWND ProgramRun::MakeMarker() {
    // Registered once per process, by the first run; later runs reuse the atom, as registering the
    // same class name twice fails.
    static const ATOM kClass = [] {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = &ProgramRun::MarkerProc;
        windowClass.hInstance = ::GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "SealmoorTestMarker";
        return ::RegisterClassA(&windowClass);
    }();
    HWND window = ::CreateWindowExA(0, MAKEINTATOM(kClass), "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                    ::GetModuleHandleA(nullptr), nullptr);
    ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return window;
}

ProgramRun::ProgramRun(MakeDialog make) : makeDialog(std::move(make)) {
    thread = ::CreateThread(nullptr, 0, &ProgramRun::Run, this, 0, &threadId);
    if (thread == nullptr) {
        ADD_FAILURE() << "could not start the dialog's thread: " << driver::SystemError(::GetLastError());
        return;
    }
    // Until the dialog shows, or its thread ends without one.
    const bool shown = driver::WaitUntil(
        [this] {
            mainWindow = driver::ThreadDialogWith(threadId, IDC_SOURCE_EDIT);
            return mainWindow != nullptr || ended.load();
        },
        60000);
    if (mainWindow != nullptr) return;
    if (shown) {
        ADD_FAILURE() << "the main dialog ended before it showed: " << driver::SystemError(modalError.load());
    } else {
        ADD_FAILURE() << "the main dialog did not show in 60 s";
    }
}

ProgramRun::~ProgramRun() {
    // Whatever is still open above the main dialog goes first.
    for (HWND dialog = OwnedDialog(); dialog != nullptr; dialog = OwnedDialog()) {
        ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        if (!WaitClosed(dialog)) break;
    }
    // The dialog refuses to close under a job.
    driver::WaitUntil([this] { return !JobRunning(); }, 15000);
    if (thread == nullptr) return;
    if (::IsWindow(mainWindow)) ::PostMessageA(mainWindow, WM_COMMAND, IDCANCEL, 0);
    // The thread uses this object, so it must end first; a hang is left to
    // the test's timeout, once it has been said.
    if (::WaitForSingleObject(thread, 60000) != WAIT_OBJECT_0) {
        ADD_FAILURE() << "the main dialog's thread did not end in 60 s";
        ::WaitForSingleObject(thread, INFINITE);
    }
    ::CloseHandle(thread);
}

DWORD WINAPI ProgramRun::Run(LPVOID param) {
    auto* self = static_cast<ProgramRun*>(param);
    self->marker = self->MakeMarker();
    std::unique_ptr<CHarrowgateDlg> dialog = self->makeDialog ? self->makeDialog() : std::make_unique<CHarrowgateDlg>();
    testApp.m_pMainWnd = dialog.get();
    self->runningDialog = dialog.get();
    ::SetLastError(ERROR_SUCCESS);
    if (dialog->DoModal() == -1) self->modalError = ::GetLastError();
    self->runningDialog = nullptr;
    testApp.m_pMainWnd = nullptr;
    dialog.reset();
    ::DestroyWindow(self->marker);
    self->marker = nullptr;
    self->ended = true;
    return 0;
}

bool ProgramRun::WaitEnded(DWORD timeoutMs) const {
    return driver::WaitUntil([this] { return ended.load(); }, timeoutMs);
}

std::string ProgramRun::Text(int id) const { return driver::ItemText(mainWindow, id); }

// Sent, not posted: the text's pointer has to stay valid until the control has taken it, and a
// click posted afterwards finds the text in place.
void ProgramRun::SetText(int id, const std::string& text) const {
    ::SendMessageA(Item(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void ProgramRun::Fill(const std::string& source, const std::string& target, const std::string& password) const {
    SetText(IDC_SOURCE_EDIT, source);
    SetText(IDC_TARGET_EDIT, target);
    SetText(IDC_PASSWORD_EDIT, password);
}

void ProgramRun::ClickProtect() const { ::PostMessageA(Item(IDOK), BM_CLICK, 0, 0); }

// The low word of lParam is the repeat count, 1, and bits 16 to 23 hold Enter's scan code, 0x1C.
// The release also sets bits 30 and 31 (key was down, key goes up), which turns 0x001C0001 into
// 0xC01C0001.
void ProgramRun::PressEnter() const {
    ::PostMessageA(Item(IDC_PASSWORD_EDIT), WM_KEYDOWN, VK_RETURN, 0x001C0001);
    ::PostMessageA(Item(IDC_PASSWORD_EDIT), WM_KEYUP, VK_RETURN, 0xC01C0001);
}

bool ProgramRun::WorkOffQueue() {
    // Marks count up from 1 while markSeen starts at 0, so an old mark cannot pass for the new
    // one: the third call posts 3 and waits until 3 is seen.
    const LPARAM mark = ++marksPosted;
    ::PostMessageA(marker, kMark, 0, mark);
    return driver::WaitUntil([&] { return markSeen.load() == mark; }, 15000);
}

bool ProgramRun::JobRunning() const {
    // Read once, because the dialog's thread may set the marker to null between the check and the
    // send.
    HWND window = marker;
    DWORD_PTR running = 0;
    if (window == nullptr) return false;
    // No answer from a marker still there: the dialog's thread hangs, which
    // counts as busy so that a wait for the job's end fails.
    if (::SendMessageTimeoutA(window, kAskJobRunning, 0, 0, SMTO_NORMAL, 15000, &running) == 0) {
        // A marker that has gone means the dialog has ended, so no job is running.
        return ::IsWindow(window) != FALSE;
    }
    return running != 0;
}

HWND ProgramRun::WaitForDialogWith(int id, DWORD timeoutMs) const {
    return driver::WaitFor([&] { return driver::OwnedDialogWith(mainWindow, id); }, timeoutMs);
}

HWND ProgramRun::OwnedDialog() const { return driver::FindOwnedDialog(mainWindow); }

HWND ProgramRun::OpenSettings() const {
    ::PostMessageA(::GetDlgItem(mainWindow, IDC_SETTINGS), BM_CLICK, 0, 0);
    return WaitForDialogWith(IDC_ENCRYPTION_LIST);
}

HWND ProgramRun::OpenAboutFromMenu(WPARAM id) const {
    ::PostMessageA(mainWindow, WM_SYSCOMMAND, id, 0);
    return WaitForDialogWith(IDC_WEBSITE_LINK);
}

HWND ProgramRun::OpenAboutFromLink() const {
    // What the About label sends when it is clicked.
    ::PostMessageA(mainWindow, WM_LINKCLICKED, IDC_ABOUT_LINK, 0);
    return WaitForDialogWith(IDC_WEBSITE_LINK);
}

bool WaitClosed(HWND window, DWORD timeoutMs) {
    return driver::WaitUntil([&] { return !::IsWindow(window); }, timeoutMs);
}

HWND FocusOf(HWND window) { return driver::FocusIn(window); }

void PostKey(HWND window, UINT key) {
    // Escape has scan code 1, so its press carries 0x00010001 and its release 0xC0010001.
    const UINT scan = ::MapVirtualKeyA(key, MAPVK_VK_TO_VSC);
    ::PostMessageA(window, WM_KEYDOWN, key, static_cast<LPARAM>(1 | (scan << 16)));
    ::PostMessageA(window, WM_KEYUP, key, static_cast<LPARAM>(1 | (scan << 16) | 0xC0000000u));
}

void ClickCentreOf(HWND window) { ClickAt(CentreOf(window)); }
