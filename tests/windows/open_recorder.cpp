// Stands in for the browser in the tests: registered as the program that
// opens web addresses, it appends the address it was given to a log file.
//   open_recorder.exe LOGFILE ADDRESS
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    if (__argc < 3) return 2;
    std::FILE* log = std::fopen(__argv[1], "a");
    if (log == nullptr) return 1;
    std::fprintf(log, "%s\n", __argv[2]);
    std::fclose(log);
    return 0;
}
