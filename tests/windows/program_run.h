// The main dialog run the way the program runs it: the application's main
// window, modal on a thread of its own, while the test thread clicks, types
// and reads. The one runner of the Windows tests.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "tests/windows/dialog_driver.h"

class CHarrowgateDlg;

class ProgramRun {
public:
    // Makes the main dialog, on the dialog's thread; by default the program's own.
    using MakeDialog = std::function<std::unique_ptr<CHarrowgateDlg>()>;

    explicit ProgramRun(MakeDialog make = nullptr);
    // Closes what is open above the main dialog, lets a running job end,
    // then ends the dialog and waits for its thread.
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    HWND Main() const { return mainWindow; }
    DWORD ThreadId() const { return threadId; }
    // The dialog object, while it runs.
    CHarrowgateDlg& Dialog() const { return *runningDialog.load(); }
    bool Ended() const { return ended; }
    bool WaitEnded(DWORD timeoutMs = driver::kPatienceMs) const;

    HWND Item(int id) const { return ::GetDlgItem(mainWindow, id); }
    std::string Text(int id) const;
    // Typed into the field, the way WM_SETTEXT from the user's keyboard would leave it.
    void SetText(int id, const std::string& text) const;
    void Fill(const std::string& source, const std::string& target, const std::string& password) const;
    // Posts a click on Protect, without waiting for what it does.
    void ClickProtect() const;
    // Enter in the password field, through the dialog's own keyboard handling.
    void PressEnter() const;

    // Waits until the dialog's thread has handled everything posted to it so
    // far, and the handlers they ran have returned.
    bool WorkOffQueue();

    // Clicks the Settings button and waits for the Settings dialog.
    HWND OpenSettings() const;
    // Sends the About entry's command (id) from the system menu, or the
    // About link's click, and waits for the About dialog.
    HWND OpenAboutFromMenu(WPARAM id) const;
    HWND OpenAboutFromLink() const;

    // A visible dialog owned by the main dialog with control `id`; nullptr
    // when none shows within `timeoutMs`.
    HWND WaitForDialogWith(int id, DWORD timeoutMs = driver::kPatienceMs) const;
    // The dialog owned by the main dialog right now, if any.
    HWND OwnedDialog() const;

    // True while a protection job is running, as the dialog's thread sees it.
    bool JobRunning() const;

private:
    static DWORD WINAPI Run(LPVOID param);
    // The marker's window procedure: notes marks and answers for the dialog.
    static LRESULT CALLBACK MarkerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    HWND MakeMarker();

    MakeDialog makeDialog;
    HANDLE thread = nullptr;
    DWORD threadId = 0;
    HWND mainWindow = nullptr;
    std::atomic<CHarrowgateDlg*> runningDialog{nullptr};
    std::atomic<bool> ended{false};
    // Why DoModal failed, when it did.
    std::atomic<DWORD> modalError{ERROR_SUCCESS};
    // A message-only window on the dialog's thread, and the marks it has
    // seen; through it the test asks what only that thread may read.
    std::atomic<HWND> marker{nullptr};
    std::atomic<LPARAM> markSeen{0};
    LPARAM marksPosted = 0;
};

// Waits until `window` is gone.
bool WaitClosed(HWND window, DWORD timeoutMs = driver::kPatienceMs);

// The window that has the keyboard focus in `window`'s thread.
HWND FocusOf(HWND window);

// A key pressed and released in `window` the way the keyboard delivers it,
// through the message loop of its thread.
void PostKey(HWND window, UINT key);

// Clicks the real pointer at the centre of `window`.
void ClickCentreOf(HWND window);
