// What the job looks for in a source before it writes the protected copy:
// signatures that encryption would break, a PDF/A claim that encryption
// makes false, and pages that a damaged file lost while it was read.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <qpdf/InputSource.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include "protect/reader_pages.h"

class QPDF;

// True when the library had to rebuild the source's cross-reference table
// while reading it (so far). The library's warnings stay as they were.
bool WasRebuilt(QPDF& pdf);

// The catalog that the file's last trailer, or its last cross-reference
// stream, names as its root, when it is not the root the library uses: a
// rebuilt file's newer revision that the library passed over (readers take
// the last one). A catalog that no trailer names is no revision. Null when
// there is none.
QPDFObjectHandle NewerCatalog(QPDF& pdf, const std::shared_ptr<InputSource>& file);

// The pages (from 1) of a rebuilt source whose page tree another rebuild
// finds elsewhere in the file: one that, looking for objects, passes over
// a stream's data up to the next "endstream" (or its direct /Length where
// "endstream" follows) and takes the last definition of each object it
// meets, while the library takes every definition that begins a line. An
// object of the tree (the catalog, a node, a page) defined differently
// there disputes its pages: all of them for the catalog or a node. Empty
// when both rebuilds hold the same tree, and for a file over 256 MiB, which
// is not read whole for it.
std::vector<std::size_t> PagesRebuiltElsewhere(QPDF& pdf, const std::shared_ptr<InputSource>& file,
                                               const ReaderPages& shown);

// True when an object stream of the file holds a signature's value (a
// dictionary with a /ByteRange and the signature's /Contents). A rebuilt
// table passes over the objects that such streams hold.
bool SignedInObjectStreams(QPDF& pdf);

// True when the source carries a signature that a rewritten copy breaks: a
// signature field (or document time stamp) whose value has a /ByteRange,
// reached from the form's fields or from a widget in the /Annots of a page
// that readers show, or a /Perms entry of the catalog (certification or
// usage rights). An empty signature field is no signature. `newerCatalog`
// (see NewerCatalog) is looked at too.
bool IsDigitallySigned(QPDF& pdf, QPDFObjectHandle newerCatalog = QPDFObjectHandle());
// The same with the pages readers show of the library's root already found
// (`rootPages`), and `otherCatalog` looked at too.
bool IsDigitallySigned(QPDF& pdf, const std::vector<QPDFObjectHandle>& rootPages, QPDFObjectHandle otherCatalog);

// What an XMP packet says of PDF/A, read by an XML parser.
struct XmpPdfA {
    // Well-formed, without a document type, and every property found whole:
    // the properties below can be cut.
    bool readable = false;
    // A pdfaid:part property: the packet claims PDF/A.
    bool claims = false;
    // The bytes [first, second) of every property of the PDF/A
    // identification schema, as attribute (with the blanks before it) or as
    // element, in text order.
    std::vector<std::pair<std::size_t, std::size_t>> properties;
};
XmpPdfA ReadXmpPdfA(const std::string& xmp);

// True when the XMP text identifies the document as PDF/A (a pdfaid:part).
bool XmpClaimsPdfA(const std::string& xmp);

// The XMP text without its PDF/A identification (every property of the
// schema); everything else is kept byte for byte. A packet that is not
// readable is returned as it is.
std::string RemovePdfAIdentification(const std::string& xmp);

// True when the bytes name the PDF/A identification schema's namespace.
bool NamesPdfAIdSchema(const std::string& bytes);

// What became of the catalog's metadata.
enum class PdfAClaim {
    None,        // no claim of PDF/A
    Removed,     // it claimed PDF/A; the claim was cut out, the rest kept
    Unreadable,  // it cannot be decoded or parsed, names the schema, and was left as it was
};
PdfAClaim RemovePdfAClaim(QPDF& pdf);

// The pages readers show and the count the document states: the page
// tree's root's count, or more when a newer catalog (see NewerCatalog)
// reaches pages that the root does not.
struct PageCounts {
    std::size_t readable = 0;
    std::size_t declared = 0;
    // Pages of the newer catalog that the root does not reach.
    std::size_t lostRevision = 0;
    // The root's page tree is present and says, cleanly, that there are none.
    bool emptyTree = false;
    // The pages (from 1) that readers show differently or cannot find.
    std::vector<std::size_t> disputed;
};
PageCounts CountPages(const ReaderPages& shown, QPDFObjectHandle newerCatalog = QPDFObjectHandle());

// True when a copy with these pages would silently lose part of the
// document, or show another one than some reader does.
inline bool LosesPages(const PageCounts& pages) {
    return pages.readable == 0 || pages.readable < pages.declared || pages.lostRevision > 0 || !pages.disputed.empty();
}
