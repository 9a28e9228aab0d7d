// The job's Windows side of replacing a target: a file that another program
// holds is waited for a short while, then reported by name and left as it
// was; a replaced one keeps its attributes; a replace that loses the old
// file never loses the new one.
#include <windows.h>

#include <gtest/gtest.h>

#include "protect/dialog_message.h"
#include "protect/platform_files_win.h"
#include "protect/protect_job.h"
#include "tests/support/pdf_fixtures.h"
#include "tests/windows/dialog_driver.h"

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
        if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
            ADD_FAILURE() << "hold_file did not start: " << driver::SystemError(GetLastError());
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

        JobResult result;
        {
            HeldByAnotherProgram holder(held, c.seconds);
            ASSERT_TRUE(holder.Held());
            result = RunProtectionJobUtf8(DefaultProtectionSettings(), source.u8string(), target.u8string(),
                                          Secret("user-pw"));
        }
        const std::string bytes = fixtures::ReadBytes(target);
        if (c.protects) {
            EXPECT_TRUE(result.Protected()) << DialogMessage(result);
            EXPECT_NE(bytes.find("/Encrypt"), std::string::npos);
        } else {
            // Named, with the system's words; the dialog keeps its fixed
            // message for a target it cannot replace.
            EXPECT_EQ(result.kind, c.holdTarget ? JobOutcome::TargetNotWritable : JobOutcome::SourceUnreadable);
            EXPECT_EQ(result.path, held.u8string());
            EXPECT_FALSE(result.detail.empty());
            if (c.holdTarget) {
                EXPECT_EQ(DialogMessage(result), kTargetNotWritableMessage);
            }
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

    const ReplaceFileFunction system = SetReplaceFileFunction(ReplaceThatLosesTheOldFile);
    JobResult result = RunProtectionJobUtf8(DefaultProtectionSettings(), source.u8string(), target.u8string(),
                                            Secret("user-pw"));
    EXPECT_TRUE(result.Protected()) << DialogMessage(result);
    EXPECT_NE(fixtures::ReadBytes(target).find("/Encrypt"), std::string::npos);
    EXPECT_EQ(fixtures::ListFolder(folder.path()), "source.pdf;target.pdf;");

    SetReplaceFileFunction(ReplaceThatLosesTheOldFileAndThePlace);
    result = RunProtectionJobUtf8(DefaultProtectionSettings(), source.u8string(), target.u8string(), Secret("user-pw"));
    SetReplaceFileFunction(system);
    // Kept, and named where the user reads the failure.
    ASSERT_EQ(result.kind, JobOutcome::CopyKeptAside) << DialogMessage(result);
    const std::string message = DialogMessage(result);
    EXPECT_NE(message.find("The protected copy is kept as " + result.keptPath + "."), std::string::npos) << message;
    EXPECT_NE(fixtures::ReadBytes(std::filesystem::u8path(result.keptPath)).find("/Encrypt"), std::string::npos)
        << result.keptPath;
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
        const JobResult result = RunProtectionJobUtf8(DefaultProtectionSettings(), source.u8string(), target.u8string(),
                                                      Secret("user-pw"));
        CloseHandle(held);
        // Waited for, then named with the system's text; the dialog says
        // what it says of any target it cannot replace.
        EXPECT_EQ(result.kind, JobOutcome::TargetNotWritable);
        EXPECT_EQ(result.path, target.u8string());
        EXPECT_FALSE(result.detail.empty());
        EXPECT_EQ(DialogMessage(result), kTargetNotWritableMessage);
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

    JobResult result = RunProtectionJobUtf8(DefaultProtectionSettings(), source.u8string(), target.u8string(),
                                            Secret("user-pw"));
    ASSERT_TRUE(result.Protected()) << DialogMessage(result);
    EXPECT_EQ(GetFileAttributesW(target.wstring().c_str()), attributes);
    EXPECT_EQ(fixtures::ReadBytes(target).rfind("%PDF-", 0), 0u);
    EXPECT_NE(fixtures::ReadBytes(target).find("/Encrypt"), std::string::npos);
    EXPECT_EQ(fixtures::ListFolder(folder.path()), "source.pdf;target.pdf;");

    // Named relative to the current folder, as a command line names it.
    wchar_t previous[MAX_PATH];
    ASSERT_NE(GetCurrentDirectoryW(MAX_PATH, previous), 0u);
    ASSERT_TRUE(SetCurrentDirectoryW(folder.path().wstring().c_str()));
    result = RunProtectionJobUtf8(DefaultProtectionSettings(), "source.pdf", "target.pdf", Secret("other-pw"));
    SetCurrentDirectoryW(previous);
    EXPECT_TRUE(result.Protected()) << DialogMessage(result);
    EXPECT_EQ(fixtures::ListFolder(folder.path()), "source.pdf;target.pdf;");
}

}  // namespace
