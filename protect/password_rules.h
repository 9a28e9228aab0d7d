// Which passwords every reader can send as the user types them. A reader
// turns the typed text into the bytes the file's encryption compares: for
// AES 256-bit the UTF-8 of the text after SASLprep (RFC 4013) where the
// reader prepares it, the typed UTF-8 where it does not; for RC4 and
// AES 128-bit one byte per character, which some readers take from
// PDFDocEncoding and others from Latin-1. A password is accepted only where
// all of them come to the same bytes:
// - AES 256-bit: every character one that SASLprep keeps as it is in any
//   context (tables made from Python's Unicode 3.2 data), the text as a
//   whole passing SASLprep's bidirectional rule, and at most 127 bytes of
//   UTF-8, all that the key takes (never cut: some readers cut, others
//   refuse, and a cut inside a character matches no typed text).
// - RC4 128-bit and AES 128-bit: U+0020 to U+007E and U+00A1 to U+00FF
//   except U+00AD, whose PDFDocEncoding byte is their Latin-1 byte.
// Portable; no platform or library below it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The most bytes of UTF-8 an AES 256-bit password may have.
constexpr std::size_t kAes256PasswordBytes = 127;

struct PasswordProblem {
    enum Kind {
        None,
        Character,  // `character` cannot be sent alike by every reader
        TooLong,    // AES 256-bit: more than kAes256PasswordBytes bytes
    };
    Kind kind = None;
    // Character: the first such character as UTF-8, as typed; U+FFFD for a
    // byte that starts no UTF-8 character.
    std::string character;

    explicit operator bool() const { return kind != None; }
};

// What keeps `password` (UTF-8) from opening a copy made with
// `encryptionType` (an EncryptionType; other values count as AES 128-bit)
// in every reader; None when nothing does. A character is reported before
// the length.
PasswordProblem CheckPasswordForReaders(std::string_view password, int32_t encryptionType);

// A character of a PasswordProblem as a message shows it: as typed, but a
// control character, which has no picture and would act on a terminal, by
// its code ("U+0009").
std::string ShownPasswordCharacter(const std::string& character);

// The encryptions as the Settings dialog's list names them ("AES 128-bit");
// other values count as AES 128-bit.
const char* EncryptionListName(int32_t encryptionType);
