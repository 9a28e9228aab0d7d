// The target probe: the one check before a job that writes to the disk.
#include <windows.h>

#include <cstdio>
#include <string>

#include "app/protect_checks.h"
#include "handles/system_handles_win.h"
#include "protect/platform_files.h"
#include "protect/system_path.h"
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

RequestProblem ProbeTargetFile(const char* target) {
    if (IsSpecialFile(target)) return RequestProblem::TargetNotRegularFile;
    // The path as the system takes it at any length, for the look and the probe alike.
    std::wstring wide;
    if (!WideFromUtf8Strict(SystemPath(target), wide)) return RequestProblem::TargetNotCreatable;
    if (InspectPath(target) == PathKind::RegularFile) {
        return OpensForAppending(wide) ? RequestProblem::None : RequestProblem::TargetInUse;
    }
    return CreatesNewFile(wide) ? RequestProblem::None : RequestProblem::TargetNotCreatable;
}
