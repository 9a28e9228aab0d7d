#include "cli/password_input.h"

#include <termios.h>
#include <unistd.h>

bool StdinIsTerminal() { return isatty(STDIN_FILENO) != 0; }

bool PromptPassword(const char* prompt, Secret& password) {
    termios old{};
    bool restore = tcgetattr(STDIN_FILENO, &old) == 0;
    if (restore) {
        // Echo goes off before the prompt shows: what is typed after it is never seen.
        termios quiet = old;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::fputs(prompt, stderr);
    std::fflush(stderr);
    std::string error;
    // The terminal's text is taken as UTF-8, the encoding of every current system.
    ReadStandardInputUnbuffered();
    bool ok = ReadPasswordStream(stdin, password, error) && !(std::feof(stdin) && password.empty());
    if (restore) tcsetattr(STDIN_FILENO, TCSANOW, &old);
    std::fputc('\n', stderr);
    return ok;
}
