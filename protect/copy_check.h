// The proof of a protected copy before it is placed: the file as written,
// read back and opened the way a reader opens it, with the passwords as the
// user typed them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <qpdf/InputSource.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include "protect/protection_settings.h"
#include "text/secret.h"

class QPDF;

// The bytes a reader makes of a typed (UTF-8) password: the UTF-8 itself
// for AES 256-bit, cut at 127 bytes as the readers cut it; PDFDocEncoding
// for RC4 and AES 128-bit. False when a character has no PDFDocEncoding.
// Kept apart from the writer's encoding on purpose: the proof must not
// repeat the writer's faults.
bool ReaderPasswordBytes(const Secret& utf8Password, bool aes256, Secret& bytes);

// What one page's contents came to: a SHA-256 digest over its content
// streams in order, each taken in one of these forms:
// 'd' decoded;
// 'r' its raw data, where it does not decode (the writer copies such a
//     stream as it was), or, on a page whose contents decode to more than
//     the bound, where it is Flate data (which the writer copies as they are);
// 'u' decoded on such a page, being no Flate data: the writer decodes such
//     a stream itself (its filters expand it little) and compresses it anew;
// 'x' not readable; '!' not the form asked (a copy's only).
struct PageDigest {
    std::string sha256;
    std::uint64_t bytes = 0;  // taken in all, decoded or raw
    std::string forms;        // one per content stream

    bool operator==(const PageDigest& other) const {
        return sha256 == other.sha256 && bytes == other.bytes && forms == other.forms;
    }
};

// Decoded content beyond this on one page is compared as raw data.
constexpr std::uint64_t kDecodedPageBound = std::uint64_t(1) << 30;

// The digest of a source's page. Memory stays bounded whatever the streams
// expand to.
PageDigest DigestPageContents(QPDFObjectHandle page, std::uint64_t decodedBound = kDecodedPageBound);

// The digest of a copy's page, each stream taken in the form `source`'s
// was, and never decoding more than the source's page did.
PageDigest DigestPageContentsLike(QPDFObjectHandle page, const PageDigest& source);

// What the copy's pages are checked against, taken from the source before
// it is let go: the digests of the pages readers show, in their order.
// The library's warnings on the source too: the copy may carry what the
// source holds (a name the library warns about), but nothing else.
struct SourcePages {
    std::size_t count = 0;
    std::vector<PageDigest> pages;
    std::set<std::string> warnings;
};
SourcePages ReadSourcePages(QPDF& source, std::uint64_t decodedBound = kDecodedPageBound);
// The same for the pages readers show, found already.
SourcePages ReadSourcePages(QPDF& source, const std::vector<QPDFObjectHandle>& shown,
                            std::uint64_t decodedBound = kDecodedPageBound);

// Opens `copy` with `userPassword` and, when `settings` hold one, with the
// permission password, and checks what a reader would find: a file read
// without a single warning (no repair, no rebuilt cross-reference table),
// `encryption` and its revision (the job's choice: the settings' type under
// the administrator's minimum), exactly the chosen permissions, owner
// rights only where they belong, the pages readers show and every page's
// contents as the source's decode (or fail to). Empty when all holds;
// otherwise what differs, in a few words.
// A large copy is read on several threads, each from an opening of its own.
using CopyOpener = std::function<std::shared_ptr<InputSource>()>;
std::string CheckProtectedCopy(const CopyOpener& open, const SourcePages& source, const ProtectionSettings& settings,
                               EncryptionType encryption, const Secret& userPassword);
// The same on one thread, for a copy opened once.
std::string CheckProtectedCopy(const std::shared_ptr<InputSource>& copy, const SourcePages& source,
                               const ProtectionSettings& settings, EncryptionType encryption,
                               const Secret& userPassword);
