#include "protect/source_checks.h"

#include <string>

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>

namespace {

// A one-page document whose catalog gets the keys of `catalogKeys`.
void MakeDocument(QPDF& pdf, const std::string& catalogKeys) {
    pdf.emptyPDF();
    QPDFObjectHandle extra = QPDFObjectHandle::parse("<< " + catalogKeys + " >>");
    for (const std::string& key : extra.getKeys()) pdf.getRoot().replaceKey(key, extra.getKey(key));
}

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
        EXPECT_EQ(pdf.numWarnings(), 0u);
    }
}

TEST(IsDigitallySigned, FieldsThatLoopEnd) {
    QPDF pdf;
    MakeDocument(pdf, "");
    QPDFObjectHandle parent = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /FT /Sig /T (p) >>"));
    QPDFObjectHandle kid = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /T (k) >>"));
    kid.replaceKey("/Kids", QPDFObjectHandle::newArray({parent}));
    parent.replaceKey("/Kids", QPDFObjectHandle::newArray({kid}));
    QPDFObjectHandle form = QPDFObjectHandle::newDictionary();
    form.replaceKey("/Fields", QPDFObjectHandle::newArray({parent}));
    pdf.getRoot().replaceKey("/AcroForm", form);
    EXPECT_FALSE(IsDigitallySigned(pdf));

    kid.replaceKey("/V", QPDFObjectHandle::parse("<< /ByteRange [0 1 2 3] >>"));
    EXPECT_TRUE(IsDigitallySigned(pdf));
}

TEST(PdfAIdentification, ClaimAndRemoval) {
    const std::string ns = "xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\"";
    struct Case {
        std::string xmp;
        bool claims;
        std::string removed;
    };
    const Case cases[] = {
        // As attributes, the usual form.
        {"<rdf:Description rdf:about=\"\" " + ns + " pdfaid:part=\"1\" pdfaid:conformance=\"B\"/>", true,
         "<rdf:Description rdf:about=\"\" " + ns + "/>"},
        // As elements, with other properties around them.
        {"<rdf:Description " + ns + ">\n <pdfaid:part>2</pdfaid:part>\n <pdfaid:conformance>U</pdfaid:conformance>"
         "\n <dc:format>application/pdf</dc:format>\n</rdf:Description>",
         true, "<rdf:Description " + ns + ">\n \n \n <dc:format>application/pdf</dc:format>\n</rdf:Description>"},
        // Blanks around '=', single quotes, an amendment.
        {"<x " + ns + "\n  pdfaid:part = '3' pdfaid:amd='2005'>", true, "<x " + ns + ">"},
        // Another prefix bound to the schema.
        {"<x xmlns:id='http://www.aiim.org/pdfa/ns/id/' id:part='4' id:conformance='F'/>", true,
         "<x xmlns:id='http://www.aiim.org/pdfa/ns/id/'/>"},
        // PDF/UA and PDF/X identification are other schemas.
        {"<x pdfuaid:part=\"1\" pdfxid:GTS_PDFXVersion=\"PDF/X-4\"/>", false,
         "<x pdfuaid:part=\"1\" pdfxid:GTS_PDFXVersion=\"PDF/X-4\"/>"},
        // The name inside a value is text, not a property.
        {"<x dc:title=\"pdfaid:part and more\"/>", false, "<x dc:title=\"pdfaid:part and more\"/>"},
        // A conformance level without a part is no claim, yet goes with the schema.
        {"<x pdfaid:conformance=\"B\"/>", false, "<x/>"},
        // Cut short: left as it is.
        {"<x pdfaid:part=\"1", false, "<x pdfaid:part=\"1"},
        {"<pdfaid:part>1", false, "<pdfaid:part>1"},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xmp);
        EXPECT_EQ(XmpClaimsPdfA(c.xmp), c.claims);
        EXPECT_EQ(RemovePdfAIdentification(c.xmp), c.removed);
        EXPECT_FALSE(XmpClaimsPdfA(RemovePdfAIdentification(c.xmp)));
    }
}

}  // namespace
