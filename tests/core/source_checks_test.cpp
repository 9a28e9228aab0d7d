/*
 * Pins down what is read out of a source PDF before a protected copy is made: whether it carries a
 * signature, whether its XMP metadata claims PDF/A and how that claim is cut out, and which pages
 * a reader would show. The first tests call the check functions directly on small catalogs,
 * packets and page trees. The helpers after them write whole PDF files as text with objects
 * numbered by hand, so odd or damaged structures reach the parser as they stand. The last test
 * sends such files through the protection job, then opens the copy with its password and compares
 * pages, report and metadata with a table. RemovePdfAIdentification, tested early on, supplies the
 * metadata expected there after a cut.
 */
#include "protect/source_checks.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <qpdf/Buffer.hh>
#include <qpdf/Pl_Flate.hh>
#include <qpdf/Pl_String.hh>
#include <qpdf/QPDF.hh>

#include "protect/dialog_message.h"
#include "protect/protect_job.h"
#include "tests/support/pdf_fixtures.h"

namespace fs = std::filesystem;
using fixtures::HandMadePdf;

namespace {

// A one-page document whose catalog gets the keys of `catalogKeys`.
void MakeDocument(QPDF& pdf, const std::string& catalogKeys) {
    pdf.emptyPDF();
    // The keys are parsed as one dictionary and then copied one by one, so the catalog keeps the
    // entries that emptyPDF gave it. An empty string parses to an empty dictionary and the loop
    // does nothing.
    QPDFObjectHandle extra = QPDFObjectHandle::parse("<< " + catalogKeys + " >>");
    for (const std::string& key : extra.getKeys()) pdf.getRoot().replaceKey(key, extra.getKey(key));
}

// Two things must come together for a form field to count: the type /Sig, its own or inherited,
// and a value with a /ByteRange. Entries under /Perms count without any field, and /UR3 does so
// even without a byte range.
TEST(IsDigitallySigned, FormsAndPermissions) {
    struct Case {
        const char* catalogKeys;
        bool signedSource;
    };
    const Case cases[] = {
        {"", false},
        {"/AcroForm << /Fields [] >>", false},
        // An empty signature field waits for a signature: nothing to break yet.
        {"/AcroForm << /Fields [ << /FT /Sig /T (Sign here) >> ] >>", false},
        {"/AcroForm << /Fields [ << /FT /Sig /V << /Type /Sig /Filter /Adobe.PPKLite "
         "/ByteRange [0 10 20 30] /Contents <00> >> >> ] >>",
         true},
        // A document time stamp is a signature field too.
        {"/AcroForm << /Fields [ << /FT /Sig /V << /Type /DocTimeStamp /ByteRange [0 1 2 3] >> >> ] >>", true},
        // The type inherited from the parent, the value on the kid.
        {"/AcroForm << /Fields [ << /FT /Sig /T (p) /Kids [ << /T (k) /V << /ByteRange [0 1 2 3] >> >> ] >> ] >>",
         true},
        // A value without a byte range covers nothing.
        {"/AcroForm << /Fields [ << /FT /Sig /V << /Type /Sig >> >> ] >>", false},
        {"/AcroForm << /Fields [ << /FT /Tx /V (text) >> << /FT /Btn /V /Off >> ] >>", false},
        // A byte range on a field of another type is no signature.
        {"/AcroForm << /Fields [ << /FT /Tx /V << /ByteRange [0 1 2 3] >> >> ] >>", false},
        // Certification and usage rights sign the document without a field.
        {"/Perms << /DocMDP << /Type /Sig /ByteRange [0 1 2 3] >> >>", true},
        {"/Perms << /UR3 << /Type /Sig >> >>", true},
        {"/Perms << >>", false},
        // Malformed forms are not signatures and do not throw.
        {"/AcroForm << /Fields 5 >>", false},
        {"/AcroForm [ 1 2 ]", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.catalogKeys);
        QPDF pdf;
        MakeDocument(pdf, c.catalogKeys);
        EXPECT_EQ(IsDigitallySigned(pdf), c.signedSource);
        // qpdf answers access to an object of the wrong type with a warning on the document or an
        // exception. Zero warnings therefore show that types are tested before values are read,
        // also for rows such as /Fields 5.
        EXPECT_EQ(pdf.numWarnings(), 0u);
    }
}

// Parent and kid name each other in /Kids, so a walk that did not remember where it had been would
// never return.
TEST(IsDigitallySigned, FieldsThatLoopEnd) {
    QPDF pdf;
    MakeDocument(pdf, "");
    // Both fields have to be indirect objects: the loop consists of references, and a key replaced
    // through a handle later on is seen by everything that refers to the object.
    QPDFObjectHandle parent = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /FT /Sig /T (p) >>"));
    QPDFObjectHandle kid = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /T (k) >>"));
    kid.replaceKey("/Kids", QPDFObjectHandle::newArray({parent}));
    parent.replaceKey("/Kids", QPDFObjectHandle::newArray({kid}));
    QPDFObjectHandle form = QPDFObjectHandle::newDictionary();
    form.replaceKey("/Fields", QPDFObjectHandle::newArray({parent}));
    pdf.getRoot().replaceKey("/AcroForm", form);
    // Neither field has a /V yet, so the answer is false; that an answer comes at all shows that
    // the walk ended.
    EXPECT_FALSE(IsDigitallySigned(pdf));

    // The kid has no /FT of its own and takes /Sig from the parent. The answer turns to true, so
    // stopping at the loop must not keep the walk from visiting the kid once.
    kid.replaceKey("/V", QPDFObjectHandle::parse("<< /ByteRange [0 1 2 3] >>"));
    EXPECT_TRUE(IsDigitallySigned(pdf));
}

// Namespaces bound around each case, as in a packet.
const std::string kHead =
    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" "
    "xmlns:dc=\"http://purl.org/dc/elements/1.1/\">";
// Closes what kHead opened, in reverse order. A body that leaves its rdf:Description open
// therefore meets the wrong end tag, which makes the whole packet malformed.
const std::string kTail = "</rdf:RDF></x:xmpmeta>";
// Kept apart from kHead so that a case can leave the prefix unbound or bind it to some other
// schema.
const std::string kPdfAId = "xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\"";

// A claim is a part property whose prefix resolves to the PDF/A schema, whatever the prefix is
// called. Removal reaches further and takes every property of the schema, but leaves the namespace
// declaration in place.
TEST(PdfAIdentification, ClaimAndRemoval) {
    const std::string ns = kPdfAId;
    struct Case {
        std::string body;
        bool claims;
        std::string removed;
    };
    // The removed texts fix the treatment of blanks. An attribute goes together with the blanks
    // before it, so the line break and tab before dc:x stay when pdfaid:amd in front of them goes.
    // An element goes alone, so the line breaks around two removed elements remain as nearly empty
    // lines.
    const Case cases[] = {
        // As attributes, the usual form.
        {"<rdf:Description rdf:about=\"\" " + ns + " pdfaid:part=\"1\" pdfaid:conformance=\"B\"/>", true,
         "<rdf:Description rdf:about=\"\" " + ns + "/>"},
        // Between other attributes, which stay as they stand.
        {"<rdf:Description " + ns +
             " pdfaid:part='2' dc:format='a&amp;b>c' pdfaid:amd=\"2005\"\n\tdc:x='y'></rdf:Description>",
         true, "<rdf:Description " + ns + " dc:format='a&amp;b>c'\n\tdc:x='y'></rdf:Description>"},
        // As elements, with other properties around them.
        {"<rdf:Description " + ns +
             ">\n <pdfaid:part>2</pdfaid:part>\n <pdfaid:conformance>U</pdfaid:conformance>"
             "\n <dc:format>application/pdf</dc:format>\n</rdf:Description>",
         true, "<rdf:Description " + ns + ">\n \n \n <dc:format>application/pdf</dc:format>\n</rdf:Description>"},
        // An empty element, and the schema as the default namespace.
        {"<rdf:Description " + ns +
             "><pdfaid:amd/><part xmlns='http://www.aiim.org/pdfa/ns/id/'>3</part>"
             "</rdf:Description>",
         true, "<rdf:Description " + ns + "></rdf:Description>"},
        // Blanks around '=', single quotes.
        {"<rdf:Description " + ns + "\n  pdfaid:part = '3' pdfaid:amd='2005'/>", true, "<rdf:Description " + ns + "/>"},
        // Another prefix bound to the schema; pdfaid bound to another one.
        {"<rdf:Description xmlns:id='http://www.aiim.org/pdfa/ns/id/' id:part='4' id:conformance='F'/>", true,
         "<rdf:Description xmlns:id='http://www.aiim.org/pdfa/ns/id/'/>"},
        {"<rdf:Description xmlns:pdfaid='http://example.com/other/' pdfaid:part='1'/>", false,
         "<rdf:Description xmlns:pdfaid='http://example.com/other/' pdfaid:part='1'/>"},
        // PDF/UA identification is another schema.
        {"<rdf:Description xmlns:pdfuaid='http://www.aiim.org/pdfua/ns/id/' pdfuaid:part='1'/>", false,
         "<rdf:Description xmlns:pdfuaid='http://www.aiim.org/pdfua/ns/id/' pdfuaid:part='1'/>"},
        // Text is never a property: in a value, in content, in a comment.
        {"<rdf:Description " + ns +
             " dc:title=\"pdfaid:part='1'\"><dc:description>was pdfaid:part=\"1\" "
             "&lt;pdfaid:part>1&lt;/pdfaid:part></dc:description><!-- <pdfaid:part>1</pdfaid:part> -->"
             "<dc:x><![CDATA[<pdfaid:part>1</pdfaid:part>]]></dc:x></rdf:Description>",
         false,
         "<rdf:Description " + ns +
             " dc:title=\"pdfaid:part='1'\"><dc:description>was pdfaid:part=\"1\" "
             "&lt;pdfaid:part>1&lt;/pdfaid:part></dc:description><!-- <pdfaid:part>1</pdfaid:part> -->"
             "<dc:x><![CDATA[<pdfaid:part>1</pdfaid:part>]]></dc:x></rdf:Description>"},
        // A conformance level without a part is no claim, yet goes with the schema.
        {"<rdf:Description " + ns + " pdfaid:conformance=\"B\"/>", false, "<rdf:Description " + ns + "/>"},
        // Not well-formed (unclosed, an unbound prefix) or with a document
        // type: left as it is, and no claim is seen.
        {"<rdf:Description " + ns + " pdfaid:part=\"1\">", false, "<rdf:Description " + ns + " pdfaid:part=\"1\">"},
        {"<rdf:Description pdfaid:part=\"1\"/>", false, "<rdf:Description pdfaid:part=\"1\"/>"},
        {"", true, ""},  // replaced below: the packet in a document with a document type
    };
    for (const Case& c : cases) {
        std::string xmp = kHead + c.body + kTail;
        std::string removed = kHead + c.removed + kTail;
        bool claims = c.claims;
        // The empty body marks the one case that cannot be written as a body, since a document
        // type has to stand before the root element that kHead opens. Its three values are set
        // here in place of those in the table.
        if (c.body.empty()) {
            // The part number is hidden behind an entity that expands to 1. A packet with a
            // document type is not read that far, so no claim is seen and the text comes back
            // unchanged.
            xmp = "<!DOCTYPE x:xmpmeta [<!ENTITY e \"1\">]>" + kHead + "<rdf:Description " + ns +
                  " pdfaid:part=\"&e;\"/>" + kTail;
            removed = xmp;
            claims = false;
        }
        SCOPED_TRACE(xmp);
        EXPECT_EQ(XmpClaimsPdfA(xmp), claims);
        EXPECT_EQ(RemovePdfAIdentification(xmp), removed);
        // One removal must be enough, and text that was left alone because it could not be read
        // must still show no claim.
        EXPECT_FALSE(XmpClaimsPdfA(RemovePdfAIdentification(xmp)));
    }
    // A packet cut short, and an empty one.
    EXPECT_FALSE(ReadXmpPdfA(kHead + "<rdf:Description " + ns + " pdfaid:part=\"1").readable);
    // XmpClaimsPdfA answers false both for a packet without a claim and for one it cannot read;
    // the readable flag is what tells the two apart.
    EXPECT_FALSE(ReadXmpPdfA("").readable);
}

// A UTF-8 text of characters below U+10000 in a wider encoding.
std::string Widened(const std::string& utf8, int unitBytes, bool bigEndian) {
    std::string out;
    for (std::size_t at = 0; at < utf8.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8[at]);
        // The lead byte gives the number of bytes that follow: none below 0x80, one below 0xE0,
        // otherwise two. Four-byte sequences are not handled, hence the limit to characters below
        // U+10000; the input must be well-formed, as nothing is checked here.
        const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : 2;
        // The mask strips the length bits from the lead byte, and each further byte adds six bits.
        // For C3 A9 the lead leaves 3, and (3 << 6) | 0x29 gives 0xE9. For E2 82 AC the value goes
        // from 2 to 0x82 to 0x20AC.
        unsigned long c = extra == 0 ? lead : lead & (extra == 1 ? 0x1F : 0x0F);
        for (int i = 1; i <= extra; ++i) c = (c << 6) | (static_cast<unsigned char>(utf8[at + i]) & 0x3F);
        at += static_cast<std::size_t>(extra) + 1;
        for (int i = 0; i < unitBytes; ++i) {
            // Big-endian output starts with the highest byte, little-endian with the lowest:
            // 0x20AC in two bytes becomes 20 AC or AC 20.
            const int shift = 8 * (bigEndian ? unitBytes - 1 - i : i);
            out += static_cast<char>((c >> shift) & 0xFF);
        }
    }
    return out;
}

// Packets in UTF-16 and UTF-32, with and without a byte order mark, claim
// and lose their claim as UTF-8 ones do, attributes and elements alike, and
// keep their encoding; a namespace written with character references is the
// schema's.
TEST(PdfAIdentification, OtherEncodingsAndReferences) {
    // The accented letter takes two bytes in UTF-8, and the euro sign in the element form takes
    // three. They show that characters outside ASCII survive the cut in each encoding.
    const std::string attribute = kHead + "<rdf:Description rdf:about=\"\" " + kPdfAId +
                                  " pdfaid:part=\"1\" pdfaid:conformance=\"B\" dc:format=\"\xC3\xA9\"/>" + kTail;
    const std::string attributeRemoved = kHead + "<rdf:Description rdf:about=\"\" " + kPdfAId +
                                         " dc:format=\"\xC3\xA9\"/>" + kTail;
    const std::string element = kHead + "<rdf:Description " + kPdfAId +
                                "><pdfaid:part>2</pdfaid:part><dc:title>\xE2\x82\xAC</dc:title></rdf:Description>" +
                                kTail;
    const std::string elementRemoved = kHead + "<rdf:Description " + kPdfAId +
                                       "><dc:title>\xE2\x82\xAC</dc:title></rdf:Description>" + kTail;
    const struct {
        const char* name;
        int unit;
        bool big;
        const char* bom;  // UTF-8, widened with the text
    } encodings[] = {
        {"UTF-16LE with a byte order mark", 2, false, "\xEF\xBB\xBF"}, {"UTF-16BE", 2, true, ""},
        {"UTF-16BE with a byte order mark", 2, true, "\xEF\xBB\xBF"},  {"UTF-32LE", 4, false, ""},
        {"UTF-32BE with a byte order mark", 4, true, "\xEF\xBB\xBF"},
    };
    for (const auto& e : encodings) {
        for (const auto& [xmp, removed] :
             {std::pair(attribute, attributeRemoved), std::pair(element, elementRemoved)}) {
            SCOPED_TRACE(std::string(e.name) + ": " + xmp);
            // The mark goes through the same conversion as the text: EF BB BF is U+FEFF, which
            // comes out as FF FE in UTF-16LE and as 00 00 FE FF in UTF-32BE.
            const std::string wide = Widened(e.bom + xmp, e.unit, e.big);
            EXPECT_TRUE(XmpClaimsPdfA(wide));
            // The expected text is cut first and widened afterwards, so the comparison covers the
            // place of the cut, the byte order mark and the encoding of all that remains.
            EXPECT_EQ(RemovePdfAIdentification(wide), Widened(e.bom + removed, e.unit, e.big));
            EXPECT_TRUE(NamesPdfAIdSchema(wide));
        }
    }
    // A lone surrogate: not readable, left as it is.
    const std::string broken = Widened(attribute, 2, false) + std::string("\x00\xD8", 2);
    // The two bytes added at the end read 0xD800 in little-endian order, the first half of a pair
    // with no second half. Their length is given explicitly because the string begins with a zero
    // byte, where a plain C string would end.
    EXPECT_FALSE(ReadXmpPdfA(broken).readable);
    EXPECT_EQ(RemovePdfAIdentification(broken), broken);

    // The reference &#x2F; stands for the closing slash, so the namespace equals the schema's name
    // only once references are resolved. A plain search for the name would not find it.
    const std::string referenced = kHead + "<rdf:Description xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id&#x2F;\" " +
                                   "pdfaid:part=\"1\"/>" + kTail;
    EXPECT_TRUE(XmpClaimsPdfA(referenced));
    // Not readable (a document type), yet it names the schema through its references.
    EXPECT_TRUE(NamesPdfAIdSchema("<!DOCTYPE x:xmpmeta>" + referenced));
    // Here the entity holds just the beginning of the schema's name, and that is already enough.
    // The answer leans toward yes for text that cannot be parsed.
    EXPECT_TRUE(NamesPdfAIdSchema("<!DOCTYPE x [<!ENTITY a \"http://www.aiim.org/\">]><x/>"));
    // A document type alone is no reason for suspicion; the schema has to be hinted at somewhere.
    EXPECT_FALSE(NamesPdfAIdSchema("<!DOCTYPE x:xmpmeta>" + kHead + kTail));
}

// Linearizing walks the tree the library's way: settled first to what
// readers found, the tree gives the library the same pages (a page that
// stands twice may become the library's copy of it).
TEST(ReaderPages, TheLibrarysWalkOfASettledTree) {
    // Shared by the cases as object 4 and, in all but the first, as object 3. The root's /Count is
    // 2 throughout, so a third kid lies beyond the pages that are counted.
    const std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>";
    const struct {
        const char* name;
        std::string rootKids;
        std::string firstPage;
        std::size_t unsettled;  // where the library's walk differs unsettled (0: nowhere)
    } cases[] = {
        {"a page with /Kids", "[3 0 R 4 0 R]", "<< /Type /Page /Parent 2 0 R /Kids [4 0 R] >>", 1},
        {"a page twice", "[3 0 R 3 0 R 4 0 R]", page, 0},
        {"a kid naming the root after the counted pages", "[3 0 R 4 0 R 2 0 R]", page, 1},
        {"a kid that is no dictionary after them", "[3 0 R 4 0 R 9 0 R]", page, 0},
    };
    for (const auto& c : cases) {
        // Each tree is built and parsed afresh for both runs, because settling it and letting the
        // library walk it can both change it.
        for (bool settle : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (settle ? ", settled" : ""));
            const std::string bytes = HandMadePdf()
                                          .Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
                                          .Object(2, "<< /Type /Pages /Kids " + c.rootKids + " /Count 2 >>")
                                          .Object(3, c.firstPage)
                                          .Object(4, page)
                                          .EndRevision("/Root 1 0 R")
                                          .Text();
            QPDF pdf;
            // Trees like these make the library complain; the messages are kept off the error
            // output, as they are not what is tested.
            pdf.setSuppressWarnings(true);
            pdf.processMemoryFile("tree", bytes.data(), bytes.size());
            // The readers' pages have to be taken first. The library may repair the tree while
            // walking it, and a later reading would then no longer show what the file said.
            const ReaderPages shown = ReadPagesAsReaders(pdf.getRoot());
            ASSERT_TRUE(shown.Whole());
            if (settle) SettleTreeForLibrary(pdf.getRoot());
            // Starts at 1 so that an exception from getAllPages counts as a difference. The
            // unsettled tree that loops back to its root expects exactly that, while a settled
            // tree must come out as 0 and so must not throw.
            std::size_t different = 1;
            try {
                different = FirstDifferentPage(shown.pages, pdf.getAllPages());
            } catch (const std::exception&) {
                // The library's walk refuses the loop.
            }
            EXPECT_EQ(different, settle ? 0u : c.unsettled);
            // And readers still find theirs in it (unsettled, the library
            // may have made the page with /Kids a node).
            if (settle) {
                // Read once more after both the settling and the library's walk, to show that
                // neither moved a page for readers.
                EXPECT_EQ(FirstDifferentPage(shown.pages, ReadPagesAsReaders(pdf.getRoot()).pages), 0u);
            }
        }
    }
}

// Trees one step from the plain shape that one walk reads: each must come
// out as the readers' two walks find it, not as the plain walk would.
TEST(ReaderPages, TreesNearlyPlain) {
    const std::string page = "<< /Type /Page /MediaBox [0 0 612 792] >>";
    const struct {
        const char* name;
        std::string root;  // object 2; pages are 3 to 5, the inner node 6
        std::string node;
        // Object numbers in the order shown. An object that stands twice in the tree is listed
        // twice.
        std::vector<int> pages;
        // Page positions counted from 1 on which the readings do not agree. In each row the pages
        // and the disputed positions together make up the root's /Count: a root counting 3 above a
        // node that counts 1 but has two kids gives page 3 alone, with positions 2 and 3 disputed.
        std::vector<std::size_t> disputed;
    } cases[] = {
        {"plain, two levels",
         "<< /Type /Pages /Kids [6 0 R 5 0 R] /Count 3 >>",
         "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
         {3, 4, 5},
         {}},
        {"a node counted short",
         "<< /Type /Pages /Kids [6 0 R 5 0 R] /Count 3 >>",
         "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 1 >>",
         {3},
         {2, 3}},
        {"a node counted 0",
         "<< /Type /Pages /Kids [6 0 R 5 0 R] /Count 1 >>",
         "<< /Type /Pages /Kids [3 0 R] /Count 0 >>",
         {},
         {1}},
        {"a node twice",
         "<< /Type /Pages /Kids [6 0 R 6 0 R] /Count 4 >>",
         "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
         {3, 4, 3, 4},
         {}},
        {"an untyped node",
         "<< /Type /Pages /Kids [6 0 R 5 0 R] /Count 3 >>",
         "<< /Kids [3 0 R 4 0 R] /Count 2 >>",
         {3, 4, 5},
         {}},
        {"the root counting fewer pages",
         "<< /Type /Pages /Kids [6 0 R 5 0 R] /Count 2 >>",
         "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
         {3, 4},
         {}},
        {"a node beneath itself",
         "<< /Type /Pages /Kids [6 0 R 5 0 R] /Count 3 >>",
         "<< /Type /Pages /Kids [3 0 R 6 0 R] /Count 2 >>",
         {3},
         {2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = HandMadePdf()
                                      .Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
                                      .Object(2, c.root)
                                      .Object(3, page)
                                      .Object(4, page)
                                      .Object(5, page)
                                      .Object(6, c.node)
                                      .EndRevision("/Root 1 0 R")
                                      .Text();
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processMemoryFile("tree", bytes.data(), bytes.size());
        const ReaderPages shown = ReadPagesAsReaders(pdf.getRoot());
        std::vector<int> numbers;
        for (const QPDFObjectHandle& found : shown.pages) numbers.push_back(found.getObjectID());
        // Comparing the vectors checks number, order and repetition at once; a page past the
        // root's /Count, such as object 5 where the root counts 2, must not appear.
        EXPECT_EQ(numbers, c.pages);
        EXPECT_EQ(shown.disputed, c.disputed);
    }
}

// --- Hostile and odd files through the job ------------------------------

const char kPage[] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>";
// Carries the /ByteRange that makes a value count as a signature. The files below mostly hold it
// as object 5, which fields name as 5 0 R.
const char kSignature[] = "<< /Type /Sig /Filter /Adobe.PPKLite /ByteRange [0 10 20 30] /Contents <00> >>";

// The page lists object 4 among its annotations, and there is no form unless `catalogKeys` adds
// one, so a signature can be found only by way of the page. Objects 5 and 6 are written every time
// but count only if the widget's keys lead to them: the unsigned widget is protected although a
// signature lies unused in the file.
std::string WithWidget(const std::string& widgetKeys, const std::string& catalogKeys = "") {
    return HandMadePdf()
        .Object(1, "<< /Type /Catalog /Pages 2 0 R " + catalogKeys + " >>")
        .Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
        .Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [4 0 R] >>")
        .Object(4, "<< /Type /Annot /Subtype /Widget /Rect [0 0 10 10] /P 3 0 R " + widgetKeys + " >>")
        .Object(5, kSignature)
        .Object(6, "<< /FT /Sig /T (parent) /V 5 0 R /Kids [4 0 R] >>")
        .EndRevision("/Root 1 0 R")
        .Text();
}

// A form whose fields nest `depth` deep; the innermost carries `innermostKeys`.
std::string DeepForm(int depth, const std::string& innermostKeys) {
    HandMadePdf pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [10 0 R] >> >>")
        .Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
        .Object(3, kPage)
        .Object(5, kSignature);
    for (int level = 0; level < depth; ++level) {
        // Fields are numbered from 10 up, clear of the objects above. A depth of 200 uses 10 to
        // 209.
        const int number = 10 + level;
        // Only the outermost field has a type, so the innermost has to inherit /Sig through all
        // its parents. With a depth of 2, object 10 gets /FT /Sig and /Kids [11 0 R], and object
        // 11 gets /Parent 10 0 R and the innermost keys.
        std::string keys = level == 0 ? "/FT /Sig " : "/Parent " + std::to_string(number - 1) + " 0 R ";
        keys += level + 1 < depth ? "/Kids [" + std::to_string(number + 1) + " 0 R]" : innermostKeys;
        pdf.Object(number, "<< /T (f" + std::to_string(level) + ") " + keys + " >>");
    }
    return pdf.EndRevision("/Root 1 0 R").Text();
}

// Fields and widgets that loop, without a signature.
std::string LoopingFields() {
    // Objects 10 and 11 are each other's kid and parent, and 11 is also the page's widget. The
    // loop is thus met both on the way down from /Fields and on the way up from the annotation.
    return HandMadePdf()
        .Object(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [10 0 R] >> >>")
        .Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
        .Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [11 0 R] >>")
        .Object(10, "<< /FT /Sig /T (a) /Kids [11 0 R] /Parent 11 0 R >>")
        .Object(11, "<< /Subtype /Widget /T (b) /Kids [10 0 R] /Parent 10 0 R /Rect [0 0 1 1] >>")
        .EndRevision("/Root 1 0 R")
        .Text();
}

// One page, then a newer revision whose catalog (another object) has
// `newerCatalogKeys` and `newerObjects`; its last startxref points nowhere,
// so the library rebuilds the table and takes the older root.
std::string RevisionAfterDamage(const std::string& newerCatalogKeys,
                                const std::function<void(HandMadePdf&)>& newerObjects) {
    HandMadePdf pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
        .Object(3, kPage)
        .EndRevision("/Root 1 0 R");
    // Object 6 is the newer catalog, so `newerObjects` has to use other numbers. The older catalog
    // stays in the file as object 1, which is what lets the two revisions compete.
    pdf.Object(6, "<< /Type /Catalog " + newerCatalogKeys + " >>");
    newerObjects(pdf);
    return pdf.EndRevision("/Root 6 0 R").Text(true);
}

// The same, with the newer revision changing the page tree in place.
std::string TreeChangedAfterDamage(const std::string& newerTree, int newPages) {
    HandMadePdf pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .Object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>")
        .Object(3, kPage)
        .Object(4, kPage)
        .EndRevision("/Root 1 0 R");
    pdf.Object(2, newerTree);
    // New pages are numbered from 8 on, and `newerTree` has to name them by those numbers. Object
    // 2 is written a second time, so the catalog stays the same and only the tree behind it
    // differs.
    for (int i = 0; i < newPages; ++i) pdf.Object(8 + i, kPage);
    return pdf.EndRevision("/Root 1 0 R").Text(true);
}

// Binds the pdfaid prefix for every packet, also for those without a claim: the declaration by
// itself must not count as one. The properties are given as child elements in `description`.
std::string Packet(const std::string& description) {
    return "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n" + kHead +
           "\n<rdf:Description rdf:about=\"\" " + kPdfAId + " xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">" +
           description + "</rdf:Description>\n" + kTail + "\n<?xpacket end=\"w\"?>";
}
// Ordinary properties that have to outlive the removal of the claim; the last test looks for both
// texts in the copy.
const std::string kTitleAndCreator =
    "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Archived minutes</rdf:li></rdf:Alt></dc:title>"
    "<dc:creator><rdf:Seq><rdf:li>A. Clerk</rdf:li></rdf:Seq></dc:creator>";
const std::string kPdfAPacket = Packet("<pdfaid:part>2</pdfaid:part><pdfaid:conformance>B</pdfaid:conformance>" +
                                       kTitleAndCreator);

// The data is stored as given, so a filter named in `streamKeys` needs data already encoded for
// it. One row names a filter that does not match its data on purpose.
std::string WithMetadata(const std::string& streamKeys, const std::string& data) {
    return HandMadePdf()
        .Object(1, "<< /Type /Catalog /Pages 2 0 R /Metadata 4 0 R >>")
        .Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
        .Object(3, kPage)
        .Stream(4, "/Type /Metadata /Subtype /XML " + streamKeys, data)
        .EndRevision("/Root 1 0 R")
        .Text();
}

// RunLength: literal runs of at most 128 bytes, then the end mark.
std::string RunLength(const std::string& data) {
    std::string encoded;
    for (std::size_t at = 0; at < data.size(); at += 128) {
        const std::string run = data.substr(at, 128);
        // A length byte n announces n + 1 bytes, so a full run of 128 is written as 127. For 300
        // bytes the runs are 128, 128 and 44, with length bytes 127, 127 and 43.
        encoded += static_cast<char>(run.size() - 1);
        encoded += run;
    }
    // The value 128 is no length but the end of the data; empty input gives this byte alone.
    return encoded + static_cast<char>(128);
}

std::string Deflated(const std::string& data) {
    std::string packed;
    Pl_String output("packed", nullptr, packed);
    Pl_Flate flate("deflate", &output, Pl_Flate::a_deflate);
    flate.write(reinterpret_cast<const unsigned char*>(data.data()), data.size());
    // The compressor holds data back until it is finished. Without this call the end of the stream
    // would not reach `packed`.
    flate.finish();
    return packed;
}

std::string Xmp(QPDF& pdf) {
    QPDFObjectHandle metadata = pdf.getRoot().getKey("/Metadata");
    if (!metadata.isStream()) return "";
    // This level also undoes RunLength, which the library's default for general filters does not.
    // The source and the copy are therefore compared as plain XMP, however each one stores it.
    std::shared_ptr<Buffer> data = metadata.getStreamData(qpdf_dl_specialized);
    return std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
}

// Gives the test a folder of its own for the source and the copy.
class HostileFiles : public ::testing::Test {
protected:
    fixtures::TempFolder folder;
};

TEST_F(HostileFiles, Outcomes) {
    // Has a real claim, but the dc:format element at its end is never closed. The packet cannot be
    // parsed, so it must be kept as it is and reported as possibly still claiming PDF/A.
    const std::string malformed = Packet("<pdfaid:part>1</pdfaid:part>" + kTitleAndCreator + "<dc:format>");
    const std::string mentioned = Packet(kTitleAndCreator +
                                         "<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">Once "
                                         "pdfaid:part=\"1\", no longer</rdf:li></rdf:Alt></dc:description>");
    // About 4 KB of file: 1.8 MB of XMP that never closes an element.
    std::string unclosed = "<x:xmpmeta xmlns:x='adobe:ns:meta/' " + kPdfAId + ">";
    while (unclosed.size() < 1800000) unclosed += "<pdfaid:a>";

    enum class Copy { Refused, Kept, Cut };  // what becomes of the source's metadata
    struct Case {
        const char* name;
        // A function rather than a string, so each file is built only when its row is reached.
        // That keeps the large packets from all being in memory together.
        std::function<std::string()> make;
        std::string message;  // the dialog's; empty: protected
        std::size_t pages;    // in the copy
        bool repaired;
        // The first is expected where a claim was read and cut, the second where the copy may
        // still carry one because the XMP could not be read. No row expects both.
        bool wasPdfA, mayStillClaimPdfA;
        Copy metadata;
    };
    const Case cases[] = {
        {"signed widget only in /Annots", [] { return WithWidget("/FT /Sig /T (s) /V 5 0 R"); }, kSignedSourceMessage,
         0, false, false, false, Copy::Refused},
        {"signed widget under a parent, empty /Fields",
         [] { return WithWidget("/Parent 6 0 R", "/AcroForm << /Fields [] >>"); }, kSignedSourceMessage, 0, false,
         false, false, Copy::Refused},
        {"unsigned widget", [] { return WithWidget("/FT /Sig /T (s)"); }, "", 1, false, false, false, Copy::Refused},
        {"signed field 200 deep", [] { return DeepForm(200, "/V 5 0 R"); }, kSignedSourceMessage, 0, false, false,
         false, Copy::Refused},
        {"empty field 200 deep", [] { return DeepForm(200, ""); }, "", 1, false, false, false, Copy::Refused},
        {"a loop in /Kids and /Parent", LoopingFields, "", 1, false, false, false, Copy::Refused},
        {"signature in a damaged file's newer revision",
         [] {
             // The signature is reachable only from the newer catalog. If only the older root were
             // checked, the file would pass as unsigned.
             return RevisionAfterDamage("/Pages 2 0 R /AcroForm << /Fields [7 0 R] >>", [](HandMadePdf& pdf) {
                 pdf.Object(7, "<< /FT /Sig /T (s) /V 5 0 R >>").Object(5, kSignature);
             });
         },
         kSignedSourceMessage, 0, true, false, false, Copy::Refused},
        {"signature in an object stream of a damaged file's update",
         [] {
             return RevisionAfterDamage("/Pages 2 0 R /AcroForm << /Fields [7 0 R] >>", [](HandMadePdf& pdf) {
                 const std::string field = "<< /FT /Sig /T (s) /V 5 0 R >>";
                 // An object stream begins with pairs of object number and offset, the offsets
                 // counted from /First. The field is 30 characters long and a blank follows, so
                 // the signature starts at 31. The header is then "7 0 5 31 ", and its 9
                 // characters are the value of /First.
                 const std::string header = "7 0 5 " + std::to_string(field.size() + 1) + " ";
                 pdf.Stream(8, "/Type /ObjStm /N 2 /First " + std::to_string(header.size()),
                            header + field + " " + kSignature);
             });
         },
         kSignedSourceMessage, 0, true, false, false, Copy::Refused},
        // The library passes over the newer catalog; readers take it, and so does the copy.
        {"broken last startxref, a newer catalog",
         [] {
             // The older catalog has one page and this one has three, so the page count of the
             // copy tells which of the two was used.
             return RevisionAfterDamage("/Pages 7 0 R", [](HandMadePdf& pdf) {
                 pdf.Object(7, "<< /Type /Pages /Kids [3 0 R 8 0 R 9 0 R] /Count 3 >>")
                     .Object(8, "<< /Type /Page /Parent 7 0 R /MediaBox [0 0 612 792] >>")
                     .Object(9, "<< /Type /Page /Parent 7 0 R /MediaBox [0 0 612 792] >>");
             });
         },
         "", 3, true, false, false, Copy::Refused},
        {"broken last startxref, newer tree kept whole",
         [] { return TreeChangedAfterDamage("<< /Type /Pages /Kids [3 0 R 4 0 R 8 0 R] /Count 3 >>", 1); }, "", 3, true,
         false, false, Copy::Refused},
        {"broken last startxref, an older revision's page left over",
         [] { return TreeChangedAfterDamage("<< /Type /Pages /Kids [3 0 R] /Count 1 >>", 0); }, "", 1, true, false,
         false, Copy::Refused},
        {"XMP repeating an unclosed <pdfaid:a>",
         [&] { return WithMetadata("/Filter /FlateDecode", Deflated(unclosed)); }, "", 1, false, false, true,
         Copy::Kept},
        {"malformed XMP naming PDF/A", [&] { return WithMetadata("", malformed); }, "", 1, false, false, true,
         Copy::Kept},
        {"XMP with a document type",
         [] { return WithMetadata("", "<!DOCTYPE x:xmpmeta>" + kPdfAPacket.substr(kPdfAPacket.find("<x:"))); }, "", 1,
         false, false, true, Copy::Kept},
        {"a description mentioning pdfaid:part", [&] { return WithMetadata("", mentioned); }, "", 1, false, false,
         false, Copy::Kept},
        {"XMP claiming PDF/A", [] { return WithMetadata("", kPdfAPacket); }, "", 1, false, true, false, Copy::Cut},
        // (Its cut is the table's above.)
        {"UTF-16 XMP claiming PDF/A", [] { return WithMetadata("", Widened("\xEF\xBB\xBF" + kPdfAPacket, 2, false)); },
         "", 1, false, true, false, Copy::Refused},
        {"XMP with a document type and a referenced namespace",
         [] {
             std::string packet = kPdfAPacket;
             // Replaces the 11 characters of the first match, which lies in the namespace
             // declaration, by the same text with its slash written as a reference. The name can
             // then be found only by resolving it.
             packet.replace(packet.find("pdfa/ns/id/"), 11, "pdfa/ns/id&#47;");
             return WithMetadata("", "<!DOCTYPE x:xmpmeta>" + packet.substr(packet.find("<x:")));
         },
         "", 1, false, false, true, Copy::Kept},
        // 40 MB of XMP in a small file: searched as it streams by, never read whole.
        {"XMP too large to read",
         [&] {
             std::string huge = kPdfAPacket;
             // The blanks, 40 << 20 = 41943040 of them, go in before the end tag. The packet stays
             // well-formed and its claim is genuine; size alone keeps it from being read and cut.
             huge.insert(huge.find("</rdf:Description>"), std::string(40 << 20, ' '));
             return WithMetadata("/Filter /FlateDecode", Deflated(huge));
         },
         "", 1, false, false, true, Copy::Refused},
        {"RunLength XMP claiming PDF/A",
         [] { return WithMetadata("/Filter /RunLengthDecode", RunLength(kPdfAPacket)); }, "", 1, false, true, false,
         Copy::Cut},
        {"XMP behind a filter the library cannot undo",
         [] { return WithMetadata("/Filter /JBIG2Decode", kPdfAPacket); }, "", 1, false, false, true, Copy::Refused},
        {"empty page tree",
         [] {
             return HandMadePdf()
                 .Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
                 .Object(2, "<< /Type /Pages /Kids [] /Count 0 >>")
                 .EndRevision("/Root 1 0 R")
                 .Text();
         },
         kSourceHasNoPagesMessage, 0, false, false, false, Copy::Refused},
        {"QPDF's c-empty.pdf", [] { return fixtures::ReadBytes(fixtures::QpdfTestFile("c-empty.pdf")); },
         kSourceHasNoPagesMessage, 0, false, false, false, Copy::Refused},
    };
    const fs::path source = folder / "source.pdf";
    const fs::path target = folder / "target.pdf";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows write to the same path. A copy left by an earlier row would make the check that
        // a refused file leaves no target fail.
        fs::remove(target);
        const std::string bytes = c.make();
        fixtures::WriteBytes(source, bytes);
        JobReport report;
        // The password given here is the one that has to open the copy further down.
        const JobResult result = RunProtectionJobUtf8(fixtures::Settings(Aes_256), source.u8string(), target.u8string(),
                                                      Secret("user-pw"), JobOptions(), &report);
        if (!c.message.empty()) {
            EXPECT_FALSE(result.Protected());
            EXPECT_EQ(DialogMessage(result), c.message);
            EXPECT_FALSE(fs::exists(target));
            // A refused file has no copy to look at, so the remaining columns of such a row are
            // not compared.
            continue;
        }
        ASSERT_TRUE(result.Protected()) << DialogMessage(result);
        // Warnings are expected exactly for the damaged files; the odd but intact ones have to go
        // through without any.
        EXPECT_EQ(report.warnings > 0, c.repaired) << report.firstWarning;
        EXPECT_EQ(report.wasPdfA, c.wasPdfA);
        EXPECT_EQ(report.mayStillClaimPdfA, c.mayStillClaimPdfA);
        QPDF copy;
        copy.processFile(target.u8string().c_str(), "user-pw");
        EXPECT_EQ(copy.getAllPages().size(), c.pages);
        // Refused also stands in rows whose file is protected, where there is no metadata or its
        // text is not compared, so those end here as well.
        if (c.metadata == Copy::Refused) continue;
        QPDF original;
        // The source is parsed again from the bytes in memory, so the comparison does not depend
        // on the file that was handed to the job.
        original.processMemoryFile("source", bytes.data(), bytes.size());
        const std::string before = Xmp(original), after = Xmp(copy);
        if (c.metadata == Copy::Kept) {
            EXPECT_EQ(after, before);
        } else {
            // The colon matters: properties contain "pdfaid:", while the namespace declaration,
            // which a cut leaves in place, reads "xmlns:pdfaid=" and does not match.
            EXPECT_EQ(after.find("pdfaid:"), std::string::npos) << after;
            EXPECT_NE(after.find("Archived minutes"), std::string::npos) << after;
            EXPECT_NE(after.find("A. Clerk"), std::string::npos) << after;
            // The job has to cut precisely what the function cuts when called directly, so the
            // cases tested above hold for whole files too.
            EXPECT_EQ(after, RemovePdfAIdentification(before));
        }
    }
}

}  // namespace
