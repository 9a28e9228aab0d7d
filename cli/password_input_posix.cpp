#include "cli/password_input.h"

#include <termios.h>
#include <unistd.h>

bool StdinIsTerminal() { return isatty(STDIN_FILENO) != 0; }

bool PromptPassword(const char* prompt, std::string& password) {
    std::fputs(prompt, stderr);
    std::fflush(stderr);
    termios old{};
    bool restore = tcgetattr(STDIN_FILENO, &old) == 0;
    if (restore) {
        termios quiet = old;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    bool ok = ReadPasswordLine(stdin, password);
    if (restore) tcsetattr(STDIN_FILENO, TCSAFLUSH, &old);
    std::fputc('\n', stderr);
    return ok;
}
