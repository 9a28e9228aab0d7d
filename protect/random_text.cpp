#include "protect/random_text.h"

#include <qpdf/QUtil.hh>

std::string RandomText(std::size_t length) {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    constexpr unsigned kAlphabetSize = sizeof kAlphabet - 1;  // 62
    std::string text;
    text.reserve(length);
    while (text.size() < length) {
        unsigned char bytes[64];
        QUtil::initializeWithRandomBytes(bytes, sizeof bytes);
        for (unsigned char b : bytes) {
            // 248 = 4 * 62: dropping larger bytes keeps every letter equally likely.
            if (b < 4 * kAlphabetSize && text.size() < length) text.push_back(kAlphabet[b % kAlphabetSize]);
        }
    }
    return text;
}
