#include "cli/password_input.h"

#include <windows.h>

bool StdinIsTerminal() {
    DWORD mode;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

bool PromptPassword(const char* prompt, std::string& password) {
    std::fputs(prompt, stderr);
    std::fflush(stderr);
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD old = 0;
    bool restore = GetConsoleMode(input, &old) != 0;
    if (restore) SetConsoleMode(input, old & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
    bool ok = ReadPasswordLine(stdin, password);
    if (restore) SetConsoleMode(input, old);
    std::fputc('\n', stderr);
    return ok;
}
