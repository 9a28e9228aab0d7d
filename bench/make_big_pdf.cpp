// make_big_pdf: writes a large PDF to time the protection on. Every page has
// its own text and its own image of noise, so no two pages share content and
// nothing can be stored once for several pages.
//   make_big_pdf OUTPUT [PAGES [MEBIBYTES]]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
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

constexpr int kImageWidth = 256;  // pixels, RGB at 8 bits each
constexpr std::size_t kChunkBytes = 1 << 16;

// Hands out each page's image data only when the writer asks for it, so the
// whole file never sits in memory. The writer compresses it with Flate.
class NoiseImages : public QPDFObjectHandle::StreamDataProvider {
public:
    explicit NoiseImages(std::size_t imageBytes) : bytesPerImage(imageBytes) {}

    void Add(QPDFObjGen image, int page) { pageOf[image] = page; }

    void provideStreamData(QPDFObjGen const& image, Pipeline* pipeline) override {
        Noise noise(static_cast<std::uint64_t>(pageOf.at(image)));
        std::vector<unsigned char> chunk(kChunkBytes);
        for (std::size_t left = bytesPerImage; left > 0;) {
            const std::size_t count = left < kChunkBytes ? left : kChunkBytes;
            for (std::size_t i = 0; i < count; ++i) chunk[i] = static_cast<unsigned char>(noise.Next() >> 56);
            pipeline->write(chunk.data(), count);
            left -= count;
        }
        pipeline->finish();
    }

private:
    std::size_t bytesPerImage;
    std::map<QPDFObjGen, int> pageOf;
};

int Usage() {
    std::fputs(
        "usage: make_big_pdf OUTPUT [PAGES [MEBIBYTES]]\n"
        "Writes PAGES pages (default 2000) of distinct text and images, about\n"
        "MEBIBYTES MiB in all (default 110).\n",
        stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) return Usage();
    const char* output = argv[1];
    const int pages = argc > 2 ? std::atoi(argv[2]) : 2000;
    const long mebibytes = argc > 3 ? std::atol(argv[3]) : 110;
    if (pages <= 0 || mebibytes <= 0) return Usage();

    // Random bytes do not compress, so the images make up the file's size.
    const std::size_t rowBytes = kImageWidth * 3;
    const std::size_t perPage = static_cast<std::size_t>(mebibytes) * 1024 * 1024 / static_cast<std::size_t>(pages);
    const int imageHeight = static_cast<int>((perPage + rowBytes - 1) / rowBytes);

    try {
        QPDF pdf;
        pdf.emptyPDF();
        auto images = std::make_shared<NoiseImages>(rowBytes * static_cast<std::size_t>(imageHeight));
        QPDFObjectHandle font = pdf.makeIndirectObject(
            QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"));
        QPDFPageDocumentHelper document(pdf);

        for (int page = 1; page <= pages; ++page) {
            QPDFObjectHandle image = QPDFObjectHandle::newStream(&pdf);
            image.replaceDict(QPDFObjectHandle::parse(
                "<< /Type /XObject /Subtype /Image /ColorSpace /DeviceRGB /BitsPerComponent 8"
                " /Width " +
                std::to_string(kImageWidth) + " /Height " + std::to_string(imageHeight) + " >>"));
            image.replaceStreamData(images, QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
            images->Add(image.getObjGen(), page);

            const std::string text = "BT /F1 24 Tf 36 760 Td (Sealmoor benchmark page " + std::to_string(page) +
                                     " of " + std::to_string(pages) + ") Tj 0 -30 Td (Sample value " +
                                     std::to_string(Noise(static_cast<std::uint64_t>(page)).Next() % 1000000007) +
                                     ") Tj ET\n";
            const std::string paint = "q 540 0 0 " + std::to_string(540 * imageHeight / kImageWidth) +
                                      " 36 200 cm /Im0 Do Q\n";
            QPDFObjectHandle contents = QPDFObjectHandle::newStream(&pdf, paint + text);

            QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
            resources.replaceKey("/Font", QPDFObjectHandle::newDictionary({{"/F1", font}}));
            resources.replaceKey("/XObject", QPDFObjectHandle::newDictionary({{"/Im0", image}}));

            QPDFObjectHandle pageObject = pdf.makeIndirectObject(
                QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 612 792] >>"));
            pageObject.replaceKey("/Resources", resources);
            pageObject.replaceKey("/Contents", contents);
            document.addPage(QPDFPageObjectHelper(pageObject), false);
        }

        QPDFWriter writer(pdf, output);
        writer.setStaticID(true);  // the same arguments give the same file
        writer.write();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_big_pdf: %s\n", e.what());
        return 1;
    }
    return 0;
}
