/*
 * Turns a JobResult into one sentence for the user. DialogMessage picks it by the kind and reads
 * only the fields that kind needs: path and detail for a failed read or write, the page counts for
 * a damaged source, keptPath for a copy kept aside. Fixed sentences come from constants here and
 * in the included headers, and a kind that leaves the switch gets the closing line with its
 * detail.
 */
#include "protect/job_outcome.h"

#include "protect/failure_message.h"
#include "protect/protect_job.h"

const char kSourceHasNoPagesMessage[] = "Error: The source PDF file has no pages. Nothing was written.";
const char kCopyFailedCheckMessage[] = "Error: The written copy did not open as intended";
const char kSourceChangedMessage[] =
    "Error: The source changed while it was read. Protect it again when no other program writes it.";

std::string DamagedSourceMessage(std::size_t readable, std::size_t declared) {
    const std::string start = "Error: The source PDF file is damaged: ";
    const std::string end = " Nothing was written.";
    // Zero readable pages has its own wording, so the text never says "only 0 of its 10"; with 3
    // and 10 it says "only 3 of its 10 pages could be read."
    if (readable == 0) return start + "none of its pages could be read." + end;
    return start + "only " + std::to_string(readable) + " of its " + std::to_string(declared) +
           " pages could be read." + end;
}

std::string DialogMessage(const JobResult& result) {
    switch (result.kind) {
        case JobOutcome::Protected:
            return std::string();
        case JobOutcome::SourceMissing:
            return kSourceNotFoundMessage;
        case JobOutcome::SourceNotAFile:
            return kSourceNotAFileMessage;
        case JobOutcome::SourceUnreadable:
            return "Error: " + result.path + ": " + result.detail;
        case JobOutcome::SourceDamaged:
            return DamagedSourceMessage(result.readablePages, result.declaredPages);
        case JobOutcome::SourceHasNoPages:
            return kSourceHasNoPagesMessage;
        case JobOutcome::AlreadyProtected:
            return kAlreadyProtectedMessage;
        case JobOutcome::SignedDeclined:
        case JobOutcome::SignedRefused:
            return kSignedSourceMessage;
        case JobOutcome::SameFile:
            return kSameFileMessage;
        case JobOutcome::PasswordNotEncodable:
            return kPasswordNotEncodableMessage;
        case JobOutcome::TargetExists:
            return kTargetExistsMessage;
        case JobOutcome::TargetNotRegularFile:
            return TargetNotRegularFileMessage(result.path);
        // A target the job cannot create or replace: the user checks whether
        // another program holds it, or the folder and its rights.
        case JobOutcome::TargetFolderMissing:
        case JobOutcome::TargetNotWritable:
            return kTargetNotWritableMessage;
        case JobOutcome::WriteFailed:
            return "Error: writing to " + result.path + ": " + result.detail;
        case JobOutcome::CopyKeptAside:
            // The full stop after detail is added here, so detail should come without one.
            return "Error: " + result.detail + ". The protected copy is kept as " + result.keptPath + ".";
        case JobOutcome::CopyFailedCheck:
            // The constant has to become a std::string first: an array and a literal cannot be
            // joined with +.
            return std::string(kCopyFailedCheckMessage) + ": " + result.detail + ". Nothing was put at the target.";
        case JobOutcome::SourceChanged:
            return kSourceChangedMessage;
        // The library's own words, as they came (a source that is no PDF
        // included: the dialog keeps the library's text for it).
        case JobOutcome::SourceNotPdf:
        case JobOutcome::LibraryError:
            break;
    }
    // Also reached by a kind without a case above, since the switch has no default. An empty
    // detail leaves just "Error: ".
    return "Error: " + result.detail;
}
