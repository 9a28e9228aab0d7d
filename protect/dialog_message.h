// The main dialog's words for what a job came to: every text its outcome
// boxes show, in one place. The command line has its own (cli/outcome_text.h);
// protect/job_outcome.h's table says which text goes with which kind.
#pragma once

#include <cstddef>
#include <string>

#include "protect/job_outcome.h"

// The failures' fixed messages, shown inside the failure box.
extern const char kSourceNotFoundMessage[];
extern const char kSourceNotAFileMessage[];
extern const char kSourceHasNoPagesMessage[];
extern const char kAlreadyProtectedMessage[];
// A signed source that the caller did not allow to be protected.
extern const char kSignedSourceMessage[];
extern const char kSameFileMessage[];
// A password that some readers cannot send as typed: the character ("%s"
// in quotation marks) and the encryption's name ("%s").
extern const char kPasswordNotEncodableMessage[];
// One longer than the encryption takes: the bytes it takes, its name.
extern const char kPasswordTooLongMessage[];
extern const char kTargetExistsMessage[];
// A target that is a device, a pipe or a socket, or on Windows has a
// device's name; `%s` stands for the target's path.
extern const char kTargetNotRegularFileMessage[];
extern const char kTargetNotWritableMessage[];
// Followed by what differed.
extern const char kCopyFailedCheckMessage[];
extern const char kSourceChangedMessage[];

// kTargetNotRegularFileMessage naming `target`.
std::string TargetNotRegularFileMessage(const std::string& target);

// The sentence on a damaged source whose copy would lose pages: none of them
// could be read, or only `readable` of the `declared` ones.
std::string DamagedSourceMessage(std::size_t readable, std::size_t declared);

// The sentence on a password that some readers cannot send as typed with
// `encryptionType`: `character` (UTF-8) is the first character at fault,
// empty when the password is longer than that encryption takes.
std::string PasswordNotEncodableMessage(const std::string& character, int32_t encryptionType);

// The message the dialog shows inside its failure box (UTF-8); empty for
// Protected.
std::string DialogMessage(const JobResult& result);

// The success box: its text, the question that closes it every third time
// (after a blank line), and the notes on a PDF/A source put between them.
extern const char kShortSuccessMessage[];
extern const char kUpgradeQuestion[];
// Said after a PDF/A source was protected.
extern const char kPdfANoLongerMessage[];
// Said after a source was protected whose metadata names PDF/A in a form
// that could not be read, so that its claim could not be removed.
extern const char kPdfAMayStillClaimMessage[];

// The question asked before a signed source is protected.
extern const char kSignedSourceQuestion[];

// The failure box's text around DialogMessage, with %s for it.
extern const char kFailureFormat[];

// Writes the failure box's text for `result` into `text` (`size` bytes,
// always zero-terminated): the job's message is cut to fit, never the
// words around it.
void WriteFailureBoxText(const JobResult& result, char* text, std::size_t size);
