#include "protect/library_failure.h"

#include <cerrno>
#include <cstring>

#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFSystemError.hh>

#include "text/ascii.h"
#include "text/bounded_text.h"

namespace {

// Searched in this order in the lower-cased text; the first one found decides.
struct Pattern {
    const char* text;
    JobOutcome kind;
};
const Pattern kPatterns[] = {
    {": invalid password", JobOutcome::AlreadyProtected},
    {": permission denied", JobOutcome::TargetNotWritable},
    {": no such file", JobOutcome::SourceMissing},
};

constexpr std::size_t kWorkingCopySize = 5000;

// Where the library places its failures to read a file's encryption.
const char kEncryptionDictionary[] = "encryption dictionary";

}  // namespace

JobOutcome KindOfLibraryText(const char* what) {
    if (what == nullptr) return JobOutcome::LibraryError;
    char lowered[kWorkingCopySize];
    CopyText(lowered, sizeof lowered, what);
    LowerAsciiInPlace(lowered);
    for (const Pattern& pattern : kPatterns) {
        if (std::strstr(lowered, pattern.text) != nullptr) return pattern.kind;
    }
    return JobOutcome::LibraryError;
}

// The kind holds where the text does not: a system's reason in another
// language has none of the English words the patterns look for.
JobOutcome KindOfLibraryFailure(const std::exception& error, const char* what) {
    if (const auto* pdf = dynamic_cast<const QPDFExc*>(&error)) {
        if (pdf->getErrorCode() == qpdf_e_password) return JobOutcome::AlreadyProtected;
        // Encrypted by a handler the library does not have (a certificate's
        // /Adobe.PubSec, an unknown revision): protected all the same.
        if (pdf->getErrorCode() == qpdf_e_unsupported && pdf->getObject() == kEncryptionDictionary) {
            return JobOutcome::AlreadyProtected;
        }
    } else if (const auto* system = dynamic_cast<const QPDFSystemError*>(&error)) {
        if (system->getErrno() == EACCES) return JobOutcome::TargetNotWritable;
        if (system->getErrno() == ENOENT) return JobOutcome::SourceMissing;
    }
    return KindOfLibraryText(what);
}
