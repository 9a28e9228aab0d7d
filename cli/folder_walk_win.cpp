/*
 * Collects the files below a folder by recursion through the wide find calls. ListFilesBeneath
 * checks that the root is a folder, then Walk reads one level at a time, carrying both the full
 * path to search and the relative prefix to report. The first failure sets the error text and ends
 * the walk at all levels.
 */
#include "cli/folder_walk.h"

#include <windows.h>

#include "handles/system_handles_win.h"
#include "protect/system_path.h"
#include "text/wide_text_win.h"

namespace {

// Adds a separator only where one is needed: "C:\" and "*" give "C:\*", while "C:\a" and "*" give
// "C:\a\*".
std::wstring Join(const std::wstring& folder, const std::wstring& name) {
    return folder.empty() || folder.back() == L'\\' || folder.back() == L'/' ? folder + name : folder + L"\\" + name;
}

// Adds the files beneath `folder` (the system's form) to `files`, named
// `prefix` + their path below it. The C runtime's folder reading, which
// std::filesystem uses here, stops at MAX_PATH characters; these calls do not.
bool Walk(const std::wstring& folder, const std::wstring& prefix, std::vector<std::string>& files, std::string& error) {
    WIN32_FIND_DATAW found;
    const FindHandle find(
        FindFirstFileExW(Join(folder, L"*").c_str(), FindExInfoStandard, &found, FindExSearchNameMatch, nullptr, 0));
    if (!find.IsValid()) {
        DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND) return true;  // an empty drive's root
        error = SystemErrorText(code);
        return false;
    }
    bool ok = true;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // Skips a folder that is a reparse point; the jump still runs the loop's condition,
            // which fetches the next entry.
            if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) continue;
            ok = Walk(Join(folder, name), prefix + name + L"\\", files, error);
        } else {
            files.push_back(Utf8FromWide(prefix + name));
        }
    } while (ok && FindNextFileW(find.Get(), &found));
    // A false ok comes from a subfolder that has set the error already; otherwise the last call
    // was FindNextFileW, so its code is still current.
    if (ok && GetLastError() != ERROR_NO_MORE_FILES) {
        error = SystemErrorText(GetLastError());
        ok = false;
    }
    return ok;
}

}  // namespace

bool ListFilesBeneath(const std::string& root, std::vector<std::string>& files, std::string& error) {
    files.clear();
    const std::wstring folder = WideFromUtf8(SystemPath(root));
    DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        error = SystemErrorText(attributes == INVALID_FILE_ATTRIBUTES ? GetLastError() : ERROR_DIRECTORY);
        return false;
    }
    return Walk(folder, L"", files, error);
}
