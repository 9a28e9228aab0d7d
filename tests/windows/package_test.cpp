// The installer and its uninstaller, in the one Wine prefix of this run:
// silent installs for the user and for all users and over an older version;
// the programs, the Start-menu shortcut and the Add/Remove Programs entry
// they leave; Sealmoor.exe started from there, which writes its verb; and
// silent uninstalls after which the registry and the disk are as they were.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/shell_verb.h"
#include "res/version.h"
#include "tests/support/pdf_fixtures.h"
#include "tests/windows/dialog_driver.h"
#include "tests/windows/sealmoor_process.h"

namespace fs = std::filesystem;

namespace {

const wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Sealmoor";
const wchar_t kClasses[] = L"Software\\Classes\\";
const wchar_t kTestProgId[] = L"SealmoorTest.Document";

std::wstring Wide(const std::string& text) {
    std::wstring wide(text.size(), L'\0');
    wide.resize(::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                                      static_cast<int>(wide.size())));
    return wide;
}

std::string Utf8(const std::wstring& wide) {
    std::string text(wide.size() * 3, '\0');
    text.resize(::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(),
                                      static_cast<int>(text.size()), nullptr, nullptr));
    return text;
}

std::wstring Lower(std::wstring text) {
    std::transform(text.begin(), text.end(), text.begin(), ::towlower);
    return text;
}

// A file of the build, named by its Linux path: drive Z: under Wine.
fs::path BuildFile(const char* linuxPath) {
    std::wstring path = L"Z:" + Wide(linuxPath);
    std::replace(path.begin(), path.end(), L'/', L'\\');
    return fs::path(path);
}

fs::path KnownFolder(REFKNOWNFOLDERID id) {
    PWSTR path = nullptr;
    fs::path folder;
    if (SUCCEEDED(::SHGetKnownFolderPath(id, 0, nullptr, &path))) folder = path;
    ::CoTaskMemFree(path);
    return folder;
}

// ---- The registry ----

HKEY Root(bool allUsers) { return allUsers ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER; }

bool KeyExists(HKEY root, const std::wstring& path) {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    ::RegCloseKey(key);
    return true;
}

// A string value; "" when there is none.
std::wstring StringValue(HKEY root, const std::wstring& path, const wchar_t* name) {
    wchar_t value[2048] = L"";
    DWORD size = sizeof value - sizeof(wchar_t);
    if (::RegGetValueW(root, path.c_str(), name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS) return L"";
    return value;
}

DWORD DwordValue(HKEY root, const std::wstring& path, const wchar_t* name) {
    DWORD value = 0;
    DWORD size = sizeof value;
    if (::RegGetValueW(root, path.c_str(), name, RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS) return 0;
    return value;
}

void SetString(HKEY root, const std::wstring& path, const wchar_t* name, const std::wstring& value) {
    HKEY key = nullptr;
    ASSERT_EQ(::RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS)
        << Utf8(path);
    ASSERT_EQ(::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                               static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
    ::RegCloseKey(key);
}

std::wstring VerbCommandPath(const std::wstring& fileType) {
    return fileType + L"\\shell\\" + Wide(kShellVerbName) + L"\\command";
}

// Every key below `path` with its values in one text. Of the keys named in
// `unread` (full paths, lower case) only the values are read, not what is
// below them.
using RegistryState = std::map<std::wstring, std::string>;

void ReadKeyTree(HKEY root, const std::wstring& name, const std::wstring& path, const std::set<std::wstring>& unread,
                 RegistryState& state) {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
    DWORD subkeys = 0, values = 0, maxName = 0, maxData = 0;
    ::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, &maxName, &maxData, nullptr,
                       nullptr);
    std::string text;
    std::vector<wchar_t> valueName(maxName + 2);
    std::vector<BYTE> data(maxData + 2);
    for (DWORD i = 0; i < values; ++i) {
        DWORD nameSize = static_cast<DWORD>(valueName.size());
        DWORD dataSize = static_cast<DWORD>(data.size());
        DWORD type = 0;
        if (::RegEnumValueW(key, i, valueName.data(), &nameSize, nullptr, &type, data.data(), &dataSize) !=
            ERROR_SUCCESS) {
            continue;
        }
        text += Utf8(std::wstring(valueName.data(), nameSize)) + "=" + std::to_string(type) + ":" +
                std::string(reinterpret_cast<const char*>(data.data()), dataSize) + "\n";
    }
    state[name + L"\\" + path] = text;
    if (unread.count(Lower(name + L"\\" + path)) != 0) subkeys = 0;
    std::vector<std::wstring> children;
    for (DWORD i = 0; i < subkeys; ++i) {
        wchar_t child[256];
        DWORD childSize = 256;
        if (::RegEnumKeyExW(key, i, child, &childSize, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS) {
            children.emplace_back(child, childSize);
        }
    }
    ::RegCloseKey(key);
    for (const std::wstring& child : children) {
        ReadKeyTree(root, name, path.empty() ? child : path + L"\\" + child, unread, state);
    }
}

// ---- The disk ----

// Each file and folder under the folders an install may touch; %TEMP% is
// looked at on its own. (The profile's other folders are links to the host's
// home under Wine.)
std::set<std::wstring> ReadFolders() {
    wchar_t tempPath[MAX_PATH] = L"";
    ::GetTempPathW(MAX_PATH, tempPath);
    const std::wstring tempFolder = Lower(fs::path(tempPath).lexically_normal().wstring());
    std::set<std::wstring> entries;
    for (REFKNOWNFOLDERID id :
         {FOLDERID_LocalAppData, FOLDERID_StartMenu, FOLDERID_ProgramData, FOLDERID_ProgramFiles}) {
        std::error_code error;
        for (auto it = fs::recursive_directory_iterator(KnownFolder(id), error);
             it != fs::recursive_directory_iterator(); it.increment(error)) {
            std::wstring entry = Lower(it->path().wstring());
            if ((entry + L"\\").rfind(tempFolder, 0) == 0) {
                it.disable_recursion_pending();
                continue;
            }
            entries.insert(entry);
        }
    }
    return entries;
}

std::set<std::wstring> TempEntries() {
    wchar_t tempPath[MAX_PATH] = L"";
    ::GetTempPathW(MAX_PATH, tempPath);
    std::set<std::wstring> entries;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(tempPath, error); it != fs::recursive_directory_iterator();
         it.increment(error)) {
        entries.insert(Lower(it->path().wstring()));
    }
    return entries;
}

// The files and folders that Windows deletes at the next start
// (MoveFileEx with MOVEFILE_DELAY_UNTIL_REBOOT and no new name).
std::set<std::wstring> DeletedAtRestart() {
    std::vector<wchar_t> pairs(65536);
    DWORD size = static_cast<DWORD>(pairs.size() * sizeof(wchar_t));
    std::set<std::wstring> deleted;
    if (::RegGetValueW(HKEY_LOCAL_MACHINE, L"System\\CurrentControlSet\\Control\\Session Manager",
                       L"PendingFileRenameOperations", RRF_RT_REG_MULTI_SZ, nullptr, pairs.data(),
                       &size) != ERROR_SUCCESS) {
        return deleted;
    }
    const wchar_t* p = pairs.data();
    while (*p != L'\0') {
        std::wstring from = p;
        p += from.size() + 1;
        std::wstring to = p;
        p += to.size() + 1;
        if (from.rfind(L"\\??\\", 0) == 0) from.erase(0, 4);
        if (to.empty()) deleted.insert(Lower(from));
    }
    return deleted;
}

// What an install may change and its uninstall must put back.
struct Snapshot {
    RegistryState registry;
    std::set<std::wstring> files;
    std::set<std::wstring> temp;
};

Snapshot TakeSnapshot() {
    Snapshot snapshot;
    const std::set<std::wstring> unread = {// Wine's own settings change with every program it runs.
                                           L"hkcu\\software\\wine",
                                           // Large, and named only by components: what is below stays unread.
                                           L"hklm\\software\\classes\\clsid", L"hklm\\software\\classes\\interface",
                                           L"hklm\\software\\classes\\typelib", L"hklm\\software\\wow6432node"};
    ReadKeyTree(HKEY_CURRENT_USER, L"HKCU", L"Software", unread, snapshot.registry);
    ReadKeyTree(HKEY_LOCAL_MACHINE, L"HKLM", L"Software", unread, snapshot.registry);
    snapshot.files = ReadFolders();
    snapshot.temp = TempEntries();
    return snapshot;
}

// Lists the keys and files added, changed or removed since `before`. What an
// uninstaller cannot delete while it runs, its own copy in %TEMP%, must be
// due for deletion at the next start.
void ExpectAsBefore(const Snapshot& before) {
    const Snapshot after = TakeSnapshot();
    std::ostringstream keys;
    for (const auto& [path, values] : after.registry) {
        auto was = before.registry.find(path);
        if (was == before.registry.end()) {
            keys << "  added " << Utf8(path) << "\n";
        } else if (was->second != values) {
            keys << "  changed values of " << Utf8(path) << "\n";
        }
    }
    for (const auto& entry : before.registry) {
        if (after.registry.count(entry.first) == 0) keys << "  removed " << Utf8(entry.first) << "\n";
    }
    EXPECT_EQ(keys.str(), "") << "the registry differs from before the install";

    std::ostringstream files;
    for (const std::wstring& file : after.files) {
        if (before.files.count(file) == 0) files << "  added " << Utf8(file) << "\n";
    }
    for (const std::wstring& file : before.files) {
        if (after.files.count(file) == 0) files << "  removed " << Utf8(file) << "\n";
    }
    const std::set<std::wstring> deleted = DeletedAtRestart();
    for (const std::wstring& file : after.temp) {
        if (before.temp.count(file) == 0 && deleted.count(file) == 0)
            files << "  kept in %TEMP% " << Utf8(file) << "\n";
    }
    EXPECT_EQ(files.str(), "") << "the disk differs from before the install";
}

// ---- Running the setup and the programs ----

// Runs `commandLine` and waits for it to end; its exit code, or ~0u when it
// did not start or end in time (a failure of the test).
DWORD RunAndWait(const std::wstring& commandLine, DWORD timeoutMs = 60000) {
    const driver::Ran ran = driver::RunAndWait(commandLine, timeoutMs);
    if (!ran.failure.empty()) ADD_FAILURE() << Utf8(commandLine) << ": " << ran.failure;
    return ran.code;
}

std::wstring Quoted(const fs::path& file) { return L"\"" + file.wstring() + L"\""; }

const fs::path& SetupExe() {
    static const fs::path setup = BuildFile(SETUP_EXE);
    return setup;
}

// Runs the uninstall entry's QuietUninstallString, as a deployment tool
// does. The uninstaller goes on from a copy of itself in %TEMP% after the
// started process ends, and removes the entry last: that is the end.
void UninstallSilently(bool allUsers) {
    const std::wstring command = StringValue(Root(allUsers), kUninstallKey, L"QuietUninstallString");
    ASSERT_NE(command, L"");
    ASSERT_EQ(RunAndWait(command), 0u) << Utf8(command);
    EXPECT_TRUE(driver::WaitUntil([&] { return !KeyExists(Root(allUsers), kUninstallKey); }, 60000))
        << "the uninstall entry is still there";
}

// The path a shortcut leads to; "" when it cannot be read.
std::wstring ShortcutTarget(const fs::path& shortcut) {
    IShellLinkW* link = nullptr;
    std::wstring target;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  reinterpret_cast<void**>(&link)))) {
        return target;
    }
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        wchar_t path[MAX_PATH] = L"";
        if (SUCCEEDED(file->Load(shortcut.c_str(), STGM_READ)) &&
            SUCCEEDED(link->GetPath(path, MAX_PATH, nullptr, 0))) {
            target = path;
        }
        file->Release();
    }
    link->Release();
    return target;
}

// What an install leaves: the two programs of this build in `folder` with the
// licence and the third-party notices (and nothing else but the
// uninstaller), the Start-menu shortcut to Sealmoor.exe and the Add/Remove
// Programs entry under the user's or the machine's root.
void ExpectInstalled(bool allUsers, const fs::path& folder) {
    SCOPED_TRACE(Utf8(folder.wstring()));
    const fs::path files[] = {L"LICENSE.txt",      L"Sealmoor.exe", L"SealmoorShell.dll", L"THIRD-PARTY-NOTICES.txt",
                              L"sealmoor-cli.exe", L"uninstall.exe"};
    std::vector<fs::path> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) found.push_back(entry.path().filename());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, std::vector<fs::path>(std::begin(files), std::end(files)));
    EXPECT_TRUE(fixtures::ReadBytes(folder / L"Sealmoor.exe") == fixtures::ReadBytes(BuildFile(SEALMOOR_EXE)))
        << "Sealmoor.exe is not this build's";
    EXPECT_TRUE(fixtures::ReadBytes(folder / L"sealmoor-cli.exe") == fixtures::ReadBytes(BuildFile(CLI_EXE)))
        << "sealmoor-cli.exe is not this build's";
    EXPECT_TRUE(fixtures::ReadBytes(folder / L"SealmoorShell.dll") == fixtures::ReadBytes(BuildFile(SHELL_DLL)))
        << "SealmoorShell.dll is not this build's";
    EXPECT_TRUE(fixtures::ReadBytes(folder / L"THIRD-PARTY-NOTICES.txt") == fixtures::ReadBytes(BuildFile(NOTICES_TXT)))
        << "THIRD-PARTY-NOTICES.txt is not this build's";

    const fs::path programs = KnownFolder(allUsers ? FOLDERID_CommonPrograms : FOLDERID_Programs);
    EXPECT_EQ(Lower(ShortcutTarget(programs / L"Sealmoor.lnk")), Lower((folder / L"Sealmoor.exe").wstring()));

    const HKEY root = Root(allUsers);
    const std::wstring dir = folder.wstring();
    EXPECT_EQ(StringValue(root, kUninstallKey, L"DisplayName"), L"Sealmoor");
    EXPECT_EQ(StringValue(root, kUninstallKey, L"DisplayVersion"), Wide(SEALMOOR_VERSION_TEXT));
    EXPECT_EQ(StringValue(root, kUninstallKey, L"Publisher"), L"The Sealmoor developers");
    EXPECT_EQ(StringValue(root, kUninstallKey, L"DisplayIcon"), dir + L"\\Sealmoor.exe,0");
    EXPECT_EQ(StringValue(root, kUninstallKey, L"InstallLocation"), dir);
    EXPECT_EQ(StringValue(root, kUninstallKey, L"UninstallString"), L"\"" + dir + L"\\uninstall.exe\"");
    EXPECT_EQ(StringValue(root, kUninstallKey, L"QuietUninstallString"), L"\"" + dir + L"\\uninstall.exe\" /S");
    EXPECT_EQ(DwordValue(root, kUninstallKey, L"NoModify"), 1u);
    EXPECT_EQ(DwordValue(root, kUninstallKey, L"NoRepair"), 1u);
    // In KiB, as the folder holds it.
    std::uintmax_t bytes = 0;
    for (const fs::path& file : files) bytes += fs::file_size(folder / file, error);
    const DWORD size = DwordValue(root, kUninstallKey, L"EstimatedSize");
    EXPECT_GE(size + 1, bytes / 1024);
    EXPECT_LE(size, bytes / 1024 + 1);
}

// ---- The MSI ----

const wchar_t kMachineKey[] = L"Software\\Sealmoor";

DWORD Msiexec(const std::wstring& arguments) { return RunAndWait(L"msiexec " + arguments, 180000); }

// The version Windows Installer shows for A.B.C.D: A.B.(C*1000+D).
std::wstring MsiVersion(DWORD major, DWORD minor, DWORD patch, DWORD tweak) {
    return std::to_wstring(major) + L"." + std::to_wstring(minor) + L"." + std::to_wstring(patch * 1000 + tweak);
}

// The Add/Remove Programs entries that Windows Installer keeps for Sealmoor
// (under their product codes), as key paths under HKLM.
std::vector<std::wstring> MsiEntryKeys() {
    const std::wstring root = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
    std::vector<std::wstring> entries;
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, root.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return entries;
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
        DWORD size = 256;
        if (::RegEnumKeyExW(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        const std::wstring entry = root + L"\\" + name;
        if (name[0] == L'{' && StringValue(HKEY_LOCAL_MACHINE, entry, L"DisplayName") == L"Sealmoor") {
            entries.push_back(entry);
        }
    }
    ::RegCloseKey(key);
    return entries;
}

// The versions of those entries.
std::vector<std::wstring> MsiEntries() {
    std::vector<std::wstring> versions;
    for (const std::wstring& entry : MsiEntryKeys()) {
        versions.push_back(StringValue(HKEY_LOCAL_MACHINE, entry, L"DisplayVersion"));
    }
    return versions;
}

// A value of the machine's settings, which the MSI keeps: RegisterShellVerb
// unless named.
std::optional<DWORD> MachineSetting(const wchar_t* name = L"RegisterShellVerb") {
    DWORD value = 0;
    DWORD size = sizeof value;
    if (::RegGetValueW(HKEY_LOCAL_MACHINE, kMachineKey, name, RRF_RT_REG_DWORD, nullptr, &value, &size) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    return value;
}

fs::path MsiFolder() { return KnownFolder(FOLDERID_ProgramFiles) / L"Sealmoor"; }

// The MSI's Start-menu shortcut: in the Start menu of all users, where
// Windows puts it; Wine's Windows Installer puts it in the user's.
fs::path MsiShortcut() {
    const fs::path common = KnownFolder(FOLDERID_CommonPrograms) / L"Sealmoor.lnk";
    return fs::exists(common) ? common : KnownFolder(FOLDERID_Programs) / L"Sealmoor.lnk";
}

// What the MSI of this build leaves: the programs `app` and `cli` with the
// licence, the notices and the policy template (when the tree has one) in
// `folder` (Program Files\Sealmoor unless the install chose another), its
// shortcut, and one entry with this version and the publisher.
void ExpectMsiInstalled(const fs::path& app, const fs::path& cli, const fs::path& folder = MsiFolder()) {
    std::vector<fs::path> found;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
        found.push_back(entry.path().lexically_relative(folder));
    }
    std::sort(found.begin(), found.end());
    std::vector<fs::path> files = {L"LICENSE.txt", L"Sealmoor.exe", L"SealmoorShell.dll", L"THIRD-PARTY-NOTICES.txt",
                                   L"sealmoor-cli.exe"};
    const fs::path admx = BuildFile(ADMX_FOLDER);
    if (fs::exists(admx / L"Sealmoor.admx")) {
        for (const fs::path& file : {fs::path(L"admx\\Sealmoor.admx"), fs::path(L"admx\\en-US\\Sealmoor.adml")}) {
            files.push_back(file);
            EXPECT_TRUE(fixtures::ReadBytes(folder / file) == fixtures::ReadBytes(admx.parent_path() / file))
                << Utf8(file.wstring());
        }
        files.push_back(L"admx");
        files.push_back(L"admx\\en-US");
    }
    std::sort(files.begin(), files.end());
    EXPECT_EQ(found, files);
    EXPECT_TRUE(fixtures::ReadBytes(folder / L"Sealmoor.exe") == fixtures::ReadBytes(app)) << "Sealmoor.exe";
    EXPECT_TRUE(fixtures::ReadBytes(folder / L"sealmoor-cli.exe") == fixtures::ReadBytes(cli)) << "sealmoor-cli.exe";
    EXPECT_TRUE(fixtures::ReadBytes(folder / L"SealmoorShell.dll") == fixtures::ReadBytes(BuildFile(SHELL_DLL)))
        << "SealmoorShell.dll";
    EXPECT_TRUE(fixtures::ReadBytes(folder / L"THIRD-PARTY-NOTICES.txt") ==
                fixtures::ReadBytes(BuildFile(NOTICES_TXT)));
    EXPECT_EQ(Lower(ShortcutTarget(MsiShortcut())), Lower((folder / L"Sealmoor.exe").wstring()));

    const DWORD numbers[] = {SEALMOOR_VERSION_NUMBERS};
    EXPECT_EQ(MsiEntries(), std::vector<std::wstring>{MsiVersion(numbers[0], numbers[1], numbers[2], numbers[3])});
    for (const std::wstring& entry : MsiEntryKeys()) {
        EXPECT_EQ(StringValue(HKEY_LOCAL_MACHINE, entry, L"Publisher"), Wide(SEALMOOR_PUBLISHER));
    }
}

// ---- Sealmoor.exe ----

// The version Wine reports to every Sealmoor.exe from now on; "*" gets the
// verb from Windows 8 on.
void SetSealmoorWindowsVersion(const wchar_t* version) {
    SetString(HKEY_CURRENT_USER, L"Software\\Wine\\AppDefaults\\Sealmoor.exe", L"Version", version);
}

// Opens the Start-menu shortcut as a user does.
bool OpenShortcut(const fs::path& shortcut) {
    SHELLEXECUTEINFOW execute{};
    execute.cbSize = sizeof execute;
    execute.fMask = SEE_MASK_FLAG_NO_UI;
    execute.lpFile = shortcut.c_str();
    execute.nShow = SW_SHOWNORMAL;
    if (::ShellExecuteExW(&execute)) return true;
    ADD_FAILURE() << "could not open " << shortcut.u8string() << ": " << driver::SystemError(::GetLastError());
    return false;
}

// ---- Keys of other programs, which an uninstall must keep ----

// Under the machine's classes (HKEY_CLASSES_ROOT under Wine): a ProgID of
// another reader; a fixed type with a name, an icon and no "shell"; one with
// only a name; another program's verb under "*". In the user's classes, a
// verb of another program beside where ours would go.
void WriteOtherProgramsKeys() {
    const HKEY machine = HKEY_LOCAL_MACHINE;
    const std::wstring classes = kClasses;
    SetString(machine, classes + kTestProgId, nullptr, L"Test Document");
    SetString(machine, classes + kTestProgId + L"\\shell\\open\\command", nullptr, L"viewer.exe \"%1\"");
    SetString(machine, classes + L"AcroExch.Document.DC", nullptr, L"Another Reader's Document");
    SetString(machine, classes + L"AcroExch.Document.DC\\DefaultIcon", nullptr, L"reader.exe,1");
    SetString(machine, classes + L"Acrobat.Document.2020", nullptr, L"Another Reader's Document");
    SetString(machine, classes + L"*\\shell\\OtherTool\\command", nullptr, L"other.exe \"%1\"");
    SetString(HKEY_CURRENT_USER, classes + kTestProgId + L"\\shell\\print\\command", nullptr, L"viewer.exe /p \"%1\"");
}

// The names Sealmoor.exe writes its verb under, with the ProgID of ".pdf".
std::vector<std::wstring> VerbFileTypes(const std::wstring& pdfProgId) {
    std::vector<std::wstring> types = {pdfProgId, L"*"};
    for (const char* type : kShellVerbFileTypes) types.push_back(Wide(type));
    return types;
}

// The verb as a start of Sealmoor.exe leaves it: `command` under every type
// in the user's classes, none in the machine's (Wine's HKEY_CLASSES_ROOT
// shows the machine's alone, Windows' the user's over them).
void ExpectVerbForTheUserAlone(const std::wstring& pdfProgId, const std::wstring& command) {
    for (const std::wstring& type : VerbFileTypes(pdfProgId)) {
        EXPECT_EQ(StringValue(HKEY_CURRENT_USER, kClasses + VerbCommandPath(type), nullptr), command) << Utf8(type);
        EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kClasses + VerbCommandPath(type))) << Utf8(type);
    }
}

class Installer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        // Windows has the user's list of installed programs; a fresh Wine
        // prefix has it only once something was installed for the user.
        // Windows Installer's own keys, likewise, once it installed a package:
        // what a package leaves under them is then seen.
        const std::pair<HKEY, const wchar_t*> keys[] = {
            {HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"},
            {HKEY_LOCAL_MACHINE, L"Software\\Classes\\Installer\\Features"},
            {HKEY_LOCAL_MACHINE, L"Software\\Classes\\Installer\\Products"},
            {HKEY_LOCAL_MACHINE, L"Software\\Classes\\Installer\\UpgradeCodes"},
            {HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion\\Installer\\UpgradeCodes"},
            {HKEY_LOCAL_MACHINE,
             L"Software\\Microsoft\\Windows\\CurrentVersion\\Installer\\UserData\\S-1-5-18\\Components"},
            {HKEY_LOCAL_MACHINE,
             L"Software\\Microsoft\\Windows\\CurrentVersion\\Installer\\UserData\\S-1-5-18\\Products"}};
        for (const auto& [root, path] : keys) {
            HKEY key = nullptr;
            ASSERT_EQ(::RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_READ, nullptr, &key, nullptr), ERROR_SUCCESS)
                << Utf8(path);
            ::RegCloseKey(key);
        }
    }
};

class Msi : public Installer {};

// The older version in a folder of the user's choice; the newer one over it
// in the same folder; Sealmoor started from the Start menu; the verb also in
// the user's classes and under a ProgID that ".pdf" no longer names; a silent
// uninstall leaves everything as before the first install.
TEST_F(Installer, ForTheUserOverAnOlderVersionThenStartedAndRemoved) {
    WriteOtherProgramsKeys();
    SetSealmoorWindowsVersion(L"win10");
    const std::wstring pdfProgId = StringValue(HKEY_CLASSES_ROOT, L".pdf", nullptr);
    ASSERT_NE(pdfProgId, L"");
    const Snapshot before = TakeSnapshot();

    const fs::path place = L"C:\\Custom Place\\Sealmoor";
    ASSERT_EQ(RunAndWait(Quoted(BuildFile(OLDER_SETUP_EXE)) + L" /S /D=" + place.wstring()), 0u);
    ASSERT_EQ(StringValue(HKEY_CURRENT_USER, kUninstallKey, L"DisplayVersion"), L"1.0.0.0");
    ASSERT_EQ(RunAndWait(Quoted(SetupExe()) + L" /S"), 0u);
    ExpectInstalled(false, place);
    EXPECT_FALSE(fs::exists(KnownFolder(FOLDERID_LocalAppData) / L"Programs" / L"Sealmoor"));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));

    {
        ASSERT_TRUE(OpenShortcut(KnownFolder(FOLDERID_Programs) / L"Sealmoor.lnk"));
        SealmoorProcess sealmoor(30000);
        ASSERT_TRUE(sealmoor.Running()) << "Sealmoor did not start";
        // The running program holds its file: a silent setup, and a silent
        // uninstall run in place (which waits for its end), give up and
        // change nothing.
        EXPECT_EQ(RunAndWait(Quoted(SetupExe()) + L" /S"), 2u);
        EXPECT_EQ(RunAndWait(Quoted(place / L"uninstall.exe") + L" /S _?=" + place.wstring()), 2u);
        ExpectInstalled(false, place);
    }
    const std::wstring command = L"\"" + (place / L"Sealmoor.exe").wstring() + L"\" \"%1\"";
    ExpectVerbForTheUserAlone(pdfProgId, command);
    // An earlier start, while ".pdf" named another type, wrote the verb there too.
    SetString(HKEY_CURRENT_USER, kClasses + VerbCommandPath(kTestProgId), nullptr, command);
    // Another reader takes ".pdf" before the uninstall.
    SetString(HKEY_LOCAL_MACHINE, std::wstring(kClasses) + L".pdf", nullptr, kTestProgId);

    UninstallSilently(false);
    SetString(HKEY_LOCAL_MACHINE, std::wstring(kClasses) + L".pdf", nullptr, pdfProgId);
    ExpectAsBefore(before);
}

// One install at a time: for all users over one for the user (and the
// reverse), and the MSI over either, are refused and change nothing; the
// setup over the MSI too. /IgnoreOtherInstall installs for the user and for
// all users side by side, each in its usual place; removing one leaves the
// other whole.
TEST_F(Installer, OneInstallAtATimeUnlessToldToGoOn) {
    const Snapshot before = TakeSnapshot();
    const fs::path userPlace = KnownFolder(FOLDERID_LocalAppData) / L"Programs" / L"Sealmoor";
    const fs::path machinePlace = KnownFolder(FOLDERID_ProgramFiles) / L"Sealmoor";
    ASSERT_EQ(RunAndWait(Quoted(SetupExe()) + L" /S"), 0u);
    EXPECT_EQ(RunAndWait(Quoted(SetupExe()) + L" /S /AllUsers"), 4u);
    EXPECT_NE(Msiexec(L"/i " + Quoted(BuildFile(MSI)) + L" /qn"), 0u);
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
    EXPECT_EQ(MsiEntries(), std::vector<std::wstring>{});
    EXPECT_FALSE(fs::exists(machinePlace));
    ExpectInstalled(false, userPlace);

    ASSERT_EQ(RunAndWait(Quoted(SetupExe()) + L" /S /AllUsers /IgnoreOtherInstall"), 0u);
    ExpectInstalled(false, userPlace);
    ExpectInstalled(true, machinePlace);

    UninstallSilently(false);
    EXPECT_FALSE(fs::exists(userPlace));
    EXPECT_FALSE(fs::exists(KnownFolder(FOLDERID_Programs) / L"Sealmoor.lnk"));
    ExpectInstalled(true, machinePlace);

    UninstallSilently(true);
    ExpectAsBefore(before);

    // The MSI's install, which a setup for the user or for all users leaves alone.
    ASSERT_EQ(Msiexec(L"/i " + Quoted(BuildFile(MSI)) + L" /qn"), 0u);
    EXPECT_EQ(RunAndWait(Quoted(SetupExe()) + L" /S"), 4u);
    EXPECT_EQ(RunAndWait(Quoted(SetupExe()) + L" /S /AllUsers"), 4u);
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kUninstallKey));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
    EXPECT_FALSE(fs::exists(userPlace));
    ExpectMsiInstalled(BuildFile(SEALMOOR_EXE), BuildFile(CLI_EXE));
    ASSERT_EQ(Msiexec(L"/x " + Quoted(BuildFile(MSI)) + L" /qn"), 0u);
    ExpectAsBefore(before);
}

// For all users, a folder outside Program Files gets Program Files' rights
// before anything goes into it: its owner becomes the administrators and
// its rights are theirs and the system's, read and run for users, nothing
// inherited. Wine's icacls does nothing, so a recorder in its place shows
// what the setup asked; Program Files itself is left as it is.
TEST_F(Installer, ForAllUsersElsewhereTheFolderGetsProgramFilesRights) {
    const Snapshot before = TakeSnapshot();
    const fs::path log = BuildFile(RECORDER_LOG);
    fs::remove(log);
    ASSERT_TRUE(::SetEnvironmentVariableW(L"SEALMOOR_RECORDER_LOG", log.c_str()));
    wchar_t system[MAX_PATH];
    ASSERT_NE(::GetSystemDirectoryW(system, MAX_PATH), 0u);
    const fs::path icacls = fs::path(system) / L"icacls.exe";
    const fs::path kept = fs::path(system) / L"icacls.exe.kept";
    fs::rename(icacls, kept);
    fs::copy_file(BuildFile(RECORDER_EXE), icacls);
    // Wine would run its own icacls whatever the file holds.
    SetString(HKEY_CURRENT_USER, L"Software\\Wine\\DllOverrides", L"icacls.exe", L"native");

    ASSERT_EQ(RunAndWait(Quoted(SetupExe()) + L" /S /AllUsers"), 0u);
    EXPECT_EQ(fixtures::ReadBytes(log), "") << "the rights of Program Files were changed";
    const fs::path elsewhere = L"C:\\Shared Tools\\Sealmoor";
    ASSERT_EQ(RunAndWait(Quoted(SetupExe()) + L" /S /AllUsers /D=" + elsewhere.wstring()), 0u);
    ExpectInstalled(true, elsewhere);
    const std::string asked = fixtures::ReadBytes(log);
    const std::string folder = "\"C:\\Shared Tools\\Sealmoor\"";
    EXPECT_NE(asked.find(folder + " /setowner *S-1-5-32-544"), std::string::npos) << asked;
    EXPECT_NE(asked.find(folder + " /inheritance:r /grant:r *S-1-5-32-544:(OI)(CI)F *S-1-5-18:(OI)(CI)F "
                                  "*S-1-5-32-545:(OI)(CI)RX"),
              std::string::npos)
        << asked;

    UninstallSilently(true);
    fs::remove(icacls);
    fs::rename(kept, icacls);
    ::RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\Wine\\DllOverrides", L"icacls.exe");
    ::SetEnvironmentVariableW(L"SEALMOOR_RECORDER_LOG", nullptr);
    fs::remove(elsewhere.parent_path());
    ExpectAsBefore(before);
}

// A newer version installed for the user stays as it is: the older setup
// says so and ends with exit code 3.
TEST_F(Installer, RefusesAnOlderVersion) {
    const Snapshot before = TakeSnapshot();
    const fs::path place = KnownFolder(FOLDERID_LocalAppData) / L"Programs" / L"Sealmoor";
    ASSERT_EQ(RunAndWait(Quoted(SetupExe()) + L" /S"), 0u);
    EXPECT_EQ(RunAndWait(Quoted(BuildFile(OLDER_SETUP_EXE)) + L" /S"), 3u);
    ExpectInstalled(false, place);
    UninstallSilently(false);
    ExpectAsBefore(before);
}

// /D= over an install moves it: the old folder loses what the setup put
// there, and goes when nothing else is left in it; a file of the user's
// keeps it. One entry remains, naming the new folder.
TEST_F(Installer, MovedByD) {
    const Snapshot before = TakeSnapshot();
    const fs::path first = L"C:\\First Place\\Sealmoor";
    const fs::path second = L"C:\\Second Place\\Sealmoor";
    const fs::path third = L"C:\\Third Place\\Sealmoor";
    ASSERT_EQ(RunAndWait(Quoted(SetupExe()) + L" /S /D=" + first.wstring()), 0u);
    ASSERT_EQ(RunAndWait(Quoted(SetupExe()) + L" /S /D=" + second.wstring()), 0u);
    ExpectInstalled(false, second);
    EXPECT_FALSE(fs::exists(first));

    fixtures::WriteBytes(second / L"notes.txt", "the user's own");
    ASSERT_EQ(RunAndWait(Quoted(SetupExe()) + L" /S /D=" + third.wstring()), 0u);
    ExpectInstalled(false, third);
    std::vector<fs::path> left;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(second, error)) left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<fs::path>{L"notes.txt"});

    UninstallSilently(false);
    fs::remove_all(second);
    for (const fs::path& place : {first, second, third}) fs::remove(place.parent_path());
    ExpectAsBefore(before);
}

// The MSI for all users: an older one with REGISTERSHELLVERB=0 and
// REGISTERCONTEXTMENU=1; this build's over it, which keeps both settings;
// the next build, whose version differs in the fourth number only, over this
// one, with the settings given again; this build over the next, which is
// refused; and the removal, which runs the installed Sealmoor.exe with
// /RemoveShellVerb and /RemoveContextMenu and leaves everything as before.
TEST_F(Msi, InstallUpgradeRefusedDowngradeAndRemove) {
    const fs::path log = BuildFile(RECORDER_LOG);
    fs::remove(log);
    ASSERT_TRUE(::SetEnvironmentVariableW(L"SEALMOOR_RECORDER_LOG", log.c_str()));
    const Snapshot before = TakeSnapshot();

    ASSERT_EQ(Msiexec(L"/i " + Quoted(BuildFile(OLDER_MSI)) + L" /qn REGISTERSHELLVERB=0 REGISTERCONTEXTMENU=1"), 0u);
    EXPECT_EQ(MsiEntries(), std::vector<std::wstring>{L"1.0.0"});
    EXPECT_EQ(MachineSetting(), std::optional<DWORD>(0));
    EXPECT_EQ(MachineSetting(L"RegisterContextMenu"), std::optional<DWORD>(1));

    ASSERT_EQ(Msiexec(L"/i " + Quoted(BuildFile(MSI)) + L" /qn"), 0u);
    ExpectMsiInstalled(BuildFile(SEALMOOR_EXE), BuildFile(CLI_EXE));
    EXPECT_EQ(MachineSetting(), std::optional<DWORD>(0)) << "REGISTERSHELLVERB=0 did not last the upgrade";
    EXPECT_EQ(MachineSetting(L"RegisterContextMenu"), std::optional<DWORD>(1))
        << "REGISTERCONTEXTMENU=1 did not last the upgrade";

    ASSERT_EQ(Msiexec(L"/i " + Quoted(BuildFile(NEXT_MSI)) + L" /qn REGISTERSHELLVERB=1 REGISTERCONTEXTMENU=0"), 0u);
    const DWORD numbers[] = {SEALMOOR_VERSION_NUMBERS};
    const std::wstring next = MsiVersion(numbers[0], numbers[1], numbers[2], numbers[3] + 1);
    EXPECT_NE(next, MsiVersion(numbers[0], numbers[1], numbers[2], numbers[3]));
    EXPECT_EQ(MsiEntries(), std::vector<std::wstring>{next});
    EXPECT_EQ(MachineSetting(), std::optional<DWORD>(1));
    EXPECT_EQ(MachineSetting(L"RegisterContextMenu"), std::optional<DWORD>(0));

    // Under Wine the refusal ends with 67, under Windows with 1603.
    EXPECT_NE(Msiexec(L"/i " + Quoted(BuildFile(MSI)) + L" /qn"), 0u);
    EXPECT_EQ(MsiEntries(), std::vector<std::wstring>{next});
    EXPECT_TRUE(fixtures::ReadBytes(MsiFolder() / L"Sealmoor.exe") == fixtures::ReadBytes(BuildFile(RECORDER_EXE)))
        << "the refused package changed Sealmoor.exe";

    ASSERT_EQ(Msiexec(L"/x " + Quoted(BuildFile(NEXT_MSI)) + L" /qn"), 0u);
    EXPECT_EQ(MsiEntries(), std::vector<std::wstring>{});
    EXPECT_NE(fixtures::ReadBytes(log).find("Sealmoor.exe\" /RemoveShellVerb"), std::string::npos)
        << "the removal did not run Sealmoor.exe /RemoveShellVerb: " << fixtures::ReadBytes(log);
    EXPECT_NE(fixtures::ReadBytes(log).find("Sealmoor.exe\" /RemoveContextMenu"), std::string::npos)
        << "the removal did not run Sealmoor.exe /RemoveContextMenu: " << fixtures::ReadBytes(log);
    ::SetEnvironmentVariableW(L"SEALMOOR_RECORDER_LOG", nullptr);
    ExpectAsBefore(before);
}

// An upgrade stays in the folder an earlier install was given on its command
// line, and moves only when given another; neither is left after the removal.
// A folder outside Program Files is refused.
TEST_F(Msi, UpgradeKeepsTheChosenFolderUnlessGivenAnother) {
    const Snapshot before = TakeSnapshot();
    const fs::path chosen = KnownFolder(FOLDERID_ProgramFiles) / L"Tools" / L"Seal";
    const fs::path other = KnownFolder(FOLDERID_ProgramFiles) / L"Tools" / L"Elsewhere";
    // Outside Program Files: refused, nothing installed.
    EXPECT_NE(Msiexec(L"/i " + Quoted(BuildFile(OLDER_MSI)) + L" /qn INSTALLDIR=C:\\Tools\\Seal\\"), 0u);
    EXPECT_FALSE(fs::exists(L"C:\\Tools\\Seal"));
    EXPECT_EQ(MsiEntries(), std::vector<std::wstring>{});
    ASSERT_EQ(Msiexec(L"/i " + Quoted(BuildFile(OLDER_MSI)) + L" /qn INSTALLDIR=" + Quoted(chosen)), 0u);
    ASSERT_TRUE(fs::exists(chosen / L"Sealmoor.exe"));

    ASSERT_EQ(Msiexec(L"/i " + Quoted(BuildFile(MSI)) + L" /qn"), 0u);
    ExpectMsiInstalled(BuildFile(SEALMOOR_EXE), BuildFile(CLI_EXE), chosen);
    EXPECT_FALSE(fs::exists(MsiFolder())) << "the upgrade went to Program Files";

    ASSERT_EQ(Msiexec(L"/i " + Quoted(BuildFile(NEXT_MSI)) + L" /qn INSTALLDIR=" + Quoted(other)), 0u);
    EXPECT_TRUE(fixtures::ReadBytes(other / L"Sealmoor.exe") == fixtures::ReadBytes(BuildFile(RECORDER_EXE)))
        << "the upgrade given another folder did not install there";
    EXPECT_FALSE(fs::exists(chosen)) << "the upgrade given another folder left the earlier one";
    EXPECT_EQ(MsiEntryKeys().size(), 1u);

    ASSERT_EQ(Msiexec(L"/x " + Quoted(BuildFile(NEXT_MSI)) + L" /qn"), 0u);
    EXPECT_FALSE(fs::exists(other));
    std::error_code ignored;
    fs::remove(chosen.parent_path(), ignored);
    ExpectAsBefore(before);
}

// The MSI's removal takes away the verb that the installed Sealmoor.exe
// wrote at its start, and only that.
TEST_F(Msi, RemovalTakesTheVerbAway) {
    WriteOtherProgramsKeys();
    SetSealmoorWindowsVersion(L"win10");
    const std::wstring pdfProgId = StringValue(HKEY_CLASSES_ROOT, L".pdf", nullptr);
    const Snapshot before = TakeSnapshot();
    ASSERT_EQ(Msiexec(L"/i " + Quoted(BuildFile(MSI)) + L" /qn"), 0u);
    // What an earlier version's elevated start wrote into the machine's classes.
    const std::wstring command = L"\"" + (MsiFolder() / L"Sealmoor.exe").wstring() + L"\" \"%1\"";
    for (const std::wstring& type : VerbFileTypes(pdfProgId)) {
        SetString(HKEY_LOCAL_MACHINE, kClasses + VerbCommandPath(type), nullptr, command);
    }
    {
        ASSERT_TRUE(OpenShortcut(MsiShortcut()));
        SealmoorProcess sealmoor(30000);
        ASSERT_TRUE(sealmoor.Running()) << "Sealmoor did not start";
    }
    // Under Wine the start is elevated: it takes the earlier keys away.
    ExpectVerbForTheUserAlone(pdfProgId, command);
    ASSERT_EQ(Msiexec(L"/x " + Quoted(BuildFile(MSI)) + L" /qn"), 0u);
    ExpectAsBefore(before);
}

// The version, the publisher and the copyright of cmake/versions.env in the
// programs' version resources, the setup's and the setup's file name.
TEST(Version, InTheResourcesAndTheSetupName) {
    EXPECT_EQ(SetupExe().filename().wstring(), L"Sealmoor-" + Wide(SEALMOOR_VERSION_TEXT) + L"-setup.exe");
    const DWORD numbers[] = {SEALMOOR_VERSION_NUMBERS};
    for (const fs::path& file : {BuildFile(SEALMOOR_EXE), BuildFile(CLI_EXE), SetupExe()}) {
        SCOPED_TRACE(Utf8(file.wstring()));
        std::vector<BYTE> info(::GetFileVersionInfoSizeW(file.c_str(), nullptr));
        ASSERT_FALSE(info.empty());
        ASSERT_TRUE(::GetFileVersionInfoW(file.c_str(), 0, static_cast<DWORD>(info.size()), info.data()));
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT size = 0;
        ASSERT_TRUE(::VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &size));
        EXPECT_EQ(fixed->dwFileVersionMS, (numbers[0] << 16) | numbers[1]);
        EXPECT_EQ(fixed->dwFileVersionLS, (numbers[2] << 16) | numbers[3]);
        EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
        EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
        for (const wchar_t* name : {L"FileVersion", L"ProductVersion"}) {
            wchar_t* text = nullptr;
            ASSERT_TRUE(::VerQueryValueW(info.data(), (std::wstring(L"\\StringFileInfo\\040904b0\\") + name).c_str(),
                                         reinterpret_cast<void**>(&text), &size))
                << Utf8(name);
            EXPECT_EQ(std::wstring(text), Wide(SEALMOOR_VERSION_TEXT)) << Utf8(name);
        }
        const std::pair<const wchar_t*, const char*> owners[] = {{L"CompanyName", SEALMOOR_PUBLISHER},
                                                                 {L"LegalCopyright", SEALMOOR_COPYRIGHT}};
        for (const auto& [name, expected] : owners) {
            wchar_t* text = nullptr;
            ASSERT_TRUE(::VerQueryValueW(info.data(), (std::wstring(L"\\StringFileInfo\\040904b0\\") + name).c_str(),
                                         reinterpret_cast<void**>(&text), &size))
                << Utf8(name);
            EXPECT_EQ(std::wstring(text), Wide(expected)) << Utf8(name);
        }
    }
}

// Each program's manifest, as the system reads it from the program: paths
// past MAX_PATH, UTF-8 for the narrow calls, every Windows from Vista on,
// and the version of cmake/versions.env.
TEST(Manifest, LongPathsUtf8AndTheSupportedSystems) {
    for (const fs::path& file : {BuildFile(SEALMOOR_EXE), BuildFile(CLI_EXE)}) {
        SCOPED_TRACE(Utf8(file.wstring()));
        HMODULE program = ::LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(program, nullptr);
        HRSRC found = ::FindResourceW(program, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
        ASSERT_NE(found, nullptr) << "no manifest";
        const char* bytes = static_cast<const char*>(::LockResource(::LoadResource(program, found)));
        const std::string manifest(bytes, ::SizeofResource(program, found));
        ::FreeLibrary(program);
        EXPECT_NE(manifest.find("<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">"
                                "true</longPathAware>"),
                  std::string::npos);
        EXPECT_NE(manifest.find(">UTF-8</activeCodePage>"), std::string::npos);
        EXPECT_NE(manifest.find("version=\"" SEALMOOR_VERSION_TEXT "\""), std::string::npos);
        EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos);
        for (const char* system : {"e2011457-1546-43c5-a5fe-008deee3d3f0", "35138b9a-5d96-4fbd-8e2d-a2440225f93a",
                                   "4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38", "1f676c76-80e1-4239-95bb-83d0f6d0da78",
                                   "8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a"}) {
            EXPECT_NE(manifest.find(std::string("<supportedOS Id=\"{") + system + "}\"/>"), std::string::npos)
                << system;
        }
    }
}

// The portable zip's text names the verb, every type it is written under in
// the user's classes, and the program's own switch that removes it.
TEST(PortableReadme, NamesTheVerbItsFileTypesAndItsRemoval) {
    const std::string text = fixtures::ReadBytes(BuildFile(PORTABLE_README));
    EXPECT_NE(text.find(kShellVerbName), std::string::npos);
    EXPECT_NE(text.find(SEALMOOR_VERSION_TEXT), std::string::npos);
    for (const char* type : kShellVerbFileTypes) EXPECT_NE(text.find(type), std::string::npos) << type;
    EXPECT_NE(text.find("HKEY_CURRENT_USER\\Software\\Classes:"), std::string::npos);
    EXPECT_NE(text.find("  Sealmoor.exe /RemoveShellVerb\r\n"), std::string::npos);
    EXPECT_EQ(text.find("reg delete"), std::string::npos);
}

}  // namespace
