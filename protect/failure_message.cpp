#include "protect/failure_message.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFSystemError.hh>

#include "text/ascii.h"
#include "text/bounded_text.h"

const char kAlreadyProtectedMessage[] =
    "Error: This PDF file is already protected with password.";
const char kTargetNotWritableMessage[] =
    "Error: Unable to create Target file. Please check if file is not opened by another "
    "application or check file/folder write permissions.";
const char kSourceNotFoundMessage[] =
    "Error: Source PDF file is not found. Please check file or folder path.";

namespace {

// Searched in this order in the lower-cased text; the first one found decides.
struct Pattern {
    const char* text;
    const char* message;
};
const Pattern kPatterns[] = {
    {": invalid password", kAlreadyProtectedMessage},
    {": permission denied", kTargetNotWritableMessage},
    {": no such file", kSourceNotFoundMessage},
};

// Bounds the search: a phrase beyond this many bytes is not found, and the text counts as
// LibraryError.
constexpr std::size_t kWorkingCopySize = 5000;

// The message the library's own kind of failure decides, or none. The kind
// holds where the text does not: a system's reason in another language has
// none of the English words the patterns look for.
const char* MessageForKind(const std::exception& error) {
    if (const auto* pdf = dynamic_cast<const QPDFExc*>(&error)) {
        if (pdf->getErrorCode() == qpdf_e_password) return kAlreadyProtectedMessage;
    } else if (const auto* system = dynamic_cast<const QPDFSystemError*>(&error)) {
        if (system->getErrno() == EACCES) return kTargetNotWritableMessage;
        if (system->getErrno() == ENOENT) return kSourceNotFoundMessage;
    }
    return nullptr;
}

}  // namespace

void WriteFailureMessage(const std::exception& error, const char* what, char* message, std::size_t messageSize) {
    if (const char* known = MessageForKind(error)) {
        CopyText(message, messageSize, known);
        return;
    }
    WriteFailureMessage(what, message, messageSize);
}

void WriteFailureMessage(const char* what, char* message, std::size_t messageSize) {
    if (what == nullptr) what = "";
    char lowered[kWorkingCopySize];
    CopyText(lowered, sizeof lowered, what);
    LowerAsciiInPlace(lowered);
    for (const Pattern& pattern : kPatterns) {
        if (std::strstr(lowered, pattern.text) != nullptr) {
            CopyText(message, messageSize, pattern.message);
            return;
        }
    }
    if (messageSize > 0) std::snprintf(message, messageSize, "Error: %s", what);
}
