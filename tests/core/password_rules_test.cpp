// The password rules on a table of kinds of passwords, each under the older
// encryptions and under AES 256-bit. tests/password_rules_test.py holds the
// rules against Python's own SASLprep over every character and many texts.
#include "protect/password_rules.h"

#include <string>

#include <gtest/gtest.h>

#include "protect/protection_settings.h"

namespace {

const char kTooLong[] = "(too long)";
const char kAccepted[] = "(accepted)";

std::string Verdict(const PasswordProblem& problem) {
    switch (problem.kind) {
        case PasswordProblem::None:
            return kAccepted;
        case PasswordProblem::TooLong:
            return kTooLong;
        case PasswordProblem::Character:
            return problem.character;
    }
    return "?";
}

TEST(PasswordRules, KindsOfPasswordsUnderEachEncryption) {
    struct Case {
        const char* kind;
        std::string password;
        const char* older;  // RC4 128-bit and AES 128-bit
        const char* aes256;
    };
    const Case cases[] = {
        {"ASCII with a space", "open sesame 42!", kAccepted, kAccepted},
        {"Latin-1", "P\xC3\xA4ssw\xC3\xB6rd\xC2\xBF", kAccepted, kAccepted},
        // NFKC makes "a" of the ordinal indicator: a Latin-1 letter AES 256-bit cannot keep.
        {"Latin-1 ordinal", "1\xC2\xAA", kAccepted, "\xC2\xAA"},
        {"soft hyphen",
         "ab\xC2\xAD"
         "cd",
         "\xC2\xAD", "\xC2\xAD"},
        {"Greek", "\xCE\xB1\xCE\xB2\xCE\xB3", "\xCE\xB1", kAccepted},
        {"Japanese", "\xE3\x83\x91\xE3\x82\xB9\xE3\x83\xAF\xE3\x83\xBC\xE3\x83\x89", "\xE3\x83\x91", kAccepted},
        {"full-width", "\xEF\xBC\xA1\xEF\xBC\xA2\xEF\xBC\xA3\xEF\xBC\x91", "\xEF\xBC\xA1", "\xEF\xBC\xA1"},
        {"half-width katakana", "x\xEF\xBD\xB1", "\xEF\xBD\xB1", "\xEF\xBD\xB1"},
        // Not assigned in Unicode 3.2, which SASLprep fixes.
        {"emoji", "key\xF0\x9F\x94\x92", "\xF0\x9F\x94\x92", "\xF0\x9F\x94\x92"},
        // Byte A0 is the euro sign in PDFDocEncoding.
        {"no-break space", "two\xC2\xA0words", "\xC2\xA0", "\xC2\xA0"},
        {"ideographic space", "two\xE3\x80\x80words", "\xE3\x80\x80", "\xE3\x80\x80"},
        {"ligature", "\xEF\xAC\x81ne", "\xEF\xAC\x81", "\xEF\xAC\x81"},
        {"decomposed", "cafe\xCC\x81", "\xCC\x81", "\xCC\x81"},
        {"precomposed", "caf\xC3\xA9", kAccepted, kAccepted},
        {"smart punctuation",
         "it\xE2\x80\x99s\xE2\x82\xAC"
         "5",
         "\xE2\x80\x99", kAccepted},
        {"dashes",
         "a\xE2\x80\x93"
         "b\xE2\x80\x94",
         "\xE2\x80\x93", kAccepted},
        // NFKC makes three dots of it.
        {"ellipsis", "wait\xE2\x80\xA6", "\xE2\x80\xA6", "\xE2\x80\xA6"},
        {"zero-width space",
         "a\xE2\x80\x8B"
         "b",
         "\xE2\x80\x8B", "\xE2\x80\x8B"},
        {"tab", "a\tb", "\t", "\t"},
        {"escape", "a\x1b[2J", "\x1b", "\x1b"},
        {"C1 control", "a\xC2\x85", "\xC2\x85", "\xC2\x85"},
        {"private use", "a\xEE\x80\x80", "\xEE\x80\x80", "\xEE\x80\x80"},
        {"Hebrew", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", "\xD7\xA9", kAccepted},
        {"Hebrew with a digit inside",
         "\xD7\xA9\xD7\x9C"
         "1\xD7\x95\xD7\x9D",
         "\xD7\xA9", kAccepted},
        {"Hebrew starting with a digit", "1\xD7\xA9\xD7\x9C", "\xD7\xA9", "1"},
        {"Hebrew ending with a digit",
         "\xD7\xA9\xD7\x9C"
         "1",
         "\xD7\xA9", "1"},
        {"Hebrew with a Latin letter",
         "\xD7\xA9"
         "a\xD7\x9C",
         "\xD7\xA9", "a"},
        {"Hangul syllable", "\xEA\xB0\x80", "\xEA\xB0\x80", kAccepted},
        {"Hangul jamo that compose", "\xE1\x84\x80\xE1\x85\xA1", "\xE1\x84\x80", "\xE1\x85\xA1"},
        {"not UTF-8",
         "a\xFF"
         "b",
         "\xEF\xBF\xBD", "\xEF\xBF\xBD"},
        {"cut character", "a\xC3", "\xEF\xBF\xBD", "\xEF\xBF\xBD"},
        {"overlong slash", "a\xC0\xAF", "\xEF\xBF\xBD", "\xEF\xBF\xBD"},
        {"surrogate", "a\xED\xA0\x80", "\xEF\xBF\xBD", "\xEF\xBF\xBD"},
        // The key takes 127 bytes of UTF-8: never cut.
        {"127 bytes", std::string(127, 'k'), kAccepted, kAccepted},
        {"128 bytes", std::string(128, 'k'), kAccepted, kTooLong},
        {"127 bytes ending in a letter of two", std::string(125, 'k') + "\xC3\xA9", kAccepted, kAccepted},
        {"128 bytes ending in a letter of two", std::string(126, 'k') + "\xC3\xA9", kAccepted, kTooLong},
        {"128 bytes of Greek",
         [] {
             std::string greek;
             for (int i = 0; i < 64; ++i) greek += "\xCE\xB1";
             return greek;
         }(),
         "\xCE\xB1", kTooLong},
        // A character is named before the length.
        {"too long with a ligature", std::string(130, 'k') + "\xEF\xAC\x81", "\xEF\xAC\x81", "\xEF\xAC\x81"},
        {"empty", "", kAccepted, kAccepted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(Verdict(CheckPasswordForReaders(c.password, Rc4_128)), c.older);
        EXPECT_EQ(Verdict(CheckPasswordForReaders(c.password, Aes_128)), c.older);
        EXPECT_EQ(Verdict(CheckPasswordForReaders(c.password, Aes_256)), c.aes256);
        // Any other stored value is AES 128-bit.
        EXPECT_EQ(Verdict(CheckPasswordForReaders(c.password, -1)), c.older);
    }
}

}  // namespace
