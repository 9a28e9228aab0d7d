/*
 * Draws letters and digits from qpdf's random bytes, builds temporary names from them, and
 * recognises such names by their shape alone. Maker and checker share the prefix, suffix and
 * length constants, so changing one changes both.
 */
#include "protect/random_text.h"

#include <qpdf/QUtil.hh>

std::string RandomText(std::size_t length) {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    constexpr unsigned kAlphabetSize = sizeof kAlphabet - 1;  // 62
    std::string text;
    text.reserve(length);
    // Bytes may be dropped below, so one block of 64 can fall short and another is drawn; length 0
    // draws none.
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

namespace {

constexpr char kTempPrefix[] = "~sealmoor-";
constexpr char kTempSuffix[] = ".tmp";
constexpr std::size_t kTempRandomLength = 12;

}  // namespace

std::string NewTempName() { return kTempPrefix + RandomText(kTempRandomLength) + kTempSuffix; }

bool IsTempName(const std::string& name) {
    const std::size_t prefix = sizeof kTempPrefix - 1, suffix = sizeof kTempSuffix - 1;
    // The size, 10 + 12 + 4 = 26, is tested first, which keeps `name.size() - suffix` from
    // wrapping.
    if (name.size() != prefix + kTempRandomLength + suffix || name.compare(0, prefix, kTempPrefix) != 0 ||
        name.compare(name.size() - suffix, suffix, kTempSuffix) != 0) {
        return false;
    }
    for (std::size_t i = prefix; i < prefix + kTempRandomLength; ++i) {
        const char c = name[i];
        // These ranges must match kAlphabet in RandomText, or names made here would be rejected.
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}
