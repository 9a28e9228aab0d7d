#include "protect/failure_message.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFSystemError.hh>

#include <cerrno>
#include <stdexcept>

#include "protect/protection_settings.h"

namespace {

std::string MessageFor(const std::string& what) {
    char message[kMessageSize];
    WriteFailureMessage(what.c_str(), message, sizeof message);
    return message;
}

TEST(FailureMessage, LibraryTextsBecomeUserMessages) {
    struct Case {
        const char* what;
        std::string message;
    };
    const Case cases[] = {
        {"/docs/secret.pdf: invalid password", kAlreadyProtectedMessage},
        {"C:\\out\\x.pdf: Permission denied", kTargetNotWritableMessage},
        {"C:\\in\\a.pdf: No such file or directory", kSourceNotFoundMessage},
        {"A.PDF: NO SUCH FILE OR DIRECTORY", kSourceNotFoundMessage},
        // The first pattern in the table wins, wherever it stands in the text.
        {"x.pdf: permission denied; y.pdf: invalid password", kAlreadyProtectedMessage},
        {"x.pdf: no such file; y.pdf: permission denied", kTargetNotWritableMessage},
        // Without the colon and blank the reason is not recognised.
        {"invalid password", "Error: invalid password"},
        {"x.pdf:invalid password", "Error: x.pdf:invalid password"},
        {"Permission Denied", "Error: Permission Denied"},
        // Other texts pass through in their own letter case.
        {"Damaged.PDF (offset 0): File Is Not A PDF", "Error: Damaged.PDF (offset 0): File Is Not A PDF"},
        {"\xC4RGER.pdf: unexpected EOF", "Error: \xC4RGER.pdf: unexpected EOF"},
        {"", "Error: "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MessageFor(c.what), c.message) << "library text: " << c.what;
    }
}

TEST(FailureMessage, LongTextsAreCutNotOverrun) {
    // A guard area after the message buffer shows any write past its end.
    struct {
        char message[kMessageSize];
        char guard[64];
    } area;
    std::memset(&area, 'G', sizeof area);
    std::string what(20000, 'x');
    WriteFailureMessage(what.c_str(), area.message, sizeof area.message);
    EXPECT_EQ(std::strlen(area.message), kMessageSize - 1);
    EXPECT_EQ(std::string(area.message, 7), "Error: ");
    EXPECT_EQ(std::string(area.guard, sizeof area.guard), std::string(sizeof area.guard, 'G'));

    // The search sees the first 4999 bytes: a reason beyond them is not matched.
    EXPECT_EQ(MessageFor(std::string(4990, 'y') + "a.pdf: no such file"),
              "Error: " + std::string(kMessageSize - 8, 'y'));
    EXPECT_EQ(MessageFor(std::string(4900, 'y') + ": no such file"), kSourceNotFoundMessage);
}

// The library's kind of failure decides before its text; what has no known
// kind is still recognised from the text.
TEST(FailureMessage, TheLibrarysKindDecidesFirst) {
    struct Case {
        const char* name;
        const std::exception& error;
        JobOutcome kind;
    };
    const QPDFExc password(qpdf_e_password, "a.pdf", "", 0, "invalid password");
    const QPDFExc damaged(qpdf_e_damaged_pdf, "a.pdf", "", 0, "file is damaged");
    // A system error in another language: only its number says what it is.
    const QPDFSystemError accessDenied("open x.pdf", EACCES);
    const QPDFSystemError missing("open a.pdf", ENOENT);
    const QPDFSystemError full("write x.pdf", ENOSPC);
    const std::runtime_error plain("x.pdf: Permission denied");
    const Case cases[] = {
        {"password", password, JobOutcome::AlreadyProtected},
        {"damaged", damaged, JobOutcome::LibraryError},
        {"access denied", accessDenied, JobOutcome::TargetNotWritable},
        {"missing", missing, JobOutcome::SourceMissing},
        {"disk full", full, JobOutcome::LibraryError},
        {"text only", plain, JobOutcome::TargetNotWritable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The shown text stands for a localised reason the patterns cannot see,
        // except for the exception that has no kind of its own.
        const std::string shown = &c.error == &plain ? plain.what() : "a.pdf: Zugriff verweigert";
        EXPECT_EQ(KindOfLibraryFailure(c.error, shown.c_str()), c.kind);
    }
}

}  // namespace
