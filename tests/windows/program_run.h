// The main dialog run the way the program runs it, for tests of the dialogs
// it opens: the application's main window, modal on a thread of its own,
// while the test thread clicks, types and reads.
#pragma once

#include <windows.h>

#include <atomic>
#include <string>

class CHarrowgateDlg;

class ProgramRun {
public:
    ProgramRun();
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    HWND Main() const { return main_; }
    DWORD ThreadId() const { return threadId_; }

    // Clicks the Settings button and waits for the Settings dialog.
    HWND OpenSettings() const;
    // Sends the About entry's command (id) from the system menu, or the
    // About link's click, and waits for the About dialog.
    HWND OpenAboutFromMenu(WPARAM id) const;
    HWND OpenAboutFromLink() const;

    // A visible dialog owned by the main dialog with control `id`; nullptr
    // when none shows within `timeoutMs`.
    HWND WaitForDialogWith(int id, DWORD timeoutMs = 10000) const;
    // The dialog owned by the main dialog right now, if any.
    HWND OwnedDialog() const;

    // True while a protection job is running.
    bool JobRunning() const;

private:
    static DWORD WINAPI Run(LPVOID param);

    HANDLE thread_ = nullptr;
    DWORD threadId_ = 0;
    HWND main_ = nullptr;
    std::atomic<CHarrowgateDlg*> dialog_{nullptr};
};

// Waits until `window` is gone.
bool WaitClosed(HWND window, DWORD timeoutMs = 10000);

// The window that has the keyboard focus in `window`'s thread.
HWND FocusOf(HWND window);

// A key pressed and released in `window` the way the keyboard delivers it,
// through the message loop of its thread.
void PostKey(HWND window, UINT key);

// Clicks the real pointer at the centre of `window`.
void ClickCentreOf(HWND window);
