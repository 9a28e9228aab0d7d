// Stands in for a viewer or browser in the tests: appends its command line,
// one line per start, to the file named by SEALMOOR_RECORDER_LOG. With
// SEALMOOR_RECORDER_DELAY_MS it takes that long to come up, as a slow viewer
// does; a shell that starts it to talk to it by DDE waits for it meanwhile.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    char log[MAX_PATH];
    if (GetEnvironmentVariableA("SEALMOOR_RECORDER_LOG", log, sizeof log) == 0) return 1;
    char delay[16] = "";
    if (GetEnvironmentVariableA("SEALMOOR_RECORDER_DELAY_MS", delay, sizeof delay) != 0) {
        // A program with a message queue that is busy coming up: the shell
        // waits for it to become idle.
        IsGUIThread(TRUE);
        Sleep(atoi(delay));
    }
    // Several starts may race for the file: retry while another holds it.
    for (int attempt = 0; attempt < 100; ++attempt) {
        HANDLE file = CreateFileA(log, FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            const char* line = GetCommandLineA();
            DWORD written;
            WriteFile(file, line, lstrlenA(line), &written, nullptr);
            WriteFile(file, "\n", 1, &written, nullptr);
            CloseHandle(file);
            return 0;
        }
        Sleep(20);
    }
    return 2;
}
