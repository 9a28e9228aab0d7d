#include "app/protect_checks.h"

#include <string>

#include "protect/platform_files.h"
#include "protect/text_limits.h"
#include "text/ascii.h"
#include "text/utf8.h"

RequestProblem CheckProtectRequest(std::string_view source, std::string_view target, std::string_view userPassword) {
    if (source.empty()) return RequestProblem::NoSource;
    if (target.empty()) return RequestProblem::NoTarget;
    if (userPassword.empty()) return RequestProblem::NoPassword;
    if (Utf8CharacterCount(userPassword) > kMaxUserPasswordLength) return RequestProblem::PasswordTooLong;
    const std::string sourcePath(source);
    const PathKind sourceKind = InspectPath(sourcePath);
    // The same text, A to Z in any case, whether or not it names a file; or
    // two texts that name one existing file.
    if (EqualIgnoringAsciiCase(source, target) ||
        (sourceKind == PathKind::RegularFile && IsSameFile(sourcePath, std::string(target)))) {
        return RequestProblem::SameFile;
    }
    // A folder is no file to protect either.
    if (sourceKind == PathKind::Missing || sourceKind == PathKind::Folder) return RequestProblem::SourceMissing;
    return RequestProblem::None;
}
