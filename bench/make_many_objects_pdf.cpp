// make_many_objects_pdf: writes a small PDF made of many small objects, to
// time the protection where the cost is per object rather than per byte.
// Every page carries text annotations, each with a few strings of its own
// and a small appearance stream, so that an encryption has hundreds of
// separate strings and streams to encrypt.
//   make_many_objects_pdf OUTPUT [PAGES [ANNOTATIONS-PER-PAGE]]
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

namespace {

int Usage() {
    std::fputs(
        "usage: make_many_objects_pdf OUTPUT [PAGES [ANNOTATIONS-PER-PAGE]]\n"
        "Writes PAGES pages (default 10) with ANNOTATIONS-PER-PAGE text\n"
        "annotations each (default 40), every one with its own strings.\n",
        stderr);
    return 2;
}

QPDFObjectHandle Annotation(QPDF& pdf, int page, int index) {
    const std::string id = std::to_string(page) + "-" + std::to_string(index);
    const int x = 36 + (index % 8) * 70;
    const int y = 60 + (index / 8) * 60;
    const std::string rect = "[" + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(x + 20) + " " +
                             std::to_string(y + 20) + "]";
    QPDFObjectHandle appearance = QPDFObjectHandle::newStream(
        &pdf, "q 1 1 0 rg 0 0 20 20 re f 0 g BT /F1 6 Tf 2 8 Td (" + id + ") Tj ET Q\n");
    appearance.replaceDict(QPDFObjectHandle::parse("<< /Type /XObject /Subtype /Form /BBox [0 0 20 20] >>"));
    QPDFObjectHandle annotation = pdf.makeIndirectObject(
        QPDFObjectHandle::parse("<< /Type /Annot /Subtype /Text /Rect " + rect + " /Open false /Name /Comment >>"));
    annotation.replaceKey("/Contents", QPDFObjectHandle::newUnicodeString(
                                           "Review note " + id + ": the figure on this page needs its source."));
    annotation.replaceKey("/T", QPDFObjectHandle::newUnicodeString("Reviewer " + std::to_string(index % 7)));
    annotation.replaceKey("/NM", QPDFObjectHandle::newString("note-" + id));
    annotation.replaceKey("/M", QPDFObjectHandle::newString("D:20240102030405Z"));
    annotation.replaceKey("/AP", QPDFObjectHandle::newDictionary({{"/N", appearance}}));
    return annotation;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) return Usage();
    const char* output = argv[1];
    const int pages = argc > 2 ? std::atoi(argv[2]) : 10;
    const int perPage = argc > 3 ? std::atoi(argv[3]) : 40;
    // Text that is not a number ends here too, because atoi turns it into 0.
    if (pages <= 0 || perPage <= 0) return Usage();

    try {
        QPDF pdf;
        pdf.emptyPDF();
        // Indirect, so that the pages refer to one font object instead of each carrying a copy.
        QPDFObjectHandle font = pdf.makeIndirectObject(
            QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"));
        QPDFPageDocumentHelper document(pdf);
        for (int page = 1; page <= pages; ++page) {
            QPDFObjectHandle annotations = QPDFObjectHandle::newArray();
            // With the defaults this makes 10 * 40 = 400 annotations, hence 400 appearance streams
            // and 1600 annotation strings.
            for (int index = 0; index < perPage; ++index) annotations.appendItem(Annotation(pdf, page, index));
            QPDFObjectHandle contents = QPDFObjectHandle::newStream(
                &pdf, "BT /F1 18 Tf 36 740 Td (Annotated page " + std::to_string(page) + ") Tj ET\n");
            QPDFObjectHandle pageObject = pdf.makeIndirectObject(
                QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 612 792] >>"));
            pageObject.replaceKey("/Resources", QPDFObjectHandle::newDictionary(
                                                    {{"/Font", QPDFObjectHandle::newDictionary({{"/F1", font}})}}));
            pageObject.replaceKey("/Contents", contents);
            pageObject.replaceKey("/Annots", annotations);
            // False appends the page after those already there, which keeps the page numbers in
            // order.
            document.addPage(QPDFPageObjectHelper(pageObject), false);
        }
        QPDFObjectHandle info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        info.replaceKey("/Title", QPDFObjectHandle::newUnicodeString("Many small objects"));
        pdf.getTrailer().replaceKey("/Info", info);

        QPDFWriter writer(pdf, output);
        writer.setStaticID(true);  // the same arguments give the same file
        writer.write();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_many_objects_pdf: %s\n", e.what());
        return 1;
    }
    return 0;
}
