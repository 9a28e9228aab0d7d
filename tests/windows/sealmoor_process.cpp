#include "tests/windows/sealmoor_process.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/windows/dialog_driver.h"

namespace {

// The longest a started program may take to show its dialog on a loaded
// machine; the wait ends as soon as the dialog shows or the program ends.
constexpr DWORD kDialogTimeoutMs = 60000;

// The main dialog of a Sealmoor.exe of another process; nullptr when there is none.
HWND FindSealmoorDialog() {
    HWND window = ::FindWindowA("#32770", "Sealmoor");
    if (window == nullptr || !::IsWindowVisible(window)) return nullptr;
    DWORD processId = 0;
    ::GetWindowThreadProcessId(window, &processId);
    // A dialog of the test's own process with this class and title does not count.
    return processId != ::GetCurrentProcessId() ? window : nullptr;
}

// Waits for the dialog of `process`, which we started, while it runs; says
// why when none showed.
HWND WaitForDialogOf(HANDLE process, const std::string& program) {
    const ULONGLONG end = ::GetTickCount64() + kDialogTimeoutMs;
    for (;;) {
        if (HWND window = FindSealmoorDialog()) return window;
        // The program's end, or the next look for its dialog.
        if (::WaitForSingleObject(process, 20) == WAIT_OBJECT_0) {
            if (HWND window = FindSealmoorDialog()) return window;
            DWORD code = 0;
            ::GetExitCodeProcess(process, &code);
            ADD_FAILURE() << program << " ended with exit code " << code << " (0x" << std::hex << code << std::dec
                          << ") before its dialog showed";
            return nullptr;
        }
        if (::GetTickCount64() > end) {
            ADD_FAILURE() << program << " runs but showed no dialog in " << kDialogTimeoutMs / 1000 << " s";
            return nullptr;
        }
    }
}

}  // namespace

SealmoorProcess::SealmoorProcess(const std::string& program, const std::string& commandLine) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    if (!::CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &info)) {
        ADD_FAILURE() << "could not start " << program << ": " << driver::SystemError(::GetLastError());
        return;
    }
    ::CloseHandle(info.hThread);
    process = info.hProcess;
    window = WaitForDialogOf(process, program);
}

SealmoorProcess::SealmoorProcess(DWORD timeoutMs) {
    window = driver::WaitFor(FindSealmoorDialog, timeoutMs);
    // Stays 0 without a dialog, so no process is opened and Running() is false.
    DWORD processId = 0;
    if (window != nullptr) ::GetWindowThreadProcessId(window, &processId);
    // Waiting in Close needs no right beyond SYNCHRONIZE.
    if (processId != 0) process = ::OpenProcess(SYNCHRONIZE, FALSE, processId);
}

void SealmoorProcess::Close() {
    if (window != nullptr) ::PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
    // Clearing both members makes the destructor's Close harmless after an explicit one.
    window = nullptr;
    if (process != nullptr) {
        EXPECT_EQ(::WaitForSingleObject(process, 30000), WAIT_OBJECT_0) << "Sealmoor did not end";
        ::CloseHandle(process);
        process = nullptr;
    }
}
