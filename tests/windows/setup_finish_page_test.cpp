// The setup's finish page, "Start Sealmoor" left ticked, driven through its
// windows. For the user the setup starts the program itself, with the
// user's token; for all users it runs as an administrator and hands the
// start to the shell, so that the program runs with the rights of the user
// who logged on: a recorder in Explorer's place shows what it was asked to
// start. (Wine has no elevation: whose token the program gets can only be
// read, on Windows.)
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/windows/dialog_driver.h"
#include "tests/windows/recorded_starts.h"
#include "tests/windows/sealmoor_process.h"
#include "tests/windows/wine_host.h"

namespace fs = std::filesystem;

namespace {

// A running setup and its wizard.
class Setup {
public:
    explicit Setup(const std::string& arguments) {
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        std::string line = "\"" + WindowsPath(SETUP_EXE) + "\" " + arguments;
        std::vector<char> buffer(line.begin(), line.end());
        buffer.push_back('\0');
        PROCESS_INFORMATION info{};
        if (::CreateProcessA(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
            ::CloseHandle(info.hThread);
            process = info.hProcess;
            processId = info.dwProcessId;
            wizard = driver::WaitFor([this] { return Wizard(); }, 30000);
        }
    }
    ~Setup() {
        if (process == nullptr) return;
        if (::WaitForSingleObject(process, 30000) != WAIT_OBJECT_0) {
            ADD_FAILURE() << "the setup did not end";
            ::TerminateProcess(process, 1);
        }
        ::CloseHandle(process);
    }
    Setup(const Setup&) = delete;
    Setup& operator=(const Setup&) = delete;

    // The wizard's Next button (Install, Finish on the later pages), as a click sends it.
    void Next() const {
        ::PostMessageA(wizard, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(wizard, IDOK)));
    }
    // A visible control of the current page showing `text`; nullptr when there is none (yet).
    HWND Control(const std::string& text) const {
        struct Search {
            const std::string& text;
            HWND found;
        } search{text, nullptr};
        ::EnumChildWindows(
            wizard,
            [](HWND child, LPARAM param) -> BOOL {
                auto* s = reinterpret_cast<Search*>(param);
                if (::IsWindowVisible(child) && driver::Text(child) == s->text) {
                    s->found = child;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    HWND wizard = nullptr;

private:
    // The setup's visible top-level window.
    HWND Wizard() const {
        struct Search {
            DWORD processId;
            HWND found;
        } search{processId, nullptr};
        ::EnumWindows(
            [](HWND window, LPARAM param) -> BOOL {
                auto* s = reinterpret_cast<Search*>(param);
                DWORD owner = 0;
                ::GetWindowThreadProcessId(window, &owner);
                if (owner == s->processId && ::IsWindowVisible(window) && ::GetDlgItem(window, IDOK) != nullptr) {
                    s->found = window;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    HANDLE process = nullptr;
    DWORD processId = 0;
};

// Installs through the wizard's pages to the finish page and presses Finish
// with "Start Sealmoor" ticked as the page offers it.
void InstallAndFinish(const std::string& arguments) {
    Setup setup(arguments);
    ASSERT_NE(setup.wizard, nullptr) << "no setup wizard";
    setup.Next();  // the folder page's Install
    HWND start = driver::WaitFor([&] { return setup.Control("Start Sealmoor"); }, 60000);
    ASSERT_NE(start, nullptr) << "no finish page with \"Start Sealmoor\"";
    EXPECT_EQ(::SendMessageA(start, BM_GETCHECK, 0, 0), BST_CHECKED) << "\"Start Sealmoor\" is not ticked";
    setup.Next();  // Finish
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(::tolower(static_cast<unsigned char>(c)));
    return text;
}

TEST(SetupFinishPage, ForTheUserStartsSealmoorItself) {
    ShellRecorder starts;
    InstallAndFinish("");
    SealmoorProcess sealmoor(30000);
    EXPECT_NE(sealmoor.window, nullptr) << "Sealmoor did not start";
}

// Last: Explorer stays replaced for the rest of the prefix's life.
TEST(SetupFinishPage, ForAllUsersStartsSealmoorThroughTheShell) {
    ShellRecorder starts;
    char windows[MAX_PATH];
    ASSERT_NE(::GetWindowsDirectoryA(windows, MAX_PATH), 0u);
    const fs::path explorer = fs::path(windows) / "explorer.exe";
    fs::copy_file(WindowsPath(SHELL_RECORDER_EXE), explorer, fs::copy_options::overwrite_existing);
    // Beside the user's install of the test before.
    InstallAndFinish("/AllUsers /IgnoreOtherInstall");
    ASSERT_TRUE(starts.WaitForLines(1)) << "Explorer was not asked to start anything";
    const std::string line = Lower(starts.Lines().front());
    EXPECT_NE(line.find(Lower(explorer.string())), std::string::npos) << line;
    char programs[MAX_PATH];
    ASSERT_NE(::ExpandEnvironmentStringsA("%ProgramW6432%\\Sealmoor\\Sealmoor.exe", programs, MAX_PATH), 0u);
    EXPECT_NE(line.find(Lower(programs)), std::string::npos) << line;
}

}  // namespace
