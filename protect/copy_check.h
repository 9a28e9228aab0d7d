// The proof of a protected copy before it is placed: the file as written,
// read back and opened the way a reader opens it, with the passwords as the
// user typed them.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include <qpdf/InputSource.hh>

#include "protect/protection_settings.h"
#include "text/secret.h"

class QPDF;

// The bytes a reader makes of a typed (UTF-8) password: the UTF-8 itself
// for AES 256-bit, cut at 127 bytes as the readers cut it; PDFDocEncoding
// for RC4 and AES 128-bit. False when a character has no PDFDocEncoding.
// Kept apart from the writer's encoding on purpose: the proof must not
// repeat the writer's faults.
bool ReaderPasswordBytes(const Secret& utf8Password, bool aes256, Secret& bytes);

// What the copy's pages are checked against, taken from the source before
// it is let go: its page count and the decoded contents of its first and
// last pages (empty, with `decodes` false, where they do not decode).
struct SourcePages {
    std::size_t count = 0;
    std::string first, last;
    bool firstDecodes = false, lastDecodes = false;
};
SourcePages ReadSourcePages(QPDF& source);

// Opens `copy` with `userPassword` and, when `settings` hold one, with the
// permission password, and checks what a reader would find: `encryption`
// and its revision (the job's choice: the settings' type under the
// administrator's minimum), exactly the chosen permissions, owner rights
// only where they belong, the source's page count, and the first and last
// pages' contents decoding to the source's. Empty when all holds;
// otherwise what differs, in a few words.
std::string CheckProtectedCopy(const std::shared_ptr<InputSource>& copy, const SourcePages& source,
                               const ProtectionSettings& settings, EncryptionType encryption,
                               const Secret& userPassword);
