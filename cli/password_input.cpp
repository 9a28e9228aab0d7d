#include "cli/password_input.h"

bool ReadPasswordLine(std::FILE* stream, std::string& password) {
    password.clear();
    int c;
    bool any = false;
    while ((c = std::fgetc(stream)) != EOF) {
        any = true;
        if (c == '\n') break;
        password.push_back(static_cast<char>(c));
    }
    if (!password.empty() && password.back() == '\r') password.pop_back();
    return any;
}
