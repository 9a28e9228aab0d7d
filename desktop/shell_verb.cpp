#include "desktop/shell_verb.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "classlib/registry_key.h"
#include "desktop/windows_version.h"

const char kShellVerbName[] = "Dadivoda Dovevav ORO";

const char* const kShellVerbFileTypes[15] = {
    ".pdf",
    "SystemFileAssociations\\.pdf",
    "AcroExch.Document",
    "AcroExch.Document.7",
    "Acrobat.Document.7",
    "AcroExch.Document.11",
    "Acrobat.Document.11",
    "AcroExch.Document.2015",
    "AcroExch.Document.2017",
    "AcroExch.Document.2020",
    "Acrobat.Document.2015",
    "Acrobat.Document.2017",
    "Acrobat.Document.2020",
    "AcroExch.Document.DC",
    "Acrobat.Document.DC",
};

namespace {

constexpr DWORD kProgramPathSize = 520;
constexpr std::size_t kCommandSize = 1000;
constexpr std::size_t kKeyPathSize = 1024;
constexpr DWORD kProgIdSize = 512;

// Creates the verb's command key for `fileType`, machine-wide when allowed,
// else for the user alone.
bool CreateCommandKey(const char* fileType, CRegistryKey& key) {
    char path[kKeyPathSize];
    int length = std::snprintf(path, sizeof path, "%s\\shell\\%s\\command", fileType, kShellVerbName);
    if (length > 0 && static_cast<std::size_t>(length) < sizeof path &&
        key.Create(HKEY_CLASSES_ROOT, path) == ERROR_SUCCESS) {
        return true;
    }
    length = std::snprintf(path, sizeof path, "Software\\Classes\\%s\\shell\\%s\\command", fileType, kShellVerbName);
    return length > 0 && static_cast<std::size_t>(length) < sizeof path &&
           key.Create(HKEY_CURRENT_USER, path) == ERROR_SUCCESS;
}

void WriteVerb(const char* fileType, const char* command) {
    CRegistryKey key;
    if (!CreateCommandKey(fileType, key)) return;
    key.SetStringValue(nullptr, command);
}

// The ProgID that ".pdf" names now, in `progId` (kProgIdSize bytes); false
// when there is none or it does not end inside the buffer.
bool ReadPdfProgId(char* progId) {
    CRegistryKey pdf;
    if (pdf.Open(HKEY_CLASSES_ROOT, ".pdf", KEY_QUERY_VALUE) != ERROR_SUCCESS) return false;
    std::memset(progId, 0, kProgIdSize);
    DWORD size = kProgIdSize;
    if (pdf.QueryValue(nullptr, progId, &size) != ERROR_SUCCESS) return false;
    return std::memchr(progId, '\0', kProgIdSize) != nullptr;
}

}  // namespace

int RegisterShellVerb() {
    char program[kProgramPathSize];
    DWORD length = ::GetModuleFileNameA(nullptr, program, kProgramPathSize);
    // A path cut to the buffer would name another file.
    if (length == 0 || length >= kProgramPathSize) return 0;

    // Both quoted, so that blanks in either path keep it one argument.
    char command[kCommandSize];
    std::snprintf(command, sizeof command, "\"%s\" \"%%1\"", program);

    char progId[kProgIdSize];
    if (ReadPdfProgId(progId)) WriteVerb(progId, command);

    if (IsWindowsAtLeast(6, 2, 0)) WriteVerb("*", command);

    for (const char* fileType : kShellVerbFileTypes) WriteVerb(fileType, command);
    return 1;
}
