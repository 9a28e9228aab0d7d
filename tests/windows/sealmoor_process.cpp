/*
 * Ties a test to a Sealmoor dialog in another process, either by launching the program or by
 * finding one already started, and later ends it. Both constructors wait on the same dialog search
 * and fill the window and process handle that Close uses up.
 */
#include "tests/windows/sealmoor_process.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/windows/dialog_driver.h"

namespace {

// The main dialog of a Sealmoor.exe of another process; nullptr when there is none.
HWND FindSealmoorDialog() {
    HWND window = ::FindWindowA("#32770", "Sealmoor");
    if (window == nullptr || !::IsWindowVisible(window)) return nullptr;
    DWORD processId = 0;
    ::GetWindowThreadProcessId(window, &processId);
    // A dialog of the test's own process with this class and title does not count.
    return processId != ::GetCurrentProcessId() ? window : nullptr;
}

}  // namespace

SealmoorProcess::SealmoorProcess(const std::string& program, const std::string& commandLine) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    // CreateProcessA takes a writable, null-terminated buffer, hence the copy.
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    if (::CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                         &info)) {
        ::CloseHandle(info.hThread);
        process = info.hProcess;
        window = driver::WaitFor(FindSealmoorDialog);
    }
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
