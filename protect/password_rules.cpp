#include "protect/password_rules.h"

#include <cstdio>

#include <algorithm>
#include <vector>

#include "protect/password_tables.h"
#include "protect/protection_settings.h"

namespace {

const char kReplacementCharacter[] = "\xEF\xBF\xBD";  // U+FFFD

bool InTable(const CodeRange* table, std::size_t count, char32_t c) {
    const CodeRange* end = table + count;
    const CodeRange* at = std::upper_bound(table, end, c,
                                           [](char32_t value, const CodeRange& range) { return value < range.first; });
    return at != table && c <= (at - 1)->last;
}

// One character of the text: its code and where its bytes are.
struct Decoded {
    char32_t code;
    std::size_t at, size;
    bool valid;
};

// The next character of `text` at `at`, strictly: an overlong form, a
// surrogate, a code above U+10FFFF or a cut sequence is one invalid
// character of one byte.
Decoded DecodeAt(std::string_view text, std::size_t at) {
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    Decoded invalid{0xFFFD, at, 1, false};
    if (lead < 0x80) return Decoded{lead, at, 1, true};
    std::size_t size;
    char32_t code, smallest;
    if ((lead & 0xE0) == 0xC0) {
        size = 2, code = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        size = 3, code = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        size = 4, code = lead & 0x07, smallest = 0x10000;
    } else {
        return invalid;
    }
    if (at + size > text.size()) return invalid;
    for (std::size_t i = 1; i < size; ++i) {
        const unsigned char next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) return invalid;
        code = (code << 6) | (next & 0x3F);
    }
    if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return invalid;
    return Decoded{code, at, size, true};
}

// RC4 and AES 128-bit: the characters whose PDFDocEncoding byte is their
// Latin-1 byte. The others of PDFDocEncoding (’ € ﬁ …) have another byte
// in each, and control characters none that every reader sends.
bool SameInPdfDocAndLatin1(char32_t c) { return (c >= 0x20 && c <= 0x7E) || (c >= 0xA1 && c <= 0xFF && c != 0xAD); }

bool SaslPrepKeeps(char32_t c) { return InTable(kSaslPrepStable, kSaslPrepStableCount, c); }

PasswordProblem CharacterProblem(std::string_view text, const Decoded& c) {
    PasswordProblem problem;
    problem.kind = PasswordProblem::Character;
    problem.character = c.valid ? std::string(text.substr(c.at, c.size)) : std::string(kReplacementCharacter);
    return problem;
}

// SASLprep's bidirectional rule on a text of stable characters: a text
// with a right-to-left character has no left-to-right one, and starts and
// ends with a right-to-left one. The earliest character that breaks it, or
// nullptr.
const Decoded* BreaksBidiRule(const std::vector<Decoded>& characters) {
    auto rightToLeft = [](const Decoded& c) { return InTable(kRandALCat, kRandALCatCount, c.code); };
    if (characters.empty() || std::none_of(characters.begin(), characters.end(), rightToLeft)) return nullptr;
    if (!rightToLeft(characters.front())) return &characters.front();
    for (const Decoded& c : characters) {
        if (InTable(kLCat, kLCatCount, c.code)) return &c;
    }
    if (!rightToLeft(characters.back())) return &characters.back();
    return nullptr;
}

}  // namespace

PasswordProblem CheckPasswordForReaders(std::string_view password, int32_t encryptionType) {
    const bool aes256 = encryptionType == Aes_256;
    std::vector<Decoded> characters;
    for (std::size_t at = 0; at < password.size();) {
        const Decoded c = DecodeAt(password, at);
        if (!c.valid || !(aes256 ? SaslPrepKeeps(c.code) : SameInPdfDocAndLatin1(c.code))) {
            return CharacterProblem(password, c);
        }
        characters.push_back(c);
        at += c.size;
    }
    if (!aes256) return PasswordProblem();
    if (const Decoded* breaking = BreaksBidiRule(characters)) return CharacterProblem(password, *breaking);
    if (password.size() > kAes256PasswordBytes) {
        PasswordProblem problem;
        problem.kind = PasswordProblem::TooLong;
        return problem;
    }
    return PasswordProblem();
}

std::string ShownPasswordCharacter(const std::string& character) {
    const unsigned char first = character.empty() ? 0 : static_cast<unsigned char>(character[0]);
    unsigned code = first;
    if (first == 0xC2 && character.size() == 2) code = static_cast<unsigned char>(character[1]);
    if (code < 0x20 || (code >= 0x7F && code <= 0x9F)) {
        char text[16];
        std::snprintf(text, sizeof text, "U+%04X", code);
        return text;
    }
    return character;
}

const char* EncryptionListName(int32_t encryptionType) {
    switch (encryptionType) {
        case Rc4_128:
            return "RC4 128-bit";
        case Aes_256:
            return "AES 256-bit";
        default:
            return "AES 128-bit";
    }
}
