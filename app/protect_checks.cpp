#include "app/protect_checks.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "desktop/existing_file.h"
#include "protect/platform_files.h"
#include "text/ascii.h"

bool IsSameExistingFile(const char* first, const char* second) {
    if (!IsExistingFile(first) || !IsExistingFile(second)) return false;
    std::string a, b;
    return AnsiToUtf8(first, a) && AnsiToUtf8(second, b) && IsSameFile(a, b);
}

RequestProblem CheckProtectRequest(const char* source, const char* target, const char* userPassword) {
    if (source[0] == '\0') return RequestProblem::NoSource;
    if (target[0] == '\0') return RequestProblem::NoTarget;
    if (userPassword[0] == '\0') return RequestProblem::NoPassword;
    if (std::strlen(userPassword) > kMaxUserPasswordLength) return RequestProblem::PasswordTooLong;
    if (EqualIgnoringAsciiCase(source, target) || IsSameExistingFile(source, target)) {
        return RequestProblem::SameFile;
    }
    if (!IsExistingFile(source)) return RequestProblem::SourceMissing;
    return RequestProblem::None;
}

RequestProblem ProbeTargetFile(const char* target) {
    std::string utf8Target;
    if (AnsiToUtf8(target, utf8Target) && IsSpecialFile(utf8Target)) return RequestProblem::TargetNotRegularFile;
    if (IsExistingFile(target)) {
        std::FILE* stream = std::fopen(target, "a");
        if (stream == nullptr) return RequestProblem::TargetInUse;
        std::fclose(stream);
        return RequestProblem::None;
    }
    std::FILE* stream = std::fopen(target, "a");
    if (stream == nullptr) return RequestProblem::TargetNotCreatable;
    std::fclose(stream);
    ::DeleteFileA(target);
    return RequestProblem::None;
}
