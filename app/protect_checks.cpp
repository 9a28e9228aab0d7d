#include "app/protect_checks.h"

#include <windows.h>

#include <cstdio>
#include <string>

#include "desktop/existing_file.h"
#include "protect/platform_files.h"
#include "protect/system_path.h"
#include "text/ascii.h"
#include "text/utf8.h"
#include "text/wide_text_win.h"

namespace {

// Opens `path` for appending and closes it unchanged; creates it
// when it is missing. False when the system refuses.
bool TouchForAppending(const std::wstring& path) {
    std::FILE* stream = ::_wfopen(path.c_str(), L"a");
    if (stream == nullptr) return false;
    std::fclose(stream);
    return true;
}

}  // namespace

bool IsSameExistingFile(const char* first, const char* second) {
    if (!IsExistingFile(first) || !IsExistingFile(second)) return false;
    return IsSameFile(first, second);
}

RequestProblem CheckProtectRequest(const char* source, const char* target, const char* userPassword) {
    if (source[0] == '\0') return RequestProblem::NoSource;
    if (target[0] == '\0') return RequestProblem::NoTarget;
    if (userPassword[0] == '\0') return RequestProblem::NoPassword;
    if (Utf8CharacterCount(userPassword) > kMaxUserPasswordLength) return RequestProblem::PasswordTooLong;
    if (EqualIgnoringAsciiCase(source, target) || IsSameExistingFile(source, target)) {
        return RequestProblem::SameFile;
    }
    if (!IsExistingFile(source)) return RequestProblem::SourceMissing;
    return RequestProblem::None;
}

RequestProblem ProbeTargetFile(const char* target) {
    if (IsSpecialFile(target)) return RequestProblem::TargetNotRegularFile;
    std::wstring wide;
    if (!WideFromCodePage(SystemPath(target), CP_UTF8, wide)) return RequestProblem::TargetNotCreatable;
    if (IsExistingFile(target)) return TouchForAppending(wide) ? RequestProblem::None : RequestProblem::TargetInUse;
    if (!TouchForAppending(wide)) return RequestProblem::TargetNotCreatable;
    ::DeleteFileW(wide.c_str());
    return RequestProblem::None;
}
