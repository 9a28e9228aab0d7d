// sealmoor-cli.exe's password prompt on a console of its own: the test
// attaches to that console, reads its screen and types into its input as
// the keyboard would. The protected files are left for the host's readers.
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/pdf_fixtures.h"
#include "tests/windows/dialog_driver.h"

namespace {

// The length is passed explicitly, so no closing zero is counted or written and `n` is the exact
// size. An empty text gives an empty result.
std::wstring Wide(const std::string& utf8) {
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide[0], n);
    return wide;
}

std::string Narrow(const std::wstring& wide) {
    int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &utf8[0], n, nullptr, nullptr);
    return utf8;
}

// sealmoor-cli.exe started on a new console, which this process attaches to.
class ConsoleRun {
public:
    ConsoleRun(const std::wstring& source, const std::wstring& target) {
        // CreateProcessW may write into its command line, so this must be a modifiable string and
        // not a constant.
        std::wstring command = L"\"" + Wide(SEALMOOR_CLI_EXE) + L"\" --encryption aes-256 \"" + source + L"\" \"" +
                               target + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE, nullptr, nullptr,
                            &startup, &process)) {
            ADD_FAILURE() << "could not start " << SEALMOOR_CLI_EXE << ": " << driver::SystemError(GetLastError());
            return;
        }
        // A process can be attached to one console at a time, so its own must be given up before
        // AttachConsole can succeed.
        FreeConsole();
        // The console exists once the program runs; attached as soon as it
        // does, while the program runs.
        DWORD attachError = ERROR_SUCCESS;
        bool ended = false;
        // The wait ends when attached or when the program has ended, so an early exit does not
        // cost the full minute. Only the first counts as attached, hence the test of `ended` after
        // it.
        attached = driver::WaitUntil(
                       [&] {
                           if (AttachConsole(process.dwProcessId)) return true;
                           // Saved at once, because the wait on the next line may overwrite the
                           // last error that the failure message reports.
                           attachError = GetLastError();
                           ended = WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0;
                           return ended;
                       },
                       60000) &&
                   !ended;
        if (!attached) {
            DWORD status = STILL_ACTIVE;
            GetExitCodeProcess(process.hProcess, &status);
            ADD_FAILURE() << "could not attach to the program's console: " << driver::SystemError(attachError)
                          << "; the program's status " << status;
            return;
        }
        // CONIN$ and CONOUT$ name the console this process is attached to, even when its standard
        // handles are redirected, so they can be opened only after attaching.
        input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
        screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    }
    ~ConsoleRun() {
        if (process.hProcess != nullptr) {
            // When an assertion fails midway, the program is still waiting at its prompt and would
            // never end by itself.
            if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process.hProcess, 99);
            CloseHandle(process.hProcess);
            CloseHandle(process.hThread);
        }
        if (input != INVALID_HANDLE_VALUE) CloseHandle(input);
        if (screen != INVALID_HANDLE_VALUE) CloseHandle(screen);
        if (attached) FreeConsole();
    }
    bool Ready() const { return attached && input != INVALID_HANDLE_VALUE && screen != INVALID_HANDLE_VALUE; }

    // The console's text, row after row, trailing blanks removed.
    std::wstring Screen() const {
        CONSOLE_SCREEN_BUFFER_INFO info;
        // A failure gives an empty text, which WaitForScreen treats as "not there yet" and asks
        // again.
        if (!GetConsoleScreenBufferInfo(screen, &info)) return L"";
        std::wstring text;
        // Rows below the cursor are left out. Each row gets a newline, so a text that wraps at the
        // console's edge is not found as one piece.
        for (SHORT row = 0; row <= info.dwCursorPosition.Y; ++row) {
            std::wstring line(static_cast<size_t>(info.dwSize.X), L' ');
            DWORD read = 0;
            ReadConsoleOutputCharacterW(screen, &line[0], info.dwSize.X, COORD{0, row}, &read);
            line.resize(read);
            while (!line.empty() && line.back() == L' ') line.pop_back();
            text += line + L"\n";
        }
        return text;
    }
    bool WaitForScreen(const std::wstring& part) const {
        return driver::WaitUntil([&] { return Screen().find(part) != std::wstring::npos; }, 60000);
    }
    // Types `text` and Enter as key presses.
    void Type(const std::wstring& text) {
        std::wstring keys = text + L"\r";
        for (wchar_t c : keys) {
            INPUT_RECORD records[2]{};
            // Each UTF-16 unit becomes a key press and its release. Only Enter has a virtual key
            // code; the others carry just the character, so no keyboard layout has to contain
            // them. A character beyond the Basic Multilingual Plane goes as two units, each with
            // its own pair of records.
            for (int i = 0; i < 2; ++i) {
                records[i].EventType = KEY_EVENT;
                records[i].Event.KeyEvent.bKeyDown = i == 0;
                records[i].Event.KeyEvent.wRepeatCount = 1;
                records[i].Event.KeyEvent.wVirtualKeyCode = c == L'\r' ? VK_RETURN : 0;
                records[i].Event.KeyEvent.uChar.UnicodeChar = c;
            }
            DWORD written = 0;
            WriteConsoleInputW(input, records, 2, &written);
        }
    }
    int ExitCode() const {
        // A program that does not end within 20 seconds gives -1, which matches neither status the
        // test expects.
        if (WaitForSingleObject(process.hProcess, 20000) != WAIT_OBJECT_0) return -1;
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        return static_cast<int>(code);
    }

private:
    // Zeroed, so that the destructor can tell by the null handle that no program was started.
    PROCESS_INFORMATION process{};
    bool attached = false;
    HANDLE input = INVALID_HANDLE_VALUE;
    HANDLE screen = INVALID_HANDLE_VALUE;
};

// A password beyond every ANSI and OEM code page (with an ideograph beyond
// the Basic Multilingual Plane), typed at the prompt twice; then once with a
// typing error in the repetition.
TEST(CliConsole, PromptTakesWideTextTwiceWithoutEcho) {
    const char* readerFolder = std::getenv("SEALMOOR_READER_FOLDER");
    ASSERT_NE(readerFolder, nullptr);
    fixtures::TempFolder folder;
    const std::filesystem::path source = folder / "source.pdf";
    fixtures::WritePlainPdf(source);
    const std::string password = "\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1 \xE5\xAF\x86\xE7\xA0\x81 \xF0\xA0\x80\x80";
    // The output is named after its password for the readers.
    const std::wstring target = Wide(readerFolder) + L"\\" + Wide(password) + L".pdf";
    // The refused case writes to the temporary folder, apart from the outputs meant for the
    // readers.
    const std::wstring typo = folder.path().wstring() + L"\\typo.pdf";

    struct Case {
        const wchar_t* target;
        std::wstring repeated;
        int status;
    };
    // The targets are pointers into the two strings above, which must outlive this table.
    const Case cases[] = {
        {target.c_str(), Wide(password), 0},
        {typo.c_str(), Wide(password) + L"x", 2},
    };
    for (const Case& c : cases) {
        ConsoleRun run(source.wstring(), c.target);
        ASSERT_TRUE(run.Ready());
        // Each answer is typed only once its prompt is on the screen, and a failure shows what the
        // console held instead.
        ASSERT_TRUE(run.WaitForScreen(L"User password:")) << Narrow(run.Screen());
        run.Type(Wide(password));
        ASSERT_TRUE(run.WaitForScreen(L"Repeat the user password:")) << Narrow(run.Screen());
        run.Type(c.repeated);
        EXPECT_EQ(run.ExitCode(), c.status);
        // The program has ended, but its console remains while this process is attached, so the
        // final text can still be read.
        const std::wstring screen = run.Screen();
        EXPECT_EQ(screen.find(Wide(password)), std::wstring::npos) << "the password was echoed";
        if (c.status != 0) {
            EXPECT_NE(screen.find(L"the two user passwords typed differ"), std::wstring::npos) << Narrow(screen);
            // After differing passwords no output file may exist at the target.
            EXPECT_EQ(GetFileAttributesW(c.target), INVALID_FILE_ATTRIBUTES);
        } else {
            EXPECT_NE(GetFileAttributesW(c.target), INVALID_FILE_ATTRIBUTES);
        }
    }
}

}  // namespace
