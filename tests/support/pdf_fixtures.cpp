/*
 * Builds test input in two ways and offers helpers to store, read and list it. The Write functions
 * fill an empty QPDF document through AddPages and let QPDFWriter save it, so those files are as
 * regular as the library makes them. HandMadePdf instead appends raw text and notes the byte
 * offset of each object; EndRevision turns those offsets into a cross-reference section, and Text
 * hands out the result for WriteBytes to save. So objects come first, then EndRevision, then Text,
 * and the first two repeat for an incremental update.
 */
#include "tests/support/pdf_fixtures.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "protect/platform_files.h"
#include "text/bounded_text.h"

namespace fs = std::filesystem;

namespace fixtures {

// Fields not set here keep their defaults. `permission` must not be null, since its first
// character decides whether the permission password is used: "" turns it off.
ProtectionSettings Settings(int encryption, bool print, bool copy, bool edit, const char* permission) {
    ProtectionSettings settings = DefaultProtectionSettings();
    settings.encryptionType = encryption;
    settings.preventPrinting = print;
    settings.preventCopying = copy;
    settings.preventEditing = edit;
    settings.permissionPassword.Assign(permission);
    settings.usePermissionPassword = permission[0] != '\0';
    return settings;
}

TempFolder::TempFolder() {
    std::random_device device;
    folderPath = fs::temp_directory_path() / ("sealmoor-test-" + std::to_string(device()) + std::to_string(device()));
    fs::create_directories(folderPath);
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // Read-only files made by a test must not keep the folder alive. The
    // non-throwing steps: a folder the walk cannot read (on Windows, one past
    // the C runtime's path limit) must not end the program from a destructor.
    fs::recursive_directory_iterator walk(folderPath, ignored), end;
    // A failed step ends the walk, while a failed permission change lands in its own error code
    // and leaves the walk going.
    for (; !ignored && walk != end; walk.increment(ignored)) {
        std::error_code unchanged;
        fs::permissions(walk->path(), fs::perms::owner_write, fs::perm_options::add, unchanged);
    }
    fs::remove_all(folderPath, ignored);
}

fs::path TempFolder::operator/(const std::string& name) const { return folderPath / fs::u8path(name); }

namespace {

void AddPages(QPDF& pdf, int pages) {
    // One indirect font object serves all the pages; the resources below are parsed anew for each
    // page.
    QPDFObjectHandle font = pdf.makeIndirectObject(
        QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"));
    QPDFPageDocumentHelper helper(pdf);
    for (int i = 1; i <= pages; ++i) {
        // The text starts 72 points from the left edge and, on a page 792 high, 792 - 720 = 72
        // below the top.
        std::string text = "BT /F1 24 Tf 72 720 Td (Sealmoor test page " + std::to_string(i) + ") Tj ET";
        QPDFObjectHandle contents = QPDFObjectHandle::newStream(&pdf, text);
        QPDFObjectHandle resources = QPDFObjectHandle::parse("<< /Font << >> >>");
        resources.getKey("/Font").replaceKey("/F1", font);
        QPDFObjectHandle page = pdf.makeIndirectObject(
            QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 612 792] >>"));
        page.replaceKey("/Contents", contents);
        page.replaceKey("/Resources", resources);
        helper.addPage(QPDFPageObjectHelper(page), false);
    }
}

}  // namespace

void WritePlainPdf(const fs::path& file, int pages) {
    QPDF pdf;
    pdf.emptyPDF();
    AddPages(pdf, pages);
    const std::string name = file.u8string();  // the writer keeps the pointer
    QPDFWriter writer(pdf, name.c_str());
    // A fixed /ID in place of a generated one, so it does not differ from run to run.
    writer.setStaticID(true);
    writer.write();
}

void WriteEncryptedPdf(const fs::path& file, const std::string& userPassword) {
    QPDF pdf;
    pdf.emptyPDF();
    AddPages(pdf, 1);
    const std::string name = file.u8string();  // the writer keeps the pointer
    QPDFWriter writer(pdf, name.c_str());
    // The flags allow accessibility and page assembly, and deny extraction, annotation, form
    // filling, other changes and printing. The last two encrypt the metadata and choose AES.
    writer.setR4EncryptionParametersInsecure(userPassword.c_str(), "author-owner", true, false, true, false, false,
                                             false, qpdf_r3p_none, true, true);
    writer.write();
}

// Only the metadata makes the claim: Helvetica is still not embedded, which PDF/A requires.
void WritePdfA(const fs::path& file, bool wellFormed) {
    QPDF pdf;
    pdf.emptyPDF();
    AddPages(pdf, 1);
    const std::string xmp =
        "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
        "<rdf:Description rdf:about=\"\" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\" "
        "pdfaid:part=\"2\" pdfaid:conformance=\"B\"/>\n"
        "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
        "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Archived minutes</rdf:li></rdf:Alt></dc:title>"
        "</rdf:Description>\n"
        "</rdf:RDF>" +
        std::string(wellFormed ? "</x:xmpmeta>" : "") + "\n<?xpacket end=\"w\"?>";
    QPDFObjectHandle metadata = QPDFObjectHandle::newStream(&pdf, xmp);
    metadata.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/Metadata"));
    metadata.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/XML"));
    pdf.getRoot().replaceKey("/Metadata", metadata);
    const std::string name = file.u8string();  // the writer keeps the pointer
    QPDFWriter writer(pdf, name.c_str());
    writer.setStaticID(true);
    writer.write();
}

HandMadePdf::HandMadePdf() : text("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n") {}

HandMadePdf& HandMadePdf::Object(int number, const std::string& body) {
    // The offset is taken before the object is appended, so it points at its number. The header is
    // 15 bytes long, so the first object is at 15.
    pending.emplace_back(number, text.size());
    text += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
    // /Size is the highest object number plus one, over all revisions: after objects 1 and 5 it is
    // 6, and rewriting object 1 later keeps it.
    size = std::max(size, number + 1);
    return *this;
}

HandMadePdf& HandMadePdf::Stream(int number, const std::string& dictionaryKeys, const std::string& data) {
    // /Length counts the data alone, not the line break before endstream.
    return Object(number, "<< " + dictionaryKeys + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
                              "\nendstream");
}

HandMadePdf& HandMadePdf::EndRevision(const std::string& trailerKeys) {
    std::sort(pending.begin(), pending.end());
    const std::size_t xref = text.size();
    text += "xref\n";
    // Zero means no revision has ended yet, as the header keeps a real offset above it. Only the
    // first section lists object 0, the head of the free list.
    if (lastXref == 0) text += "0 1\n0000000000 65535 f\r\n";
    for (const auto& [number, offset] : pending) {
        char entry[32];
        // An entry must be exactly 20 bytes, line end included: offset 15 gives "0000000015 00000
        // n" plus CR LF. Each object gets a subsection of its own, so gaps in the numbers need no
        // care.
        std::snprintf(entry, sizeof entry, "%010zu 00000 n\r\n", offset);
        text += std::to_string(number) + " 1\n" + entry;
    }
    text += "trailer\n<< " + trailerKeys + " /Size " + std::to_string(size) +
            (lastXref ? " /Prev " + std::to_string(lastXref) : std::string()) + " >>\nstartxref\n" +
            std::to_string(xref) + "\n%%EOF\n";
    lastXref = xref;
    pending.clear();
    return *this;
}

// The broken form needs an ended revision, or there is no startxref to find and replace throws.
// Earlier revisions keep theirs.
std::string HandMadePdf::Text(bool brokenStartxref) const {
    if (!brokenStartxref) return text;
    std::string broken = text;
    const std::size_t at = broken.rfind("startxref\n");
    broken.replace(at, std::string::npos, "startxref\n999999\n%%EOF\n");
    return broken;
}

fs::path QpdfTestFile(const std::string& name) {
    const fs::path folder = fs::u8path(SEALMOOR_QPDF_TEST_FILES);
    // A folder without this marker counts as missing, even if it holds files. The named file
    // itself is not checked.
    if (!fs::exists(folder / ".complete")) {
        throw std::runtime_error("QPDF's test files are missing in " + folder.u8string() + ": run scripts/deps");
    }
    return name.empty() ? folder : folder / fs::u8path(name);
}

// A file that cannot be opened gives an empty string, not an exception.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary);
    out << bytes;
    // A failed open also leaves the stream in a failed state, so this check covers it too.
    if (!out) throw std::runtime_error("cannot write " + file.u8string());
}

std::string ListFolder(const fs::path& folder) {
    std::vector<std::string> names;
    for (auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().u8string());
    // Directory order is unspecified; sorting gives tests a fixed string to compare, such as
    // "a.pdf;b.pdf;". Subfolders are named but not entered, and an empty folder gives "".
    std::sort(names.begin(), names.end());
    std::string list;
    for (auto& name : names) list += name + ";";
    return list;
}

}  // namespace fixtures
