// Every kind of outcome a job can come to, one row each: the dialog's
// message, the field that gets the focus, and what the command line makes
// of it (its line, its exit status, its count in a batch). The texts are
// spelt out: each edge's words live in its own file, and these rows hold
// them to what users have seen.
#include "protect/job_outcome.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "app/failure_field.h"
#include "cli/batch_report.h"
#include "cli/exit_status.h"
#include "cli/outcome_text.h"
#include "protect/dialog_message.h"

namespace {

using K = JobOutcome;
using F = RequestField;

// Starts from Failure and adds the fields that only some kinds' texts read. A new kind whose text
// needs another field gets its value here, so that the rows stay plain tables of kind, detail and
// expected words.
JobResult Result(K kind, const std::string& path, const std::string& detail = "") {
    JobResult result = Failure(kind, path, detail);
    // The expected texts say "only 2 of its 3 pages"; without these counts the wording is "none of
    // its pages could be read", as the next test shows.
    if (kind == K::SourceDamaged) {
        result.readablePages = 2;
        result.declaredPages = 3;
    }
    if (kind == K::CopyKeptAside) result.keptPath = "/out/~sealmoor-1.tmp";
    // The row for this kind expects "RC4 128-bit" in its sentence, which is built from this field
    // and from the character in the detail.
    if (kind == K::PasswordNotEncodable) result.encryptionType = Rc4_128;
    return result;
}

// Takes each row through the dialog's message, the field to focus, the exit status and the batch
// count, and then through the command line's text. One result serves the two text functions; the
// other three need the kind alone.
TEST(JobOutcome, EveryKindHasItsMessageFieldAndExitStatus) {
    struct Row {
        K kind;
        // The part of the text that varies from job to job, such as the system's or library's
        // reason or the password's character. It is empty where the kind's own sentence says
        // enough.
        std::string detail;
        std::string dialog;  // the message inside the failure box
        F field;
        int exitStatus;
        // Not the same split as the exit status: TargetExists counts as Skipped in a batch, yet
        // its exit status is 1 like that of the failures.
        Outcome inBatch;
        // It also decides the result's path: the loop takes out if this text begins with it, and
        // in otherwise. So the row for Protected holds out and a colon, though its text is not
        // compared.
        std::string cli;  // the command line's text, after "sealmoor-cli: "
    };
    // Neither path is the beginning of the other, so the start of a row's command line text tells
    // clearly which of the two it names.
    const std::string in = "/in/a.pdf", out = "/out/a.pdf";
    // Declined and refused signatures read the same in the dialog. On the command line only
    // SignedRefused goes on to name the switch that allows the job.
    const std::string signedText =
        "This PDF file is digitally signed. A protected copy would show its signatures as invalid.";
    // Two kinds share this dialog message, TargetFolderMissing and TargetNotWritable; their
    // command line texts tell them apart.
    const std::string notWritable =
        "Error: Unable to create Target file. Please check if file is not opened by another application or check "
        "file/folder write permissions.";
    // Details come with and without a full stop, and the command line's sentence ends in just one:
    // "Sharing violation." keeps its own, while "unexpected EOF" gets one added. The dialog
    // repeats the library's words without adding it. The LibraryError detail already begins with
    // the source's path, which the command line then does not put in front a second time.
    const Row rows[] = {
        {K::Protected, "", "", F::Protect, 0, Outcome::Protected, out + ": "},
        {K::SourceMissing, "", "Error: Source PDF file is not found. Please check file or folder path.", F::Source, 1,
         Outcome::Failed, in + ": The source PDF file is not found."},
        {K::SourceNotAFile, "",
         "Error: The source is not a PDF file but a folder or a device. Please check file or folder path.", F::Source,
         1, Outcome::Failed,
         in + ": The source is not a PDF file but a folder or a device. Please check file or folder path."},
        {K::SourceUnreadable, "Sharing violation.", "Error: " + in + ": Sharing violation.", F::Source, 1,
         Outcome::Failed, in + ": The source cannot be read: Sharing violation."},
        {K::SourceNotPdf, in + ": unable to find trailer dictionary while recovering damaged file",
         "Error: " + in + ": unable to find trailer dictionary while recovering damaged file", F::Source, 1,
         Outcome::Failed, in + ": The source is not a PDF file."},
        {K::SourceDamaged, "",
         "Error: The source PDF file is damaged: only 2 of its 3 pages could be read. Nothing was written.", F::Source,
         1, Outcome::Failed,
         in + ": The source PDF file is damaged: only 2 of its 3 pages could be read. Nothing was written."},
        {K::SourceHasNoPages, "", "Error: The source PDF file has no pages. Nothing was written.", F::Source, 1,
         Outcome::Failed, in + ": The source PDF file has no pages. Nothing was written."},
        {K::AlreadyProtected, "", "Error: This PDF file is already protected with password.", F::Source, 1,
         Outcome::Failed, in + ": This PDF file is already protected with password."},
        {K::SignedDeclined, "", "Error: " + signedText, F::Source, 1, Outcome::Failed, in + ": " + signedText},
        {K::SignedRefused, "", "Error: " + signedText, F::Source, 1, Outcome::Failed,
         in + ": " + signedText + " Give --invalidate-signatures to protect it anyway."},
        {K::SameFile, "",
         "Error: Source and target are the same file. Please specify a different name for the target file.", F::Target,
         1, Outcome::Failed,
         out + ": Source and target are the same file. Please specify a different name for the target file."},
        {K::PasswordNotEncodable, "\xE2\x80\x99",
         "Error: This password has the character \xE2\x80\x9C\xE2\x80\x99\xE2\x80\x9D, which some PDF readers "
         "cannot send with RC4 128-bit encryption. Please choose a different password.",
         F::Password, 1, Outcome::Failed,
         in + ": This password has the character \xE2\x80\x9C\xE2\x80\x99\xE2\x80\x9D, which some PDF readers "
              "cannot send with RC4 128-bit encryption. Please choose a different password."},
        {K::TargetExists, "", "Error: A file is at the target already; it was left as it was.", F::Target, 1,
         Outcome::Skipped,
         out + ": A file is at the target already; it was left as it was. Give --overwrite to replace it."},
        {K::TargetNotRegularFile, "",
         "Error: The target " + out +
             " is not a regular file but a device, a pipe or a socket. Please specify a different file name.",
         F::Target, 1, Outcome::Failed, out + ": The target is not a regular file but a device, a pipe or a socket."},
        // Part of the dialog's fixed messages: a target it cannot create.
        {K::TargetFolderMissing, "", notWritable, F::Target, 1, Outcome::Failed,
         out + ": The target's folder does not exist."},
        {K::TargetNotWritable, "Sharing violation.", notWritable, F::Target, 1, Outcome::Failed,
         out + ": The target cannot be created or replaced: Sharing violation."},
        {K::WriteFailed, "No space left on device", "Error: writing to " + out + ": No space left on device", F::Target,
         1, Outcome::Failed,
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
        {K::SourceChanged, "",
         "Error: The source changed while it was read. Protect it again when no other program writes it.", F::Source, 1,
         Outcome::Failed,
         in + ": The source changed while it was read. Protect it again when no other program writes it."},
        {K::LibraryError, in + " (offset 12): unexpected EOF", "Error: " + in + " (offset 12): unexpected EOF",
         F::Source, 1, Outcome::Failed, in + " (offset 12): unexpected EOF."},
    };
    // With no kind twice, the number of kinds seen equals the last value plus one only if every
    // value from 0 on has a row. This relies on LibraryError being the last kind and on values
    // without gaps: a kind added after it would not be missed by the count.
    std::set<K> seen;
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.kind));
        // insert gives false for a kind already in the set, which names the doubled row at once
        // instead of leaving only a wrong total at the end.
        EXPECT_TRUE(seen.insert(row.kind).second) << "a kind on two rows";
        // The file the outcome is about: the one its command line text names first.
        const JobResult result = Result(row.kind, row.cli.rfind(out, 0) == 0 ? out : in, row.detail);
        EXPECT_EQ(DialogMessage(result), row.dialog);
        // The focus goes where the user can act: a copy that failed its check leads to the
        // password, like a password that cannot be encoded, and a finished job leads to Protect.
        EXPECT_EQ(FieldAfterJob(row.kind), row.field);
        EXPECT_EQ(CliExitStatus(row.kind), row.exitStatus);
        EXPECT_EQ(BatchOutcomeOf(row.kind), row.inBatch);
        // A protected file has no failure to put into words.
        if (row.kind != K::Protected) {
            EXPECT_EQ(CliFailureText(result), row.cli);
        }
    }
    // Every kind up to the last has its row.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(K::LibraryError) + 1);
}

// The forms of a text that the rows above do not reach: a damaged source of
// which no page could be read, a target refused without the system's words,
// the library's text that does not name its file, a failure about no file.
TEST(JobOutcome, OtherFormsOfTheTexts) {
    // Made with Failure, not Result, so no page counts are filled in and the text takes its "none
    // of its pages" form.
    JobResult none = Failure(K::SourceDamaged, "/in/a.pdf");
    EXPECT_EQ(DialogMessage(none),
              "Error: The source PDF file is damaged: none of its pages could be read. Nothing was written.");
    EXPECT_EQ(CliFailureText(none),
              "/in/a.pdf: The source PDF file is damaged: none of its pages could be read. Nothing was written.");
    // The pages readers show differently, named on the command line; the
    // dialog keeps its sentence.
    JobResult disputed = Result(K::SourceDamaged, "/in/a.pdf");
    // The list adds a clause to the sentence but leaves the counts alone: still 2 of 3 pages, now
    // with "page 3" in the singular.
    disputed.damagedPages = {3};
    EXPECT_EQ(CliFailureText(disputed),
              "/in/a.pdf: The source PDF file is damaged: only 2 of its 3 pages could be "
              "read; PDF readers disagree on page 3. Nothing was written.");
    EXPECT_EQ(DialogMessage(disputed),
              "Error: The source PDF file is damaged: only 2 of its 3 pages could be read. Nothing was written.");
    // The text names ten pages at most and counts the rest: of 12 pages, 1 to 10 are listed and 12
    // - 10 = 2 become "and 2 more". The list is not held against the 3 declared pages.
    disputed.damagedPages = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    EXPECT_EQ(CliFailureText(disputed),
              "/in/a.pdf: The source PDF file is damaged: only 2 of its 3 pages could be "
              "read; PDF readers disagree on pages 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 and 2 "
              "more. Nothing was written.");
    // Without a detail the sentence closes after "replaced", with no colon left hanging.
    EXPECT_EQ(CliFailureText(Failure(K::TargetNotWritable, "/out/a.pdf")),
              "/out/a.pdf: The target cannot be created or replaced.");
    // What the job found of a target it could not write: the command line
    // says it, the dialog keeps its message.
    const struct {
        TargetCause cause;
        const char* cli;
    } causes[] = {
        {TargetCause::ReadOnlyFolder, "/out/a.pdf: The target cannot be created or replaced: the folder is read-only."},
        {TargetCause::FolderAtTarget, "/out/a.pdf: The target cannot be created or replaced: a folder has this name."},
    };
    for (const auto& c : causes) {
        // The system's words are given as well, to show that a known cause takes their place on
        // the command line: "Access is denied." is in neither expected text.
        JobResult refused = Failure(K::TargetNotWritable, "/out/a.pdf", "Access is denied.");
        refused.targetCause = c.cause;
        EXPECT_EQ(CliFailureText(refused), c.cli);
        // Compared with a failure that has neither cause nor detail, so that neither of them can
        // have reached the dialog.
        EXPECT_EQ(DialogMessage(refused), DialogMessage(Failure(K::TargetNotWritable, "/out/a.pdf")));
    }
    // This detail does not begin with the path, so the path is put in front of it, and the full
    // stop is added.
    EXPECT_EQ(CliFailureText(Failure(K::LibraryError, "/in/a.pdf", "stream filter failed")),
              "/in/a.pdf: stream filter failed.");
}

// The password's sentence names the character as typed and the encryption
// as the Settings list does; a control character, which shows nothing, by
// its code; a password without a character at fault is too long.
TEST(JobOutcome, PasswordNotEncodableNamesCharacterAndEncryption) {
    // The bytes at the end of open and the start of close are the curly quotation marks in UTF-8.
    // Each expected message is open, the character or its code, close, the encryption and then
    // choose.
    const std::string open = "Error: This password has the character \xE2\x80\x9C", close = "\xE2\x80\x9D, which some ";
    const std::string choose = "encryption. Please choose a different password.";
    struct Row {
        const char* character;
        // A plain number, so that a row can also hold a value without a name, such as the 7 below,
        // which reads like Aes_128.
        int32_t encryption;
        std::string message;
    };
    // The "%s" row must come out as typed, so the character may not serve as a format string.
    // Control characters show as U+ and four hex digits of the code point, not of the bytes: C2 9B
    // is 2 * 64 + 27 = 155, hence U+009B. The empty character selects the sentence about the
    // length.
    const Row rows[] = {
        {"\xEF\xAC\x81", Aes_256, open + "\xEF\xAC\x81" + close + "PDF readers cannot send with AES 256-bit " + choose},
        {"\xCE\xB1", Aes_128, open + "\xCE\xB1" + close + "PDF readers cannot send with AES 128-bit " + choose},
        {"\xCE\xB1", 7, open + "\xCE\xB1" + close + "PDF readers cannot send with AES 128-bit " + choose},
        {"%s", Rc4_128, open + "%s" + close + "PDF readers cannot send with RC4 128-bit " + choose},
        {"\t", Aes_256, open + "U+0009" + close + "PDF readers cannot send with AES 256-bit " + choose},
        {"\x1b", Rc4_128, open + "U+001B" + close + "PDF readers cannot send with RC4 128-bit " + choose},
        {"\x7f", Rc4_128, open + "U+007F" + close + "PDF readers cannot send with RC4 128-bit " + choose},
        {"\xC2\x9B", Aes_256, open + "U+009B" + close + "PDF readers cannot send with AES 256-bit " + choose},
        {"", Aes_256,
         "Error: This password is longer than the 127 bytes that some PDF readers can send with AES 256-bit "
         "encryption. Please choose a shorter password."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        JobResult result = Failure(K::PasswordNotEncodable, "/in/a.pdf", row.character);
        // Failure takes no encryption, so it is set afterwards, before the message is built.
        result.encryptionType = row.encryption;
        EXPECT_EQ(DialogMessage(result), row.message);
        // The message can also be had without a job's result, and both ways must give the same
        // words, "Error: " included.
        EXPECT_EQ(PasswordNotEncodableMessage(row.character, row.encryption), row.message);
    }
}

}  // namespace
