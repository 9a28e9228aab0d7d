// Sealmoor.exe started on a Windows older than it supports.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "res/resource.h"
#include "tests/windows/dialog_driver.h"
#include "tests/windows/wine_host.h"

namespace {

// Wine reports Windows XP to Sealmoor.exe: the warning, exit code 0, no dialog.
TEST(StartUp, OlderThanVistaWarnsAndEndsWithoutTheDialog) {
    if (!UnderWine()) GTEST_SKIP() << "needs Wine to report an older Windows";
    // Wine looks up settings under AppDefaults by the program's file name, so only Sealmoor.exe
    // sees the older version and this test process keeps its own.
    const char appDefaults[] = "Software\\Wine\\AppDefaults\\Sealmoor.exe";
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, appDefaults, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // Six bytes: the five letters and the terminating zero, which REG_SZ data includes.
    RegSetValueExA(key, "Version", 0, REG_SZ, reinterpret_cast<const BYTE*>("winxp"), 6);
    RegCloseKey(key);

    // Quoted because no separate application name is passed: CreateProcessA takes the program from
    // the command line, where a blank in the path would end it.
    std::string commandLine = "\"" + WindowsPath(SEALMOOR_EXE) + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(
        CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        << driver::SystemError(GetLastError());
    // Carries the process id into the EnumWindows callback and the window found back out; a lambda
    // used as a C callback cannot capture.
    struct Search {
        DWORD processId;
        HWND box;
    } search{process.dwProcessId, nullptr};
    bool found = driver::WaitUntil(
        [&] {
            EnumWindows(
                [](HWND hwnd, LPARAM param) -> BOOL {
                    auto* s = reinterpret_cast<Search*>(param);
                    DWORD owner = 0;
                    GetWindowThreadProcessId(hwnd, &owner);
                    // A message box keeps its text in a control with id 0xFFFF. The missing source
                    // field tells the box from the main dialog.
                    if (owner == s->processId && IsWindowVisible(hwnd) && GetDlgItem(hwnd, 0xFFFF) != nullptr &&
                        GetDlgItem(hwnd, IDC_SOURCE_EDIT) == nullptr) {
                        s->box = hwnd;
                        // FALSE ends the enumeration, so success is read from `box` and not from
                        // EnumWindows' result.
                        return FALSE;
                    }
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&search));
            return search.box != nullptr;
        },
        15000);
    // Deleted before the checks, since a failing ASSERT_NE leaves the test at once.
    RegDeleteKeyA(HKEY_CURRENT_USER, appDefaults);
    if (found) {
        EXPECT_EQ(driver::Text(search.box), "Sealmoor");
        EXPECT_EQ(driver::Text(GetDlgItem(search.box, 0xFFFF)),
                  "Sorry!!! This software works on Vista and higher Windows versions only.");
        // (The icon is not compared: icon handles do not cross processes.)
        HWND owner = GetWindow(search.box, GW_OWNER);
        ASSERT_NE(owner, nullptr);
        EXPECT_FALSE(IsWindowVisible(owner)) << "the main dialog was shown";
        // Posted, not sent, so the test does not wait inside the other process's message handling.
        PostMessageA(search.box, WM_COMMAND, IDOK, 0);
    }
    EXPECT_TRUE(found) << "no warning box";
    // A program that hangs is ended with a code other than 0, so the check below fails too.
    if (WaitForSingleObject(process.hProcess, 15000) != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 99);
    // Starts at 1 so that a failed query cannot pass for a clean exit.
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    EXPECT_EQ(exitCode, 0u);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

}  // namespace
