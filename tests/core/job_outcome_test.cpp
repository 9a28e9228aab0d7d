// Every kind of outcome a job can come to, one row each: the dialog's
// message, the field that gets the focus, and what the command line makes
// of it (its line, its exit status, its count in a batch).
#include "protect/job_outcome.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "app/failure_field.h"
#include "cli/batch_plan.h"
#include "cli/cli_options.h"
#include "protect/failure_message.h"
#include "protect/protect_job.h"

namespace {

using K = JobOutcome;
using F = RequestField;

JobResult Result(K kind, const std::string& path, const std::string& detail = "") {
    JobResult result = Failure(kind, path, detail);
    if (kind == K::SourceDamaged) {
        result.readablePages = 2;
        result.declaredPages = 3;
    }
    if (kind == K::CopyKeptAside) result.keptPath = "/out/~sealmoor-1.tmp";
    return result;
}

TEST(JobOutcome, EveryKindHasItsMessageFieldAndExitStatus) {
    struct Row {
        K kind;
        std::string detail;
        std::string dialog;  // the message inside the failure box
        F field;
        int exitStatus;
        Outcome inBatch;
        std::string cli;  // the command line's text, after "sealmoor-cli: "
    };
    const std::string in = "/in/a.pdf", out = "/out/a.pdf";
    const std::string signedText =
        "This PDF file is digitally signed. A protected copy would show its signatures as invalid.";
    const Row rows[] = {
        {K::Protected, "", "", F::Protect, 0, Outcome::Protected, out + ": "},
        {K::SourceMissing, "", kSourceNotFoundMessage, F::Source, 1, Outcome::Failed,
         in + ": The source PDF file is not found."},
        {K::SourceNotAFile, "", kSourceNotAFileMessage, F::Source, 1, Outcome::Failed,
         in + ": The source is not a PDF file but a folder or a device. Please check file or folder path."},
        {K::SourceUnreadable, "Sharing violation.", "Error: " + in + ": Sharing violation.", F::Source, 1,
         Outcome::Failed, in + ": The source cannot be read: Sharing violation."},
        {K::SourceNotPdf, in + ": unable to find trailer dictionary while recovering damaged file",
         "Error: " + in + ": unable to find trailer dictionary while recovering damaged file", F::Source, 1,
         Outcome::Failed, in + ": The source is not a PDF file."},
        {K::SourceDamaged, "", DamagedSourceMessage(2, 3), F::Source, 1, Outcome::Failed,
         in + ": The source PDF file is damaged: only 2 of its 3 pages could be read. Nothing was written."},
        {K::SourceHasNoPages, "", kSourceHasNoPagesMessage, F::Source, 1, Outcome::Failed,
         in + ": The source PDF file has no pages. Nothing was written."},
        {K::AlreadyProtected, "", kAlreadyProtectedMessage, F::Source, 1, Outcome::Failed,
         in + ": This PDF file is already protected with password."},
        {K::SignedDeclined, "", kSignedSourceMessage, F::Source, 1, Outcome::Failed, in + ": " + signedText},
        {K::SignedRefused, "", kSignedSourceMessage, F::Source, 1, Outcome::Failed,
         in + ": " + signedText + " Give --invalidate-signatures to protect it anyway."},
        {K::SameFile, "", kSameFileMessage, F::Target, 1, Outcome::Failed,
         out + ": Source and target are the same file. Please specify a different name for the target file."},
        {K::PasswordNotEncodable, "", kPasswordNotEncodableMessage, F::Password, 1, Outcome::Failed,
         in + ": This password has characters that RC4 128-bit and AES 128-bit encryption cannot hold. Please "
              "choose AES 256-bit or a different password."},
        {K::TargetExists, "", kTargetExistsMessage, F::Target, 1, Outcome::Skipped,
         out + ": A file is at the target already; it was left as it was. Give --overwrite to replace it."},
        {K::TargetNotRegularFile, "",
         "Error: The target " + out +
             " is not a regular file but a device, a pipe or a socket. Please specify a different file name.",
         F::Target, 1, Outcome::Failed, out + ": The target is not a regular file but a device, a pipe or a socket."},
        // Part of the dialog's fixed messages: a target it cannot create.
        {K::TargetFolderMissing, "", kTargetNotWritableMessage, F::Target, 1, Outcome::Failed,
         out + ": The target's folder does not exist."},
        {K::TargetNotWritable, "Sharing violation.", kTargetNotWritableMessage, F::Target, 1, Outcome::Failed,
         out + ": The target cannot be created or replaced: Sharing violation."},
        {K::WriteFailed, "No space left on device", "Error: writing to " + out + ": No space left on device",
         F::Target, 1, Outcome::Failed,
         out + ": Writing the protected copy failed: No space left on device. The target was left as it was."},
        {K::CopyKeptAside, out + " could not be replaced (A), and the protected copy could not be moved there (B)",
         "Error: " + out +
             " could not be replaced (A), and the protected copy could not be moved there (B). The protected copy "
             "is kept as /out/~sealmoor-1.tmp.",
         F::Target, 1, Outcome::Failed,
         out + ": " + out +
             " could not be replaced (A), and the protected copy could not be moved there (B). The protected copy "
             "is kept as /out/~sealmoor-1.tmp."},
        {K::CopyFailedCheck, "the user password does not open it",
         "Error: The written copy did not open as intended: the user password does not open it. Nothing was put "
         "at the target.",
         F::Password, 1, Outcome::Failed,
         out + ": The written copy did not open as intended: the user password does not open it. Nothing was put "
               "at the target."},
        {K::SourceChanged, "", kSourceChangedMessage, F::Source, 1, Outcome::Failed,
         in + ": The source changed while it was read. Protect it again when no other program writes it."},
        {K::LibraryError, in + " (offset 12): unexpected EOF", "Error: " + in + " (offset 12): unexpected EOF",
         F::Source, 1, Outcome::Failed, in + " (offset 12): unexpected EOF."},
    };
    std::set<K> seen;
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.kind));
        EXPECT_TRUE(seen.insert(row.kind).second) << "a kind on two rows";
        // The file the outcome is about: the one its command line text names first.
        const JobResult result = Result(row.kind, row.cli.rfind(out, 0) == 0 ? out : in, row.detail);
        EXPECT_EQ(DialogMessage(result), row.dialog);
        EXPECT_EQ(FieldAfterJob(row.kind), row.field);
        EXPECT_EQ(CliExitStatus(row.kind), row.exitStatus);
        EXPECT_EQ(BatchOutcomeOf(row.kind), row.inBatch);
        if (row.kind != K::Protected) {
            EXPECT_EQ(CliFailureText(result), row.cli);
        }
    }
    // Every kind up to the last has its row.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(K::LibraryError) + 1);
}

}  // namespace
