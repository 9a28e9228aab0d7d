// The job's Windows side of replacing a target: one that another program
// holds open is reported and left as it was; a replaced one keeps its
// attributes.
#include <windows.h>

#include <gtest/gtest.h>

#include "protect/failure_message.h"
#include "protect/protect_job.h"
#include "tests/support/pdf_fixtures.h"

namespace {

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
        EXPECT_STREQ(message, kTargetNotWritableMessage);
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
