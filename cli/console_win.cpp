#include "cli/console.h"

#include <cerrno>
#include <cstring>

#include <windows.h>

#include "protect/platform_files.h"
#include "protect/system_path.h"
#include "text/wide_text_win.h"

namespace {

HANDLE HandleOf(std::FILE* stream) { return GetStdHandle(stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE); }

}  // namespace

// The C runtime splits the wide command line for wmain: no shell32, which
// would bring the window and font libraries into every run's start.
std::vector<std::string> ProgramArguments(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(Utf8FromWide(argv[i]));
    return args;
}

std::FILE* OpenForReading(const std::string& path, std::string& error) {
    std::FILE* file = _wfopen(WideFromUtf8(SystemPath(path)).c_str(), L"rb");
    if (file == nullptr) error = std::strerror(errno);
    return file;
}

void WriteText(std::FILE* stream, const std::string& text) {
    if (IsTerminal(stream)) {
        std::fflush(stream);
        std::wstring wide = WideFromUtf8(text);
        DWORD written = 0;
        WriteConsoleW(HandleOf(stream), wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    } else {
        std::fwrite(text.data(), 1, text.size(), stream);
    }
}

bool IsTerminal(std::FILE* stream) {
    DWORD mode;
    return GetConsoleMode(HandleOf(stream), &mode) != 0;
}

namespace {

std::atomic<bool>* stopFlag = nullptr;
std::atomic<int> interrupts{0};

// Runs on a thread of its own for Ctrl+C, Ctrl+Break and the console's
// closing, the user's logging off and the system's shutting down.
BOOL WINAPI OnConsoleControl(DWORD event) {
    const bool interrupt = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
    if (interrupt && stopFlag != nullptr && interrupts.fetch_add(1) == 0) {
        stopFlag->store(true);
        return TRUE;
    }
    RemoveUnfinishedTempFiles();
    // With the status the system's own handling gives (which, under Wine, is 0).
    ExitProcess(STATUS_CONTROL_C_EXIT);
}

}  // namespace

void StopOnInterrupt(std::atomic<bool>& stop) {
    stopFlag = &stop;
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

void RemoveTempFilesOnInterrupt() { SetConsoleCtrlHandler(OnConsoleControl, TRUE); }
