// What a protection job came to, told apart by kind, with the details its
// messages need. Every decision about an outcome (the dialog's focus, the
// command line's skipped or failed, its exit status) goes by the kind; the
// words are the edges': the dialog's in protect/dialog_message.h, the
// command line's in cli/outcome_text.h. This header holds no text.
//
// | kind                 | dialog message                            | focus    | CLI exit | in a batch |
// |----------------------|-------------------------------------------|----------|----------|------------|
// | Protected            | (the success boxes)                       | Protect  | 0        | protected  |
// | SourceMissing        | kSourceNotFoundMessage                    | Source   | 1        | failed     |
// | SourceNotAFile       | kSourceNotAFileMessage                    | Source   | 1        | failed     |
// | SourceUnreadable     | "Error: <source>: <system text>"          | Source   | 1        | failed     |
// | SourceNotPdf         | "Error: <library text>"                   | Source   | 1        | failed     |
// | SourceDamaged        | DamagedSourceMessage(readable, declared)  | Source   | 1        | failed     |
// | SourceHasNoPages     | kSourceHasNoPagesMessage                  | Source   | 1        | failed     |
// | AlreadyProtected     | kAlreadyProtectedMessage                  | Source   | 1        | failed     |
// | SignedDeclined       | kSignedSourceMessage, shown in no box     | Source   | 1        | failed     |
// | SignedRefused        | kSignedSourceMessage                      | Source   | 1        | failed     |
// | SameFile             | kSameFileMessage                          | Target   | 1        | failed     |
// | PasswordNotEncodable | PasswordNotEncodableMessage(char, type)   | Password | 1        | failed     |
// | TargetExists         | kTargetExistsMessage                      | Target   | 1        | skipped    |
// | TargetNotRegularFile | TargetNotRegularFileMessage(target)       | Target   | 1        | failed     |
// | TargetFolderMissing  | kTargetNotWritableMessage                 | Target   | 1        | failed     |
// | TargetNotWritable    | kTargetNotWritableMessage                 | Target   | 1        | failed     |
// | WriteFailed          | "Error: writing to <target>: <system>"    | Target   | 1        | failed     |
// | CopyKeptAside        | "Error: <what happened>. … kept as <path>"| Target   | 1        | failed     |
// | CopyFailedCheck      | kCopyFailedCheckMessage + what differed   | Password | 1        | failed     |
// | SourceChanged        | kSourceChangedMessage                     | Source   | 1        | failed     |
// | LibraryError         | "Error: <library text>"                   | Source   | 1        | failed     |
//
// The focus column is app/failure_field.h's, the last two cli/'s; one table
// test (tests/core/job_outcome_test.cpp) holds every row, with the command
// line's text for each kind beside the dialog's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class JobOutcome {
    Protected,
    // The source.
    SourceMissing,
    SourceNotAFile,    // a folder, a pipe, a device
    SourceUnreadable,  // held by another program, or not readable by this user
    SourceNotPdf,      // no PDF header, and the library could not read it
    SourceDamaged,     // the library's repair lost pages
    SourceHasNoPages,  // a sound file whose page tree is empty
    AlreadyProtected,
    SignedDeclined,  // signed, and the user answered no
    SignedRefused,   // signed, and nothing allowed it
    // The request.
    SameFile,
    PasswordNotEncodable,  // some reader cannot send it as typed: `detail` holds the character
    // The target.
    TargetExists,          // left alone as asked, or claimed by another run meanwhile
    TargetNotRegularFile,  // a device, a pipe, a socket or a reserved device name
    TargetFolderMissing,
    TargetNotWritable,  // read-only, a folder, or held by another program past the wait
    WriteFailed,        // a write or the flush failed (a full disk)
    CopyKeptAside,      // the target could not be replaced, nor the copy moved there
    // The copy.
    CopyFailedCheck,  // read back, it did not open as intended
    // The source could not be read whole, or changed while it was read.
    SourceChanged,
    // Anything else the library reported.
    LibraryError,  // keep last: the table test walks the kinds up to it
};

// Why a target could not be created or replaced, where the job could tell:
// the command line says it, the dialog keeps its one message.
enum class TargetCause { Unknown, ReadOnlyFolder, FolderAtTarget };

struct JobResult {
    JobOutcome kind = JobOutcome::Protected;
    std::string path;                                // the file the outcome is about (UTF-8)
    std::string detail;                              // the system's or the library's words; what the copy's check found
    std::string keptPath;                            // CopyKeptAside: where the protected copy is
    TargetCause targetCause = TargetCause::Unknown;  // TargetNotWritable
    std::size_t readablePages = 0, declaredPages = 0;  // SourceDamaged
    // PasswordNotEncodable: the encryption (an EncryptionType) that cannot
    // carry the password; `detail` is its first character that no reader
    // sends alike, empty when the password is too long for it.
    int32_t encryptionType = 0;
    std::vector<std::size_t> damagedPages;  // SourceDamaged: pages (from 1) readers show differently

    bool Protected() const { return kind == JobOutcome::Protected; }
};

inline JobResult Failure(JobOutcome kind, const std::string& path, const std::string& detail = std::string()) {
    JobResult result;
    result.kind = kind;
    result.path = path;
    result.detail = detail;
    return result;
}
