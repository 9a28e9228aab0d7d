#include "app/protect_checks.h"

#include <windows.h>

#include <cstdio>
#include <string>

#include "desktop/existing_file.h"
#include "handles/system_handles_win.h"
#include "protect/platform_files.h"
#include "protect/system_path.h"
#include "text/ascii.h"
#include "text/utf8.h"
#include "text/wide_text_win.h"

namespace {

// Opens the existing file `path` for appending and closes it unchanged.
bool OpensForAppending(const std::wstring& path) {
    std::FILE* stream = ::_wfopen(path.c_str(), L"a");
    if (stream == nullptr) return false;
    std::fclose(stream);
    return true;
}

// Creates `path` and deletes it again; only a file this call created is
// deleted, never one that was there. The file goes as its handle closes,
// not by its name afterwards: nobody can open it in between (no sharing),
// and a file put in its place after the close is not touched.
bool CreatesNewFile(const std::wstring& path) {
    const KernelHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    return file.IsValid();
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
    // The path as the system takes it at any length, for the look and the probe alike.
    std::wstring wide;
    if (!WideFromCodePage(SystemPath(target), CP_UTF8, wide)) return RequestProblem::TargetNotCreatable;
    if (InspectPath(target) == PathKind::RegularFile) {
        return OpensForAppending(wide) ? RequestProblem::None : RequestProblem::TargetInUse;
    }
    return CreatesNewFile(wide) ? RequestProblem::None : RequestProblem::TargetNotCreatable;
}
