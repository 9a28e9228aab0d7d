// make_pdf_set: writes a set of small and medium PDFs, the kind an office
// protects a few hundred at a time, for scripts/bench-batch. Every file and
// page has its own text and image of noise; the same arguments give the
// same files.
//   make_pdf_set FOLDER [COUNT]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "noise.h"

namespace {

constexpr int kImageWidth = 128;  // pixels, RGB at 8 bits each

void WriteFile(const std::string& path, int number, int pages, int imageRows) {
    QPDF pdf;
    pdf.emptyPDF();
    QPDFObjectHandle font = pdf.makeIndirectObject(
        QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"));
    QPDFPageDocumentHelper document(pdf);
    Noise noise(static_cast<std::uint64_t>(number) * 7919 + 1);
    for (int page = 1; page <= pages; ++page) {
        std::string pixels(static_cast<std::size_t>(kImageWidth * 3 * imageRows), '\0');
        for (char& byte : pixels) byte = static_cast<char>(noise.Next() >> 56);
        QPDFObjectHandle image = QPDFObjectHandle::newStream(&pdf, pixels);
        image.replaceDict(QPDFObjectHandle::parse(
            "<< /Type /XObject /Subtype /Image /ColorSpace /DeviceRGB /BitsPerComponent 8 /Width " +
            std::to_string(kImageWidth) + " /Height " + std::to_string(imageRows) + " >>"));
        const std::string text = "BT /F1 18 Tf 36 760 Td (Statement " + std::to_string(number) + ", page " +
                                 std::to_string(page) + " of " + std::to_string(pages) + ") Tj 0 -24 Td (Balance " +
                                 std::to_string(noise.Next() % 1000000) + ".00) Tj ET\n";
        const std::string paint = "q 540 0 0 " + std::to_string(540 * imageRows / kImageWidth) +
                                  " 36 150 cm /Im0 Do Q\n";
        QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/Font", QPDFObjectHandle::newDictionary({{"/F1", font}}));
        resources.replaceKey("/XObject", QPDFObjectHandle::newDictionary({{"/Im0", image}}));
        QPDFObjectHandle pageObject = pdf.makeIndirectObject(
            QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 612 792] >>"));
        pageObject.replaceKey("/Resources", resources);
        pageObject.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, paint + text));
        document.addPage(QPDFPageObjectHelper(pageObject), false);
    }
    QPDFWriter writer(pdf, path.c_str());
    writer.setStaticID(true);
    writer.write();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fputs(
            "usage: make_pdf_set FOLDER [COUNT]\n"
            "Writes COUNT PDFs (default 300) into the existing FOLDER: seven in ten small\n"
            "(1-4 pages, 10-60 kB), the others medium (10-40 pages, 0.3-2.5 MB).\n",
            stderr);
        return 2;
    }
    const std::string folder = argv[1];
    const int count = argc > 2 ? std::atoi(argv[2]) : 300;
    try {
        Noise sizes(2024);
        for (int number = 1; number <= count; ++number) {
            const bool medium = sizes.Between(1, 10) > 7;
            const int pages = medium ? sizes.Between(10, 40) : sizes.Between(1, 4);
            const int rows = medium ? sizes.Between(80, 160) : sizes.Between(20, 40);
            char name[32];
            std::snprintf(name, sizeof name, "/doc-%04d.pdf", number);
            WriteFile(folder + name, number, pages, rows);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_pdf_set: %s\n", e.what());
        return 1;
    }
    return 0;
}
