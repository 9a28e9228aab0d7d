#include "desktop/shell_verb.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "classlib/registry_key.h"
#include "desktop/machine_settings.h"
#include "desktop/processes.h"
#include "desktop/shell_verb_rules.h"
#include "desktop/windows_version.h"
#include "text/wide_text_win.h"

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
const char kClassesKey[] = "Software\\Classes";

// `command` is UTF-8; the key stores it as the system's wide text, so that
// the shell starts the program from a folder whatever its letters. Only the
// user's classes: see RegisterShellVerb.
void WriteVerb(const char* fileType, const std::string& command) {
    char path[kKeyPathSize];
    const int length = std::snprintf(path, sizeof path, "%s\\%s\\shell\\%s\\command", kClassesKey, fileType,
                                     kShellVerbName);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof path) return;
    CRegistryKey key;
    if (key.Create(HKEY_CURRENT_USER, path) != ERROR_SUCCESS) return;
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

// Which of the verb's keys a removal takes.
enum class VerbKeys {
    All,              // the user's own classes: every key of the verb's name is ours
    RunningSealmoor,  // the machine's: only those whose command runs a Sealmoor.exe
};

// True when the default value of `verbKey`'s "command" runs a Sealmoor.exe.
bool CommandRunsSealmoorAt(HKEY root, const std::string& verbKey) {
    CRegistryKey command;
    if (command.Open(root, (verbKey + "\\command").c_str(), KEY_QUERY_VALUE) != ERROR_SUCCESS) return false;
    std::vector<char> value(4 * kLongestPathUnits);
    DWORD size = static_cast<DWORD>(value.size() - 1);
    DWORD type = 0;
    if (command.QueryValue(nullptr, value.data(), &size, &type) != ERROR_SUCCESS) return false;
    if (type != REG_SZ && type != REG_EXPAND_SZ) return false;
    return CommandRunsSealmoor(value.data());
}

// Removes the verb from `fileType` under `root`'s classes, then the keys
// above it that it leaves empty, up to the classes key itself.
void RemoveVerbFrom(HKEY root, const std::string& fileType, VerbKeys which) {
    const std::string typeKey = std::string(kClassesKey) + "\\" + fileType;
    const std::string verbKey = typeKey + "\\shell\\" + kShellVerbName;
    {
        CRegistryKey verb;
        if (verb.Open(root, verbKey.c_str(), KEY_QUERY_VALUE) != ERROR_SUCCESS) return;
    }
    if (which == VerbKeys::RunningSealmoor && !CommandRunsSealmoorAt(root, verbKey)) return;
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
void RemoveVerbsFrom(HKEY root, VerbKeys which) {
    std::vector<std::string> fileTypes;
    {
        CRegistryKey classes;
        if (classes.Open(root, kClassesKey, KEY_ENUMERATE_SUB_KEYS) != ERROR_SUCCESS) return;
        std::string name;
        for (DWORD index = 0; classes.EnumKey(index, name) == ERROR_SUCCESS; ++index) fileTypes.push_back(name);
    }
    for (const std::string& fileType : fileTypes) RemoveVerbFrom(root, fileType, which);
    RemoveVerbFrom(root, "SystemFileAssociations\\.pdf", which);
}

}  // namespace

int RegisterShellVerb() {
    std::vector<wchar_t> program(kLongestPathUnits);
    DWORD length = ::GetModuleFileNameW(nullptr, program.data(), kLongestPathUnits);
    // A path cut to the buffer would name another file.
    if (length == 0 || length >= kLongestPathUnits) return 0;
    std::string programUtf8;
    if (!Utf8FromWideStrict(std::wstring(program.data(), length), programUtf8)) return 0;
    const std::string command = ShellVerbCommand(programUtf8);

    char progId[kProgIdSize];
    if (ReadPdfProgId(progId)) WriteVerb(progId, command);

    if (IsWindowsAtLeast(6, 2, 0)) WriteVerb("*", command);

    for (const char* fileType : kShellVerbFileTypes) WriteVerb(fileType, command);

    if (IsProcessElevated()) RemoveEarlierMachineVerbs();
    return 1;
}

void RemoveShellVerb() {
    RemoveVerbsFrom(HKEY_CURRENT_USER, VerbKeys::All);
    if (IsProcessElevated()) RemoveEarlierMachineVerbs();
}

void RemoveEarlierMachineVerbs() { RemoveVerbsFrom(HKEY_LOCAL_MACHINE, VerbKeys::RunningSealmoor); }

bool MachineAllowsShellVerb() { return MachineSetting(L"RegisterShellVerb").value_or(1) != 0; }
