/*
 * Holds the words of the dialog's boxes to fixed texts. A job's result goes through
 * WriteFailureBoxText into a buffer the caller owns, so the tests look both at the words and at
 * the buffer's limit; the other sentences are constants or come back from a call and are compared
 * whole. A changed letter, blank or line break fails a test.
 */
#include "protect/dialog_message.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "protect/protection_settings.h"

namespace {

const char kFailurePrefix[] = "Unable to password protect PDF file.\n\n";

// The box's text is built in a buffer of the dialog's message size: a long
// library text is cut to fit, and nothing is written past the buffer.
TEST(DialogMessage, FailureBoxCutsLongTextsNotOverruns) {
    struct {
        char text[kMessageSize];
        char guard[64];
    } area;
    // Text and guard are filled before the call, so that a byte written past the text's end would
    // replace a G in the guard.
    std::memset(&area, 'G', sizeof area);
    WriteFailureBoxText(Failure(JobOutcome::LibraryError, "", std::string(20000, 'x')), area.text, sizeof area.text);
    const std::string start = std::string(kFailurePrefix) + "Error: ";
    // The cut text fills the buffer but for one byte, which the closing zero needs.
    EXPECT_EQ(std::strlen(area.text), kMessageSize - 1);
    EXPECT_EQ(std::string(area.text, start.size()), start);
    // The guard has no closing zero, so its length is given with it.
    EXPECT_EQ(std::string(area.guard, sizeof area.guard), std::string(sizeof area.guard, 'G'));
}

// The boxes' words as users have seen them.
TEST(DialogMessage, BoxTexts) {
    char text[kMessageSize];
    WriteFailureBoxText(Failure(JobOutcome::SourceMissing, "/in/a.pdf"), text, sizeof text);
    EXPECT_EQ(std::string(text),
              "Unable to password protect PDF file.\n\nError: Source PDF file is not found. Please check file or "
              "folder path.");
    EXPECT_STREQ(kShortSuccessMessage,
                 "Congratulations!!! Successfully protected PDF file with password and restrictions.");
    EXPECT_STREQ(kUpgradeQuestion,
                 "Do you want to get the PRO version for folder operations, command-line, automation & more?");
    EXPECT_STREQ(kSignedSourceQuestion,
                 "This PDF file is digitally signed. A protected copy will show its signatures as invalid. Protect "
                 "it anyway?");
    EXPECT_STREQ(kPdfANoLongerMessage,
                 "The source is a PDF/A file. PDF/A does not allow encryption, so the protected copy is no longer "
                 "PDF/A.");
    EXPECT_STREQ(kPdfAMayStillClaimMessage,
                 "The source's metadata names PDF/A but could not be read, so the protected copy may still claim "
                 "PDF/A, which does not allow encryption.");
    // The doubled backslashes are escapes: the path in the text is \\.\CON.
    EXPECT_EQ(TargetNotRegularFileMessage("\\\\.\\CON"),
              "Error: The target \\\\.\\CON is not a regular file but a device, a pipe or a socket. Please specify a "
              "different file name.");
}

}  // namespace
