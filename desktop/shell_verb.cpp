#include "desktop/shell_verb.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "classlib/registry_key.h"
#include "desktop/windows_version.h"
#include "text/wide_text_win.h"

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

// `command` is UTF-8; the key stores it as the system's wide text, so that
// the shell starts the program from a folder whatever its letters.
void WriteVerb(const char* fileType, const std::string& command) {
    CRegistryKey key;
    if (!CreateCommandKey(fileType, key)) return;
    key.SetStringValue(nullptr, command.c_str());
}

// The ProgID that ".pdf" names now, in `progId` (kProgIdSize bytes of
// UTF-8); false when there is none or it does not end inside the buffer.
bool ReadPdfProgId(char* progId) {
    CRegistryKey pdf;
    if (pdf.Open(HKEY_CLASSES_ROOT, ".pdf", KEY_QUERY_VALUE) != ERROR_SUCCESS) return false;
    std::memset(progId, 0, kProgIdSize);
    DWORD size = kProgIdSize;
    if (pdf.QueryValue(nullptr, progId, &size) != ERROR_SUCCESS) return false;
    return progId[0] != '\0' && std::memchr(progId, '\0', kProgIdSize) != nullptr;
}

}  // namespace

int RegisterShellVerb() {
    std::vector<wchar_t> program(kLongestPathUnits);
    DWORD length = ::GetModuleFileNameW(nullptr, program.data(), kLongestPathUnits);
    // A path cut to the buffer would name another file.
    if (length == 0 || length >= kLongestPathUnits) return 0;

    // Both quoted, so that blanks in either path keep it one argument.
    std::string command;
    if (!Utf8FromWideStrict(L"\"" + std::wstring(program.data(), length) + L"\" \"%1\"", command)) return 0;

    char progId[kProgIdSize];
    if (ReadPdfProgId(progId)) WriteVerb(progId, command);

    if (IsWindowsAtLeast(6, 2, 0)) WriteVerb("*", command);

    for (const char* fileType : kShellVerbFileTypes) WriteVerb(fileType, command);
    return 1;
}

namespace {

const char kClassesKey[] = "Software\\Classes";

// Removes the verb from `fileType` under `root`'s classes, then the keys
// above it that it leaves empty, up to the classes key itself.
void RemoveVerbFrom(HKEY root, const std::string& fileType) {
    const std::string typeKey = std::string(kClassesKey) + "\\" + fileType;
    const std::string verbKey = typeKey + "\\shell\\" + kShellVerbName;
    {
        CRegistryKey verb;
        if (verb.Open(root, verbKey.c_str(), KEY_QUERY_VALUE) != ERROR_SUCCESS) return;
    }
    ::RegDeleteKeyW(root, WideFromUtf8(verbKey + "\\command").c_str());
    ::RegDeleteKeyW(root, WideFromUtf8(verbKey).c_str());
    std::string key = typeKey + "\\shell";
    while (key.size() > sizeof kClassesKey - 1) {
        {
            CRegistryKey above;
            if (above.Open(root, key.c_str(), KEY_QUERY_VALUE) != ERROR_SUCCESS || !above.IsEmpty()) return;
        }
        if (::RegDeleteKeyW(root, WideFromUtf8(key).c_str()) != ERROR_SUCCESS) return;
        key.erase(key.rfind('\\'));
    }
}

// Every file type that ".pdf" named at some start got the verb, so every
// type key of the root is looked at, not only today's.
void RemoveVerbsFrom(HKEY root) {
    std::vector<std::string> fileTypes;
    {
        CRegistryKey classes;
        if (classes.Open(root, kClassesKey, KEY_ENUMERATE_SUB_KEYS) != ERROR_SUCCESS) return;
        std::string name;
        for (DWORD index = 0; classes.EnumKey(index, name) == ERROR_SUCCESS; ++index) fileTypes.push_back(name);
    }
    for (const std::string& fileType : fileTypes) RemoveVerbFrom(root, fileType);
    RemoveVerbFrom(root, "SystemFileAssociations\\.pdf");
}

}  // namespace

void RemoveShellVerb() {
    RemoveVerbsFrom(HKEY_LOCAL_MACHINE);
    RemoveVerbsFrom(HKEY_CURRENT_USER);
}

bool MachineAllowsShellVerb() {
    DWORD value = 1;
    DWORD size = sizeof value;
    if (::RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Sealmoor", L"RegisterShellVerb", RRF_RT_REG_DWORD, nullptr,
                       &value, &size) != ERROR_SUCCESS)
        return true;
    return value != 0;
}
