// Writes the fuzz targets' first inputs: the tests' fixtures (plain, PDF/A,
// encrypted, hand-made trees and revisions) as sources of the job, and the
// XMP packets of those and of QPDF's test files for the XMP reader.
//   fuzz_seeds JOB_FOLDER XMP_FOLDER [QPDF_TEST_FILES]
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>

#include "tests/support/pdf_fixtures.h"

namespace fs = std::filesystem;

namespace {

void WriteHandMade(const fs::path& folder) {
    const std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>";
    fixtures::HandMadePdf one;
    one.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
        .Object(3, page)
        .Stream(4, "", "BT /F1 12 Tf 72 720 Td (one) Tj ET")
        .EndRevision("/Root 1 0 R");
    fixtures::WriteBytes(folder / "hand-made.pdf", one.Text());
    fixtures::WriteBytes(folder / "broken-startxref.pdf", one.Text(true));
    // An update that adds a page, and a leaf that also has kids.
    one.Object(2, "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >>")
        .Object(5, "<< /Type /Page /Parent 2 0 R /Kids [3 0 R] /MediaBox [0 0 612 792] /Contents 4 0 R >>")
        .EndRevision("/Root 1 0 R");
    fixtures::WriteBytes(folder / "revisions.pdf", one.Text());
    fixtures::WriteBytes(folder / "revisions-broken-startxref.pdf", one.Text(true));
}

// `utf8` in UTF-16 with a byte-order mark, as some writers store XMP;
// false when it is not UTF-8 of the basic plane.
bool ToUtf16(const std::string& utf8, bool bigEndian, std::string& out) {
    out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (std::size_t at = 0; at < utf8.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8[at]);
        const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : 0;
        if (length == 0 || at + length > utf8.size()) return false;
        unsigned unit = length == 1 ? lead : length == 2 ? (lead & 0x1F) : (lead & 0x0F);
        for (std::size_t i = 1; i < length; ++i) unit = (unit << 6) | (static_cast<unsigned char>(utf8[at + i]) & 0x3F);
        at += length;
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        out += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return true;
}

// The catalog's metadata, decoded, when the file has any, and in UTF-16.
void WriteMetadata(const fs::path& pdfFile, const fs::path& folder) {
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processFile(pdfFile.c_str());
        QPDFObjectHandle metadata = pdf.getRoot().getKey("/Metadata");
        if (!metadata.isStream()) return;
        std::shared_ptr<Buffer> data = metadata.getStreamData(qpdf_dl_specialized);
        const std::string xmp(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
        fixtures::WriteBytes(folder / (pdfFile.stem().string() + ".xmp"), xmp);
        std::string wide;
        if (ToUtf16(xmp, true, wide)) fixtures::WriteBytes(folder / (pdfFile.stem().string() + "-utf16be.xmp"), wide);
        if (ToUtf16(xmp, false, wide)) fixtures::WriteBytes(folder / (pdfFile.stem().string() + "-utf16le.xmp"), wide);
    } catch (const std::exception&) {
        // Damaged files are many of QPDF's; their metadata is not needed.
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s JOB_FOLDER XMP_FOLDER [QPDF_TEST_FILES]\n", argv[0]);
        return 2;
    }
    const fs::path jobs = argv[1], xmp = argv[2];
    try {
        fs::create_directories(jobs);
        fs::create_directories(xmp);
        fixtures::WritePlainPdf(jobs / "plain-1.pdf", 1);
        fixtures::WritePlainPdf(jobs / "plain-3.pdf", 3);
        fixtures::WritePdfA(jobs / "pdfa.pdf", true);
        fixtures::WritePdfA(jobs / "pdfa-unreadable.pdf", false);
        fixtures::WriteEncryptedPdf(jobs / "encrypted.pdf", "");
        WriteHandMade(jobs);
        for (const fs::directory_entry& entry : fs::directory_iterator(jobs)) WriteMetadata(entry.path(), xmp);
        if (argc > 3) {
            for (const fs::directory_entry& entry : fs::directory_iterator(argv[3])) {
                if (entry.path().extension() == ".pdf") WriteMetadata(entry.path(), xmp);
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fuzz_seeds: %s\n", e.what());
        return 1;
    }
    return 0;
}
