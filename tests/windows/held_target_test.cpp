// The job's Windows side of replacing a target: a file that another program
// holds is waited for a short while, then reported by name and left as it
// was; a replaced one keeps its attributes; a replace that loses the old
// file never loses the new one.
#include <windows.h>

#include <gtest/gtest.h>

#include "protect/failure_message.h"
#include "protect/platform_files_win.h"
#include "protect/protect_job.h"
#include "tests/support/pdf_fixtures.h"

namespace {

// hold_file.exe holding `file` without sharing for `seconds`; ended at the
// end of the scope.
class HeldByAnotherProgram {
public:
    HeldByAnotherProgram(const std::filesystem::path& file, int seconds) {
        std::wstring command = L"\"" + std::filesystem::u8path(HOLD_FILE_EXE).wstring() + L"\" \"" + file.wstring() +
                               L"\" " + std::to_wstring(seconds);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &process)) {
            ADD_FAILURE() << "hold_file did not start: " << GetLastError();
            return;
        }
        // Held once an open that shares everything is refused.
        for (int i = 0; i < 2000 && !held; ++i) {
            HANDLE probe = CreateFileW(file.wstring().c_str(), GENERIC_READ,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
            held = probe == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION;
            if (probe != INVALID_HANDLE_VALUE) CloseHandle(probe);
            if (!held && WaitForSingleObject(process.hProcess, 5) == WAIT_OBJECT_0) break;
        }
        DWORD status = STILL_ACTIVE;
        GetExitCodeProcess(process.hProcess, &status);
        EXPECT_TRUE(held) << "hold_file's status " << status;
    }
    ~HeldByAnotherProgram() {
        if (process.hProcess == nullptr) return;
        TerminateProcess(process.hProcess, 0);
        WaitForSingleObject(process.hProcess, INFINITE);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
    bool Held() const { return held; }

private:
    PROCESS_INFORMATION process{};
    bool held = false;
};

TEST(HeldByAnotherProgram, BrieflyIsWaitedForLongerIsReportedByName) {
    struct Case {
        bool holdTarget;  // else the source
        int seconds;
        bool protects;
    };
    const Case cases[] = {{true, 1, true}, {true, 20, false}, {false, 1, true}, {false, 20, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.holdTarget ? "target" : "source") << " held " << c.seconds << " s");
        fixtures::TempFolder folder;
        const auto source = folder / "source.pdf";
        const auto target = folder / "target.pdf";
        fixtures::WritePlainPdf(source);
        const std::string old = "%PDF-1.4 the earlier file\n";
        fixtures::WriteBytes(target, old);
        const auto held = c.holdTarget ? target : source;

        std::string message;
        int result;
        {
            HeldByAnotherProgram holder(held, c.seconds);
            ASSERT_TRUE(holder.Held());
            result = RunProtectionJobUtf8(DefaultProtectionSettings(), source.u8string(), target.u8string(),
                                          "user-pw", message);
        }
        const std::string bytes = fixtures::ReadBytes(target);
        if (c.protects) {
            EXPECT_EQ(result, 1) << message;
            EXPECT_NE(bytes.find("/Encrypt"), std::string::npos);
        } else {
            EXPECT_EQ(result, 0);
            const std::string named = "Error: " + held.u8string() + ": ";
            EXPECT_EQ(message.rfind(named, 0), 0u) << message;
            EXPECT_GT(message.size(), named.size()) << message;
            EXPECT_EQ(bytes, old);
        }
        EXPECT_EQ(fixtures::ListFolder(folder.path()), "source.pdf;target.pdf;");
    }
}

// What the system's replace does on a real disk now and then: it removes
// the old file and then fails to rename the new one into its place.
BOOL WINAPI ReplaceThatLosesTheOldFile(LPCWSTR replaced, LPCWSTR, LPCWSTR, DWORD, LPVOID, LPVOID) {
    DeleteFileW(replaced);
    SetLastError(ERROR_UNABLE_TO_MOVE_REPLACEMENT);
    return FALSE;
}

// The same, with a folder made at the target meanwhile: the new file
// cannot go there either.
BOOL WINAPI ReplaceThatLosesTheOldFileAndThePlace(LPCWSTR replaced, LPCWSTR, LPCWSTR, DWORD, LPVOID, LPVOID) {
    DeleteFileW(replaced);
    CreateDirectoryW(replaced, nullptr);
    SetLastError(ERROR_UNABLE_TO_MOVE_REPLACEMENT);
    return FALSE;
}

TEST(ReplaceThatFailsHalfWay, NeverLosesTheNewFile) {
    fixtures::TempFolder folder;
    const auto source = folder / "source.pdf";
    const auto target = folder / "target.pdf";
    fixtures::WritePlainPdf(source);
    fixtures::WriteBytes(target, "%PDF-1.4 the earlier file\n");

    std::string message;
    const ReplaceFileFunction system = SetReplaceFileFunction(ReplaceThatLosesTheOldFile);
    int result =
        RunProtectionJobUtf8(DefaultProtectionSettings(), source.u8string(), target.u8string(), "user-pw", message);
    EXPECT_EQ(result, 1) << message;
    EXPECT_NE(fixtures::ReadBytes(target).find("/Encrypt"), std::string::npos);
    EXPECT_EQ(fixtures::ListFolder(folder.path()), "source.pdf;target.pdf;");

    SetReplaceFileFunction(ReplaceThatLosesTheOldFileAndThePlace);
    result =
        RunProtectionJobUtf8(DefaultProtectionSettings(), source.u8string(), target.u8string(), "user-pw", message);
    SetReplaceFileFunction(system);
    EXPECT_EQ(result, 0);
    // Kept, and named where the user reads the failure.
    const std::string::size_type at = message.find("The protected copy is kept as ");
    ASSERT_NE(at, std::string::npos) << message;
    std::string kept = message.substr(at + std::string("The protected copy is kept as ").size());
    kept.pop_back();  // the full stop
    EXPECT_NE(fixtures::ReadBytes(std::filesystem::u8path(kept)).find("/Encrypt"), std::string::npos) << kept;
}

TEST(HeldTarget, IsReportedAndKept) {
    fixtures::TempFolder folder;
    auto source = folder / "source.pdf";
    auto target = folder / "target.pdf";
    fixtures::WritePlainPdf(source);
    const std::string old = "%PDF-1.4 open in another program\n";
    fixtures::WriteBytes(target, old);

    for (DWORD share : {DWORD{0}, DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE}}) {
        SCOPED_TRACE(share);
        HANDLE held = CreateFileW(target.wstring().c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        char message[kMessageSize];
        int result = RunProtectionJob(DefaultProtectionSettings(), source.string().c_str(),
                                      target.string().c_str(), "user-pw", message);
        CloseHandle(held);
        EXPECT_EQ(result, 0);
        // Waited for, then named with the system's text.
        EXPECT_EQ(std::string(message).rfind("Error: " + target.string() + ": ", 0), 0u) << message;
        EXPECT_EQ(fixtures::ReadBytes(target), old);
        EXPECT_EQ(fixtures::ListFolder(folder.path()), "source.pdf;target.pdf;");
    }
}

// A replaced target keeps what the user gave it: its attributes stay, and
// the protected copy is what it holds.
TEST(ReplacedTarget, KeepsItsAttributes) {
    fixtures::TempFolder folder;
    auto source = folder / "source.pdf";
    auto target = folder / "target.pdf";
    fixtures::WritePlainPdf(source);
    fixtures::WriteBytes(target, "%PDF-1.4 the earlier file\n");
    const DWORD attributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE;
    ASSERT_TRUE(SetFileAttributesW(target.wstring().c_str(), attributes));
    ASSERT_EQ(GetFileAttributesW(target.wstring().c_str()), attributes);

    std::string message;
    ASSERT_EQ(RunProtectionJobUtf8(DefaultProtectionSettings(), source.u8string(), target.u8string(), "user-pw",
                                   message),
              1)
        << message;
    EXPECT_EQ(GetFileAttributesW(target.wstring().c_str()), attributes);
    EXPECT_EQ(fixtures::ReadBytes(target).rfind("%PDF-", 0), 0u);
    EXPECT_NE(fixtures::ReadBytes(target).find("/Encrypt"), std::string::npos);
    EXPECT_EQ(fixtures::ListFolder(folder.path()), "source.pdf;target.pdf;");

    // Named relative to the current folder, as a command line names it.
    wchar_t previous[MAX_PATH];
    ASSERT_NE(GetCurrentDirectoryW(MAX_PATH, previous), 0u);
    ASSERT_TRUE(SetCurrentDirectoryW(folder.path().wstring().c_str()));
    const int relative = RunProtectionJobUtf8(DefaultProtectionSettings(), "source.pdf", "target.pdf", "other-pw",
                                              message);
    SetCurrentDirectoryW(previous);
    EXPECT_EQ(relative, 1) << message;
    EXPECT_EQ(fixtures::ListFolder(folder.path()), "source.pdf;target.pdf;");
}

}  // namespace
