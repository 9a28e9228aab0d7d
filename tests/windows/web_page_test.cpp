// Opening web pages through the shell, and the launcher's own way when the
// shell refuses; shell_recorder stands in for the browser.
#include <windows.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "desktop/web_page.h"
#include "tests/windows/recorded_starts.h"
#include "tests/windows/wine_host.h"

namespace fs = std::filesystem;

namespace {

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(OpenWebPage, GoesThroughTheShell) {
    if (!UnderWine()) GTEST_SKIP() << "changes the file associations of the machine";
    ShellRecorder recorder;
    const std::string address = "https://www.example.com/a page?x=1&y=2";
    OpenWebPage(address.c_str());
    ASSERT_TRUE(recorder.WaitForLines(1));
    EXPECT_TRUE(Contains(recorder.Lines()[0], address)) << recorder.Lines()[0];
}

// Without a handler for https the launcher starts Edge itself, from the
// drive of the Windows folder, with the address as one quoted argument.
TEST(OpenWebPage, FallsBackToEdgeWhenTheShellRefuses) {
    if (!UnderWine()) GTEST_SKIP() << "changes the file associations of the machine";
    ShellRecorder recorder;
    ASSERT_EQ(RegDeleteTreeA(HKEY_CLASSES_ROOT, "https"), ERROR_SUCCESS);
    char windows[MAX_PATH] = "";
    GetSystemWindowsDirectoryA(windows, sizeof windows);
    const std::string folder = std::string(1, windows[0]) + ":\\Program Files\\Microsoft\\Edge\\Application";
    const std::string edge = folder + "\\msedge.exe";
    fs::create_directories(folder);
    ASSERT_TRUE(CopyFileA(WindowsPath(SHELL_RECORDER_EXE).c_str(), edge.c_str(), FALSE));

    const std::string address = "https://www.example.com/a page?x=1&y=2";
    OpenWebPage(address.c_str());
    bool started = recorder.WaitForLines(1);
    DeleteFileA(edge.c_str());
    ASSERT_TRUE(started) << "no browser started";
    EXPECT_EQ(recorder.Lines()[0], "\"" + edge + "\" \"" + address + "\"");
}

}  // namespace
