// What Sealmoor.exe's memory holds of the user password once a job is done:
// read from the Linux side, every readable byte of the Wine process, by
// memory_scan.py, which password_memory.sh runs beside this program.
#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "res/resource.h"
#include "tests/support/pdf_fixtures.h"
#include "tests/windows/dialog_driver.h"
#include "tests/windows/recorded_starts.h"
#include "tests/windows/sealmoor_process.h"
#include "tests/windows/wine_host.h"

namespace {

// Eight characters, two of them outside ASCII, so that each form differs:
// UTF-8, the PDFDocEncoding the older encryptions store (Latin-1 for these
// letters) and the field's UTF-16.
const wchar_t kPassword[] = L"M\u00E9mo-\u00FC7q";
const char kUtf8[] =
    "M\xC3\xA9mo-\xC3\xBC"
    "7q";
const char kLatin1[] =
    "M\xE9mo-\xFC"
    "7q";

std::string Hex(const void* data, std::size_t size) {
    std::string hex;
    char two[3];
    for (std::size_t i = 0; i < size; ++i) {
        std::snprintf(two, sizeof two, "%02x", static_cast<const unsigned char*>(data)[i]);
        hex += two;
    }
    return hex;
}

// The scanner's counts of each form in Sealmoor.exe's memory now; empty,
// with the scanner's words in `error`, when it could not scan.
std::map<std::string, int> ScanSealmoor(const std::string& folder, int round, std::string& error) {
    char prefix[4096] = "";
    ::GetEnvironmentVariableA("WINEPREFIX", prefix, sizeof prefix);
    const std::string base = folder + "\\scan-" + std::to_string(round);
    {
        std::ofstream request(base + ".part");
        request << "prefix " << prefix << "\n"
                << "program Sealmoor.exe\n"
                << "pattern utf8 " << Hex(kUtf8, sizeof kUtf8 - 1) << "\n"
                << "pattern latin1 " << Hex(kLatin1, sizeof kLatin1 - 1) << "\n"
                << "pattern utf16 " << Hex(kPassword, (sizeof kPassword / sizeof kPassword[0] - 1) * 2) << "\n";
    }
    ::MoveFileA((base + ".part").c_str(), (base + ".request").c_str());
    const std::string result = base + ".result";
    std::map<std::string, int> counts;
    if (!driver::WaitUntil([&] { return ::GetFileAttributesA(result.c_str()) != INVALID_FILE_ATTRIBUTES; }, 60000)) {
        error = "the scanner did not answer";
        return counts;
    }
    std::ifstream answer(result);
    std::string label;
    int count = 0;
    std::string line;
    while (std::getline(answer, line)) {
        std::istringstream words(line);
        words >> label;
        if (label == "error") {
            error = line;
            counts.clear();
            return counts;
        }
        if (words >> count) counts[label] = count;
    }
    return counts;
}

// The length of another process's field, asked of the field itself.
LRESULT TextLength(HWND field) { return ::SendMessageW(field, WM_GETTEXTLENGTH, 0, 0); }

// The ids of the threads that `processId` runs now.
std::set<DWORD> ThreadsOf(DWORD processId) {
    std::set<DWORD> threads;
    HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return threads;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Thread32First(snapshot, &entry); more; more = ::Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID == processId) threads.insert(entry.th32ThreadID);
    }
    ::CloseHandle(snapshot);
    return threads;
}

// After a job, the dialog's process holds no UTF-8 and no encoded copy of
// the user password, and no more UTF-16 copies than the field held before
// Protect was pressed.
TEST(PasswordMemory, NoCopyOfTheUserPasswordOutlivesTheJob) {
    const char* scanFolder = std::getenv("SEALMOOR_MEMORY_SCAN_FOLDER");
    if (scanFolder == nullptr || !UnderWine()) GTEST_SKIP() << "needs password_memory.sh under Wine";
    const std::string folder = WindowsPath(scanFolder);

    fixtures::TempFolder files;
    const std::string source = (files.path() / "letter.pdf").u8string();
    fixtures::WritePlainPdf(source);
    ShellRecorder recorder;

    SealmoorProcess sealmoor(WindowsPath(SEALMOOR_EXE), "\"" + WindowsPath(SEALMOOR_EXE) + "\" \"" + source + "\"");
    ASSERT_NE(sealmoor.window, nullptr) << "no main dialog";
    HWND field = ::GetDlgItem(sealmoor.window, IDC_PASSWORD_EDIT);
    // The command line filled both paths; the length alone is asked of the
    // field, so that no copy of its text is made for the test.
    ASSERT_TRUE(driver::WaitUntil([&] { return TextLength(::GetDlgItem(sealmoor.window, IDC_TARGET_EDIT)) > 0; }));
    driver::TypeWide(field, kPassword);
    ASSERT_TRUE(driver::WaitUntil([&] { return TextLength(field) == 8; })) << "the password was not typed";

    std::string error;
    const std::map<std::string, int> before = ScanSealmoor(folder, 1, error);
    ASSERT_FALSE(before.empty()) << error;
    ASSERT_GE(before.at("utf16"), 1) << "the scan does not see the field's own text";

    DWORD processId = 0;
    ::GetWindowThreadProcessId(sealmoor.window, &processId);
    const std::set<DWORD> threadsBefore = ThreadsOf(processId);
    ::PostMessageW(sealmoor.window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(sealmoor.window, IDOK)));
    driver::MessageBoxSeen box = driver::WaitForMessageBox(sealmoor.window, 60000);
    ASSERT_TRUE(box.shown) << "no outcome box";
    EXPECT_NE(box.text.find("Congratulations"), std::string::npos) << box.text;
    bool offersUpgrade = false;
    for (int button : box.buttons) offersUpgrade = offersUpgrade || button == IDNO;
    ASSERT_TRUE(driver::CloseMessageBox(box, offersUpgrade ? IDNO : IDOK));
    // The job's end: the target opened, and the worker's thread gone.
    ASSERT_TRUE(recorder.WaitFor("letter_protected.pdf")) << recorder.Log();
    ASSERT_TRUE(driver::WaitUntil([&] {
        for (DWORD thread : ThreadsOf(processId)) {
            if (threadsBefore.count(thread) == 0) return false;
        }
        return true;
    })) << "the worker did not end";

    const std::map<std::string, int> after = ScanSealmoor(folder, 2, error);
    ASSERT_FALSE(after.empty()) << error;
    EXPECT_EQ(after.at("utf8"), 0) << "UTF-8 copies of the user password";
    EXPECT_EQ(after.at("latin1"), 0) << "encoded copies of the user password";
    EXPECT_LE(after.at("utf16"), before.at("utf16")) << "UTF-16 copies beyond the field's";
    std::printf("before Protect: utf8 %d latin1 %d utf16 %d; after the job: utf8 %d latin1 %d utf16 %d\n",
                before.at("utf8"), before.at("latin1"), before.at("utf16"), after.at("utf8"), after.at("latin1"),
                after.at("utf16"));
    sealmoor.Close();
}

}  // namespace
