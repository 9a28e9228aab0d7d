/*
 * Points the registry's open commands for .pdf files and https addresses at a recorder program,
 * and reads that program's log to tell a test what was opened. The constructor lets earlier
 * recorders end, removes the old log, sets the environment that later starts inherit, and then
 * writes the associations, so it has to run before the test opens anything. The log file links the
 * recorder's processes to the queries, which read it afresh on each call; the waits poll those
 * queries or the process list.
 */
#include "tests/windows/recorded_starts.h"

#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include "tests/windows/dialog_driver.h"
#include "tests/windows/wine_host.h"

namespace {

// A value the shell reads to start the recorder; a test whose recorder
// never starts says why.
void SetClassesDefault(const std::string& key, const std::string& value) {
    HKEY handle = nullptr;
    LONG status = ::RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle,
                                    nullptr);
    if (status != ERROR_SUCCESS) {
        ADD_FAILURE() << "could not make HKCR\\" << key << ": " << driver::SystemError(static_cast<DWORD>(status));
        return;
    }
    // A null value name sets the key's default value, and the size counts the terminating zero, as
    // REG_SZ requires.
    status = ::RegSetValueExA(handle, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                              static_cast<DWORD>(value.size() + 1));
    if (status != ERROR_SUCCESS) {
        ADD_FAILURE() << "could not write HKCR\\" << key << ": " << driver::SystemError(static_cast<DWORD>(status));
    }
    ::RegCloseKey(handle);
}

bool RecorderRunning() {
    HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    // Without a snapshot the answer is "running", so a wait goes on to its timeout instead of
    // taking the starts as ended.
    if (snapshot == INVALID_HANDLE_VALUE) return true;
    PROCESSENTRY32 entry{};
    // Process32First fails unless the structure's size is set beforehand.
    entry.dwSize = sizeof entry;
    bool running = false;
    for (BOOL more = ::Process32First(snapshot, &entry); more && !running; more = ::Process32Next(snapshot, &entry)) {
        running = ::lstrcmpiA(entry.szExeFile, "shell_recorder.exe") == 0;
    }
    ::CloseHandle(snapshot);
    return running;
}

}  // namespace

ShellRecorder::ShellRecorder(unsigned startDelayMs) {
    char folder[MAX_PATH] = "";
    ::GetTempPathA(sizeof folder, folder);
    // GetTempPathA ends the folder with a backslash, so none is added here.
    logPath = std::string(folder) + "sealmoor-opened.log";
    // A start left over from an earlier test would write into this log.
    WaitForStartsToEnd();
    ::DeleteFileA(logPath.c_str());
    ::SetEnvironmentVariableA("SEALMOOR_RECORDER_LOG", logPath.c_str());
    ::SetEnvironmentVariableA("SEALMOOR_RECORDER_DELAY_MS",
                              startDelayMs > 0 ? std::to_string(startDelayMs).c_str() : nullptr);
    // The quotes keep a path with spaces in one argument where the shell puts it for %1.
    const std::string command = "\"" + Program() + "\" \"%1\"";
    SetClassesDefault(".pdf", "SealmoorTest.Pdf");
    SetClassesDefault("SealmoorTest.Pdf\\shell\\open\\command", command);
    // A viewer that is talked to by DDE, as many are: the shell starts it
    // and waits for it to come up before it answers.
    ::RegDeleteTreeA(HKEY_CLASSES_ROOT, "SealmoorTest.Pdf\\shell\\open\\ddeexec");
    // The ddeexec key was deleted above, so without a delay nothing stays of an earlier recorder's
    // DDE setup.
    if (startDelayMs > 0) {
        SetClassesDefault("SealmoorTest.Pdf\\shell\\open\\ddeexec", "[open(\"%1\")]");
        SetClassesDefault("SealmoorTest.Pdf\\shell\\open\\ddeexec\\application", "SealmoorRecorder");
        SetClassesDefault("SealmoorTest.Pdf\\shell\\open\\ddeexec\\topic", "System");
    }
    ::RegDeleteTreeA(HKEY_CLASSES_ROOT, "https");
    SetClassesDefault("https", "URL:HyperText Transfer Protocol with Privacy");
    SetClassesDefault("https\\shell\\open\\command", command);
    // "URL Protocol" marks the key as an address scheme; it is a named value, which
    // SetClassesDefault cannot write.
    HKEY https = nullptr;
    if (::RegOpenKeyExA(HKEY_CLASSES_ROOT, "https", 0, KEY_SET_VALUE, &https) == ERROR_SUCCESS) {
        ::RegSetValueExA(https, "URL Protocol", 0, REG_SZ, reinterpret_cast<const BYTE*>(""), 1);
        ::RegCloseKey(https);
    }
}

ShellRecorder::~ShellRecorder() { ::DeleteFileA(logPath.c_str()); }

std::string ShellRecorder::Log() const {
    std::string text;
    // Full sharing lets a recorder write, or Clear delete, while the log is being read. A log that
    // does not exist yet reads as empty.
    HANDLE file = ::CreateFileA(logPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return text;
    char buffer[4096];
    DWORD read = 0;
    while (::ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) text.append(buffer, read);
    ::CloseHandle(file);
    return text;
}

std::vector<std::string> ShellRecorder::Lines() const {
    std::vector<std::string> lines;
    const std::string log = Log();
    // Takes only lines that have their newline: "a\nbc" gives just "a", so a half-written line is
    // not counted as a start.
    for (std::size_t start = 0, end; (end = log.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(log.substr(start, end - start));
    }
    return lines;
}

bool ShellRecorder::WaitFor(const std::string& part) const {
    return driver::WaitUntil([&] { return Log().find(part) != std::string::npos; }, 15000);
}

bool ShellRecorder::WaitForLines(std::size_t count) const {
    return driver::WaitUntil([&] { return Lines().size() >= count; }, 15000);
}

bool ShellRecorder::WaitForStartsToEnd() const {
    return driver::WaitUntil([] { return !RecorderRunning(); }, 15000);
}

void ShellRecorder::Clear() const { ::DeleteFileA(logPath.c_str()); }

std::string ShellRecorder::Program() const { return WindowsPath(SHELL_RECORDER_EXE); }
