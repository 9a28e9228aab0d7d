#include "protect/library_failure.h"

#include <cerrno>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFSystemError.hh>

#include "protect/dialog_message.h"

namespace {

const char kAlreadyProtected[] = "Error: This PDF file is already protected with password.";
const char kNotWritable[] =
    "Error: Unable to create Target file. Please check if file is not opened by another application or check "
    "file/folder write permissions.";
const char kNotFound[] = "Error: Source PDF file is not found. Please check file or folder path.";

// The dialog's message for a failure the library reported with `what`.
std::string MessageFor(const std::string& what) {
    return DialogMessage(Failure(KindOfLibraryText(what.c_str()), "", what));
}

// Each library text: the kind it is recognised as, and the message the
// dialog shows for it.
TEST(LibraryFailure, LibraryTextsBecomeKindsAndMessages) {
    using K = JobOutcome;
    struct Case {
        const char* what;
        K kind;
        std::string message;
    };
    const Case cases[] = {
        {"/docs/secret.pdf: invalid password", K::AlreadyProtected, kAlreadyProtected},
        {"C:\\out\\x.pdf: Permission denied", K::TargetNotWritable, kNotWritable},
        {"C:\\in\\a.pdf: No such file or directory", K::SourceMissing, kNotFound},
        {"A.PDF: NO SUCH FILE OR DIRECTORY", K::SourceMissing, kNotFound},
        // The first pattern in the table wins, wherever it stands in the text.
        {"x.pdf: permission denied; y.pdf: invalid password", K::AlreadyProtected, kAlreadyProtected},
        {"x.pdf: no such file; y.pdf: permission denied", K::TargetNotWritable, kNotWritable},
        // Without the colon and blank the reason is not recognised.
        {"invalid password", K::LibraryError, "Error: invalid password"},
        {"x.pdf:invalid password", K::LibraryError, "Error: x.pdf:invalid password"},
        {"Permission Denied", K::LibraryError, "Error: Permission Denied"},
        // Other texts pass through in their own letter case.
        {"Damaged.PDF (offset 0): File Is Not A PDF", K::LibraryError,
         "Error: Damaged.PDF (offset 0): File Is Not A PDF"},
        {"\xC4RGER.pdf: unexpected EOF", K::LibraryError, "Error: \xC4RGER.pdf: unexpected EOF"},
        {"", K::LibraryError, "Error: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(KindOfLibraryText(c.what), c.kind);
        EXPECT_EQ(MessageFor(c.what), c.message);
    }
    EXPECT_EQ(KindOfLibraryText(nullptr), K::LibraryError);
}

TEST(LibraryFailure, LongTextsAreSearchedWithinTheWorkingCopy) {
    // The search sees the first 4999 bytes: a reason beyond them is not matched.
    EXPECT_EQ(KindOfLibraryText((std::string(4990, 'y') + "a.pdf: no such file").c_str()), JobOutcome::LibraryError);
    EXPECT_EQ(KindOfLibraryText((std::string(4900, 'y') + ": no such file").c_str()), JobOutcome::SourceMissing);
    // Passed through whole: the failure box cuts it (dialog_message_test).
    const std::string what(20000, 'x');
    EXPECT_EQ(MessageFor(what), "Error: " + what);
}

// The library's kind of failure decides before its text; what has no known
// kind is still recognised from the text.
TEST(LibraryFailure, TheLibrarysKindDecidesFirst) {
    struct Case {
        const char* name;
        const std::exception& error;
        JobOutcome kind;
    };
    const QPDFExc password(qpdf_e_password, "a.pdf", "", 0, "invalid password");
    const QPDFExc damaged(qpdf_e_damaged_pdf, "a.pdf", "", 0, "file is damaged");
    // A certificate's encryption, which the library cannot open; its other
    // unsupported features are no protection.
    const QPDFExc certificate(qpdf_e_unsupported, "a.pdf", "encryption dictionary", 0, "unsupported encryption filter");
    const QPDFExc otherFeature(qpdf_e_unsupported, "a.pdf", "object 5 0", 0, "unsupported filter");
    // A system error in another language: only its number says what it is.
    const QPDFSystemError accessDenied("open x.pdf", EACCES);
    const QPDFSystemError missing("open a.pdf", ENOENT);
    const QPDFSystemError full("write x.pdf", ENOSPC);
    const std::runtime_error plain("x.pdf: Permission denied");
    const Case cases[] = {
        {"password", password, JobOutcome::AlreadyProtected},
        {"damaged", damaged, JobOutcome::LibraryError},
        {"certificate", certificate, JobOutcome::AlreadyProtected},
        {"other unsupported", otherFeature, JobOutcome::LibraryError},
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
