#include "cli/password_input.h"

#include <windows.h>

#include "text/wide_text_win.h"

bool StdinIsTerminal() {
    DWORD mode;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

bool PromptPassword(const char* prompt, Secret& password) {
    password.Clear();
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD old = 0;
    if (!GetConsoleMode(input, &old)) return false;
    // Echo goes off before the prompt shows: what is typed after it is never seen.
    SetConsoleMode(input, (old | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT) & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
    std::fputs(prompt, stderr);
    std::fflush(stderr);
    // Wide text: the console's code pages cannot hold every character typed.
    WideSecret line;
    wchar_t chunk[256];
    bool ended = false;
    while (!ended) {
        DWORD read = 0;
        if (!ReadConsoleW(input, chunk, 256, &read, nullptr) || read == 0) break;
        for (DWORD i = 0; i < read; ++i) {
            if (chunk[i] == L'\r' || chunk[i] == L'\n') {
                ended = true;
                break;
            }
            line.PushBack(chunk[i]);
        }
        // The rest of the line (its line feed) is still waiting after a carriage return.
        if (ended && read > 0 && chunk[read - 1] == L'\r') {
            wchar_t feed;
            DWORD more = 0;
            ReadConsoleW(input, &feed, 1, &more, nullptr);
        }
    }
    SecureZeroMemory(chunk, sizeof chunk);
    SetConsoleMode(input, old);
    std::fputc('\n', stderr);
    if (!ended && line.empty()) return false;
    return Utf8SecretFromWide(line, password);
}
