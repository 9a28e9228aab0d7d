// A target that another program holds open cannot be replaced: the job
// fails with the target message and leaves the file as it was.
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

}  // namespace
