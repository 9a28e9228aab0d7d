#include "app/protect_checks.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "text/handle_win.h"
#include "desktop/existing_file.h"
#include "text/ascii.h"

namespace {

// The volume serial number and file index of an existing file.
bool FileIdentity(const char* path, BY_HANDLE_FILE_INFORMATION& info) {
    CHandle file(::CreateFileA(path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file.IsValid() && ::GetFileInformationByHandle(file.Get(), &info) != FALSE;
}

}  // namespace

bool IsSameExistingFile(const char* first, const char* second) {
    if (!IsExistingFile(first) || !IsExistingFile(second)) return false;
    BY_HANDLE_FILE_INFORMATION a, b;
    if (!FileIdentity(first, a) || !FileIdentity(second, b)) return false;
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
           a.nFileIndexLow == b.nFileIndexLow;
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
