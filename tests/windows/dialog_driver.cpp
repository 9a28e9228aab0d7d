/*
 * Works real windows from outside their own code, by sending and posting messages, and starts
 * programs and waits for them. No state is kept between calls: each search or read asks the system
 * afresh, so waiting means repeating a query until it succeeds or time runs out. The dialog
 * searches share one enumeration callback, which gets its criteria and returns its result through
 * a structure on the caller's stack. Message boxes build on that: a polled search finds the box,
 * its parts are copied out while it is open, and a posted button click closes it.
 */
#include "tests/windows/dialog_driver.h"

#include <commctrl.h>

#include <vector>

namespace driver {

// `find` runs before the clock is checked, so it is called at least once even with a timeout of 0,
// and a window found late is still returned rather than dropped.
HWND WaitFor(const std::function<HWND()>& find, DWORD timeoutMs) {
    ULONGLONG end = ::GetTickCount64() + timeoutMs;
    for (;;) {
        HWND found = find();
        if (found != nullptr || ::GetTickCount64() > end) return found;
        ::Sleep(20);
    }
}

bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    ULONGLONG end = ::GetTickCount64() + timeoutMs;
    for (;;) {
        if (done()) return true;
        if (::GetTickCount64() > end) return false;
        ::Sleep(20);
    }
}

std::string SystemError(DWORD code) {
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system stores a pointer to its own buffer here,
    // hence the cast below and the LocalFree. For a code without a message, length is 0 and the
    // pointer stays null, so the result is just "error N".
    wchar_t* words = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
        reinterpret_cast<wchar_t*>(&words), 0, nullptr);
    std::string text;
    for (DWORD i = 0; i < length; ++i) {
        // The message's own line break at its end; plain ASCII is all a failure line needs.
        if (words[i] == L'\r' || words[i] == L'\n') continue;
        text += words[i] < 0x80 ? static_cast<char>(words[i]) : '?';
    }
    if (words != nullptr) ::LocalFree(words);
    return "error " + std::to_string(code) + (text.empty() ? "" : " (" + text + ")");
}

Ran RunAndWait(const std::wstring& commandLine, DWORD timeoutMs, DWORD flags) {
    Ran ran;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    // CreateProcessW may write into the command line it is given, so it gets a terminated,
    // writable copy instead of the caller's constant string.
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(L'\0');
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, flags, nullptr, nullptr, &startup, &info)) {
        ran.failure = "could not start: " + SystemError(::GetLastError());
        return ran;
    }
    ::CloseHandle(info.hThread);
    // After a timeout `code` keeps its ~0u: the 1 passed to TerminateProcess is not read back, so
    // it can't be taken for the program's own exit code.
    if (::WaitForSingleObject(info.hProcess, timeoutMs) == WAIT_OBJECT_0) {
        ::GetExitCodeProcess(info.hProcess, &ran.code);
    } else {
        ::TerminateProcess(info.hProcess, 1);
        ran.failure = "did not end in " + std::to_string(timeoutMs / 1000) + " s";
    }
    ::CloseHandle(info.hProcess);
    return ran;
}

Ran RunAndWait(const std::string& commandLine, DWORD timeoutMs, DWORD flags) {
    // The length -1 makes the count include the terminator: "abc" gives 4, and the resize below
    // cuts the string back to 3. A failed conversion gives 0, which becomes one character and then
    // an empty string.
    const int size = ::MultiByteToWideChar(CP_ACP, 0, commandLine.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 1), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, commandLine.c_str(), -1, &wide[0], size);
    wide.resize(wide.size() - 1);
    return RunAndWait(wide, timeoutMs, flags);
}

// Text beyond 4095 bytes is cut off. The buffer starts zeroed, so a window that gives no answer
// reads as "".
std::string Text(HWND window) {
    // WM_GETTEXT rather than GetWindowText, which gives only the caption of
    // another process's window and not what an edit field holds.
    std::vector<char> text(4096);
    ::SendMessageA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    return text.data();
}

std::string ItemText(HWND dialog, int id) { return Text(::GetDlgItem(dialog, id)); }

std::wstring WideText(HWND window) {
    const auto length = ::SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    std::vector<wchar_t> text(static_cast<std::size_t>(length > 0 ? length : 0) + 1);
    ::SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    return text.data();
}

std::wstring WideItemText(HWND dialog, int id) { return WideText(::GetDlgItem(dialog, id)); }

void TypeWide(HWND field, const std::wstring& text) {
    // Sent, so it is done before the characters posted after it arrive.
    ::SendMessageW(field, EM_SETSEL, 0, -1);
    for (wchar_t unit : text) ::PostMessageW(field, WM_CHAR, unit, 1);
}

HWND FocusIn(HWND window) {
    // GetFocus sees only the calling thread's own input queue, so the focus of another thread has
    // to be asked for this way.
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!::GetGUIThreadInfo(::GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
    return info.hwndFocus;
}

namespace {

// A dialog-class window on the screen, with control `id` unless `id` is 0.
bool IsShownDialogWith(HWND window, int id) {
    char className[64] = "";
    ::GetClassNameA(window, className, sizeof className);
    return std::string(className) == "#32770" && ::IsWindowVisible(window) &&
           (id == 0 || ::GetDlgItem(window, id) != nullptr);
}

// `byOwner` is separate from `owner` because a null owner is itself a criterion: it matches
// unowned windows, while `byOwner` false accepts any owner. An `id` of 0 asks for no control, and
// `found` stays null when nothing matches.
struct DialogSearch {
    bool byOwner;
    HWND owner;
    HWND except;
    int id;
    HWND found;
};

BOOL CALLBACK FindDialog(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<DialogSearch*>(param);
    if (window != search->except && IsShownDialogWith(window, search->id) &&
        (!search->byOwner || ::GetWindow(window, GW_OWNER) == search->owner)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK FindIcon(HWND child, LPARAM param) {
    char className[64] = "";
    ::GetClassNameA(child, className, sizeof className);
    // The type is a number in the low style bits, not a set of flags. SS_ICON is 3, so testing its
    // bits without the mask and the comparison would also accept SS_CENTER (1) and SS_RIGHT (2).
    if (_stricmp(className, "Static") == 0 && (::GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
        *reinterpret_cast<HICON*>(param) = reinterpret_cast<HICON>(::SendMessageA(child, STM_GETICON, 0, 0));
        return FALSE;
    }
    return TRUE;
}

}  // namespace

HWND ThreadDialogWith(DWORD threadId, int id) {
    DialogSearch search{false, nullptr, nullptr, id, nullptr};
    if (threadId != 0) ::EnumThreadWindows(threadId, FindDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND FindOwnedDialog(HWND owner, HWND except) {
    DialogSearch search{true, owner, except, 0, nullptr};
    ::EnumWindows(FindDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND OwnedDialogWith(HWND owner, int id) {
    DialogSearch search{true, owner, nullptr, id, nullptr};
    ::EnumWindows(FindDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A message box's text is the static with id 0xFFFF.
HWND FindMessageBox(HWND owner) { return OwnedDialogWith(owner, 0xFFFF); }

MessageBoxSeen WaitForMessageBox(HWND owner, DWORD timeoutMs) {
    MessageBoxSeen seen;
    HWND box = WaitFor([&] { return FindMessageBox(owner); }, timeoutMs);
    if (box == nullptr) return seen;
    seen.shown = true;
    seen.window = box;
    seen.caption = Text(box);
    seen.text = ItemText(box, 0xFFFF);
    ::EnumChildWindows(box, FindIcon, reinterpret_cast<LPARAM>(&seen.icon));
    for (int id : {IDOK, IDCANCEL, IDYES, IDNO}) {
        HWND button = ::GetDlgItem(box, id);
        if (button != nullptr && ::IsWindowVisible(button)) seen.buttons.push_back(id);
    }
    return seen;
}

// The click is posted, so the test doesn't block while the program acts on the answer. The wait
// then watches for the window itself to be destroyed, not merely hidden.
bool CloseMessageBox(const MessageBoxSeen& box, int answer, DWORD timeoutMs) {
    ::PostMessageA(box.window, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(box.window, answer)));
    return WaitUntil([&] { return !::IsWindow(box.window); }, timeoutMs);
}

MessageBoxSeen AnswerMessageBox(HWND owner, int answer, DWORD timeoutMs) {
    MessageBoxSeen seen = WaitForMessageBox(owner, timeoutMs);
    // Without this check a box that never came would count as closed, since IsWindow is false for
    // a null handle. `shown` tells that the box appeared; the outcome of closing it is not passed
    // on.
    if (seen.shown) CloseMessageBox(seen, answer, timeoutMs);
    return seen;
}

// Works by comparing handles: LoadIcon with a null instance returns the system's shared icon, not
// a new copy, so nothing needs to be destroyed here.
UINT IconType(HICON icon) {
    if (icon == nullptr) return 0;
    if (icon == ::LoadIconA(nullptr, MAKEINTRESOURCEA(32516))) return MB_ICONINFORMATION;  // IDI_INFORMATION
    if (icon == ::LoadIconA(nullptr, MAKEINTRESOURCEA(32515))) return MB_ICONWARNING;      // IDI_WARNING
    return 0;
}

LOGFONTA FontOf(HWND window) {
    LOGFONTA font{};
    ::GetObjectA(reinterpret_cast<HFONT>(::SendMessageA(window, WM_GETFONT, 0, 0)), sizeof font, &font);
    return font;
}

ColourAnswer AskColour(HWND dialog, HWND control, UINT message) {
    // The memory DC is given a marker colour, RGB(1, 2, 3), and OPAQUE mode first. If the answer
    // still holds 197121 (0x030201), the dialog left the text colour alone.
    HDC dc = ::CreateCompatibleDC(nullptr);
    ::SetTextColor(dc, RGB(1, 2, 3));
    ::SetBkMode(dc, OPAQUE);
    auto brush = reinterpret_cast<HBRUSH>(
        ::SendMessageA(dialog, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
    // The colour and mode live in the DC, so they must be read before it is deleted.
    ColourAnswer answer{::GetTextColor(dc), ::GetBkMode(dc), brush};
    ::DeleteDC(dc);
    return answer;
}

std::string ToolText(HWND tip, HWND tool, UINT_PTR id) {
    char text[512] = "";
    TOOLINFOA info{};
    // The V2 size leaves out the structure's last, reserved field, which older common controls
    // don't know and would reject by size. The tip must belong to the calling process, because the
    // system doesn't carry the pointers in this message across processes.
    info.cbSize = TTTOOLINFOA_V2_SIZE;
    info.hwnd = tool;
    info.uId = id;
    info.lpszText = text;
    ::SendMessageA(tip, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&info));
    return text;
}

std::string Ansi(const std::wstring& path) {
    int size = ::WideCharToMultiByte(CP_ACP, 0, path.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, path.c_str(), -1, text.data(), size, nullptr, nullptr);
    // Drops the terminator counted in `size`: four ASCII characters give 5, then 4 again. A failed
    // conversion (0) gives an empty string.
    text.resize(static_cast<std::size_t>(size > 0 ? size - 1 : 0));
    return text;
}

}  // namespace driver
