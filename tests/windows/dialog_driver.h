// Driving real dialogs from a test: finding them, reading their fields and
// answering the message boxes they show.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace driver {

// How long a test waits at most for what the program does at once: a
// window, a box, a field's text. A wait ends as soon as it sees the event;
// this bound only ends a wait for something that never comes, and leaves
// room for a machine loaded with parallel tests and builds.
constexpr DWORD kPatienceMs = 30000;

// Polls `find` until it gives a window or `timeoutMs` pass; nullptr then.
HWND WaitFor(const std::function<HWND()>& find, DWORD timeoutMs = kPatienceMs);
// Polls `done` until true or `timeoutMs` pass; its last answer.
bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs = kPatienceMs);

// The system's words for error `code` (a GetLastError value), with its
// number, for a test's failure message: "error 2 (The system cannot find...)".
std::string SystemError(DWORD code);

// A program run to its end by RunAndWait.
struct Ran {
    DWORD code = ~0u;     // its exit code; ~0u when it did not start or end in time
    std::string failure;  // why not, for a test's failure message; empty when it ran
};
// Starts `commandLine` (the program, quoted where it holds blanks, then its
// arguments) and waits up to `timeoutMs` for it to end; one that does not
// is ended. `flags` as CreateProcess takes them (CREATE_NO_WINDOW: a console
// program shows none). The narrow form is in the ANSI code page.
Ran RunAndWait(const std::wstring& commandLine, DWORD timeoutMs = 60000, DWORD flags = 0);
Ran RunAndWait(const std::string& commandLine, DWORD timeoutMs = 60000, DWORD flags = 0);

std::string Text(HWND window);
std::string ItemText(HWND dialog, int id);
// What a window shows, in UTF-16 whatever the code page: another process's
// fields too. Characters a narrow window could not hold read as '?'.
std::wstring WideText(HWND window);
std::wstring WideItemText(HWND dialog, int id);
// Types `text` into `field` in place of what it holds, the way the keyboard
// does: a WM_CHAR per UTF-16 unit through the message loop of the field's
// thread, after selecting all. Returns at once: wait for the field to show it.
void TypeWide(HWND field, const std::wstring& text);

// The window that has the keyboard focus in `window`'s thread.
HWND FocusIn(HWND window);

// A visible dialog-class window of thread `threadId` that has control `id`;
// nullptr when there is none (yet).
HWND ThreadDialogWith(DWORD threadId, int id);

// A visible dialog-class window owned by `owner`, other than `except`.
HWND FindOwnedDialog(HWND owner, HWND except = nullptr);
// A visible dialog-class window owned by `owner` that has control `id`.
HWND OwnedDialogWith(HWND owner, int id);

// A message box as the user sees it.
struct MessageBoxSeen {
    bool shown = false;
    HWND window = nullptr;
    std::string caption;
    std::string text;
    HICON icon = nullptr;
    std::vector<int> buttons;  // the visible ones of IDOK, IDCANCEL, IDYES, IDNO, in that order
};

// The message box owned by `owner` on the screen now, if any.
HWND FindMessageBox(HWND owner);
// Waits for a message box owned by `owner` and reads it; it stays open.
MessageBoxSeen WaitForMessageBox(HWND owner, DWORD timeoutMs = kPatienceMs);
// Closes `box` with the button `answer` (IDOK, IDYES...); true once it is gone.
bool CloseMessageBox(const MessageBoxSeen& box, int answer, DWORD timeoutMs = kPatienceMs);
// Waits for a message box owned by `owner`, reads it and closes it with the
// button `answer`.
MessageBoxSeen AnswerMessageBox(HWND owner, int answer, DWORD timeoutMs = kPatienceMs);
// MB_ICONINFORMATION or MB_ICONWARNING for the system's icon a box shows, else 0.
UINT IconType(HICON icon);

// The font a control draws with.
LOGFONTA FontOf(HWND window);

// The text colour, background mode and brush `dialog` answers when
// `control` asks for its colours with `message`.
struct ColourAnswer {
    COLORREF text;
    int backgroundMode;
    HBRUSH brush;
};
ColourAnswer AskColour(HWND dialog, HWND control, UINT message = WM_CTLCOLORSTATIC);

// The text of tool `id` of `tool` in tooltip `tip`.
std::string ToolText(HWND tip, HWND tool, UINT_PTR id);

// The path in the ANSI code page; the tests use plain ASCII names.
std::string Ansi(const std::wstring& path);

}  // namespace driver
