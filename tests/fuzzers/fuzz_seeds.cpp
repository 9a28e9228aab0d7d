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

// The catalog's metadata, decoded, when the file has any.
void WriteMetadata(const fs::path& pdfFile, const fs::path& folder) {
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processFile(pdfFile.c_str());
        QPDFObjectHandle metadata = pdf.getRoot().getKey("/Metadata");
        if (!metadata.isStream()) return;
        std::shared_ptr<Buffer> data = metadata.getStreamData(qpdf_dl_specialized);
        fixtures::WriteBytes(folder / (pdfFile.stem().string() + ".xmp"),
                             std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize()));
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
