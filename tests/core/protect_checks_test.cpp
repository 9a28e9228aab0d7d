#include "app/protect_checks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "tests/support/pdf_fixtures.h"

namespace {

namespace fs = std::filesystem;

std::string Repeat(const std::string& text, int times) {
    std::string repeated;
    for (int i = 0; i < times; ++i) repeated += text;
    return repeated;
}

// The checks in their order on a small folder: a source, a folder, a file
// beyond the old 260-character limit, a second name of the source where the
// system makes one, and on POSIX a pipe. The first failing check speaks.
TEST(CheckProtectRequest, EachCheckInItsOrder) {
    fixtures::TempFolder folder;
    fixtures::WritePlainPdf(folder / "source.pdf");
    fs::create_directory(folder / "sub");
    const fs::path deepFolder = folder / std::string(120, 'd') / std::string(120, 'e');
    fs::create_directories(deepFolder);
    fixtures::WritePlainPdf(deepFolder / "deep.pdf");
    std::error_code noLink;
    fs::create_hard_link(folder / "source.pdf", folder / "link.pdf", noLink);

    const std::string source = (folder / "source.pdf").u8string();
    const std::string target = (folder / "target.pdf").u8string();
    const std::string upper = (folder / "SOURCE.PDF").u8string();
    const std::string dotted = (folder / "sub" / ".." / "source.pdf").u8string();
    const std::string deep = (deepFolder / "deep.pdf").u8string();
    const std::string deepDotted = (deepFolder / ".." / std::string(120, 'e') / "deep.pdf").u8string();
    const std::string gone = (folder / "gone.pdf").u8string();
    const std::string folderPath = (folder / "sub").u8string();
    struct Case {
        const char* what;
        std::string source, target, password;
        RequestProblem expected;
    };
    const Case cases[] = {
        {"a request that passes", source, target, "pw", RequestProblem::None},
        {"no source", "", target, "pw", RequestProblem::NoSource},
        {"no target", source, "", "pw", RequestProblem::NoTarget},
        {"no password", source, target, "", RequestProblem::NoPassword},
        {"8 bytes pass", source, target, "12345678", RequestProblem::None},
        {"9 bytes", source, target, "123456789", RequestProblem::PasswordTooLong},
        // The limit counts characters, not the bytes of their UTF-8.
        {"8 Japanese letters (24 bytes) pass", source, target, Repeat("\xE6\x96\x87", 8), RequestProblem::None},
        {"9 Greek letters", source, target, Repeat("\xCE\xB1", 9), RequestProblem::PasswordTooLong},
        {"same text", source, source, "pw", RequestProblem::SameFile},
        // A to Z in any case is the same text, whether or not the system's
        // names ignore case.
        {"same text but case", source, upper, "pw", RequestProblem::SameFile},
        {"same file, other text", source, dotted, "pw", RequestProblem::SameFile},
        {"missing source", gone, target, "pw", RequestProblem::SourceMissing},
        {"blank source", "   ", target, "pw", RequestProblem::SourceMissing},
        {"source is a folder", folderPath, target, "pw", RequestProblem::SourceMissing},
        // Looked at in the system's long form, as the job looks.
        {"a source beyond 260 characters", deep, target, "pw", RequestProblem::None},
        {"one file beyond 260 characters, two texts", deep, deepDotted, "pw", RequestProblem::SameFile},
        // Targets are the probe's and the job's: a folder target passes here.
        {"folder target", source, folderPath, "pw", RequestProblem::None},
        // Several faults at once: the earliest check speaks.
        {"all empty", "", "", "", RequestProblem::NoSource},
        {"no target, no password", source, "", "", RequestProblem::NoTarget},
        {"long password, same name", source, source, "123456789", RequestProblem::PasswordTooLong},
        {"same name, missing source", gone, (folder / "GONE.pdf").u8string(), "pw", RequestProblem::SameFile},
        {"missing source, folder target", gone, folderPath, "pw", RequestProblem::SourceMissing},
        {"a folder named twice", folderPath, folderPath, "pw", RequestProblem::SameFile},
        {"a folder and another text for it", folderPath, (folder / "sub" / ".").u8string(), "pw",
         RequestProblem::SourceMissing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CheckProtectRequest(c.source, c.target, c.password), c.expected);
    }
    if (!noLink) {
        EXPECT_EQ(CheckProtectRequest(source, (folder / "link.pdf").u8string(), "pw"), RequestProblem::SameFile);
    }
#ifndef _WIN32
    // A pipe is no missing file: the job refuses it in its own words.
    const std::string pipe = (folder / "pipe.pdf").u8string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(CheckProtectRequest(pipe, target, "pw"), RequestProblem::None);
#endif
    // Nothing was written.
    EXPECT_FALSE(fs::exists(folder / "target.pdf"));
}

}  // namespace
