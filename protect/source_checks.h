// What the job looks for in a source before it writes the protected copy:
// signatures that encryption would break, a PDF/A claim that encryption
// makes false, and pages that a damaged file lost while it was read.
#pragma once

#include <cstddef>
#include <string>

class QPDF;

// True when the source carries a signature that a rewritten copy breaks: a
// signature field (or document time stamp) whose value has a /ByteRange, or
// a /Perms entry of the catalog (certification or usage rights). An empty
// signature field is no signature.
bool IsDigitallySigned(QPDF& pdf);

// True when the XMP text identifies the document as PDF/A (a pdfaid:part).
bool XmpClaimsPdfA(const std::string& xmp);

// The XMP text without its PDF/A identification (every property of the
// PDF/A identification schema, as attribute or as element); everything else
// is kept byte for byte.
std::string RemovePdfAIdentification(const std::string& xmp);

// True when the catalog's metadata claims PDF/A.
bool ClaimsPdfA(QPDF& pdf);
// Removes that claim from the catalog's metadata.
void DropPdfAClaim(QPDF& pdf);

// The pages the library could read, and the count the page tree's root
// states (0 when it states none that can be read).
struct PageCounts {
    std::size_t readable = 0;
    std::size_t declared = 0;
};
PageCounts CountPages(QPDF& pdf);

// True when a copy with these pages would silently lose part of the document.
inline bool LosesPages(const PageCounts& pages) {
    return pages.readable == 0 || pages.readable < pages.declared;
}
