// The password rules for tests/password_rules_test.py: each line of the
// input is an encryption type and a password as hexadecimal UTF-8 bytes
// ("2 c3a9"); each line of the output the verdict: "ok", "long", or "char"
// and the refused character's bytes in hexadecimal.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "protect/password_rules.h"

namespace {

std::string FromHex(const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes += static_cast<char>(std::strtoul(hex.substr(i, 2).c_str(), nullptr, 16));
    }
    return bytes;
}

std::string ToHex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char b : bytes) {
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

}  // namespace

int main() {
    std::ios::sync_with_stdio(false);
    std::string line;
    while (std::getline(std::cin, line)) {
        const std::size_t blank = line.find(' ');
        const int encryption = std::atoi(line.substr(0, blank).c_str());
        const std::string password = blank == std::string::npos ? std::string() : FromHex(line.substr(blank + 1));
        const PasswordProblem problem = CheckPasswordForReaders(password, encryption);
        switch (problem.kind) {
            case PasswordProblem::None:
                std::cout << "ok\n";
                break;
            case PasswordProblem::TooLong:
                std::cout << "long\n";
                break;
            case PasswordProblem::Character:
                std::cout << "char " << ToHex(problem.character) << '\n';
                break;
        }
    }
    return 0;
}
