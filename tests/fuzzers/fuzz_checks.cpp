/*
 * Puts one input through the protection job or the XMP reader and returns a text naming the first
 * thing found wrong, empty when nothing is. On the job path the bytes become a source file in a
 * working folder, the job runs, and its result is held against what the folder then contains and
 * against the page counts QPDF reads. On the XMP path the reader's findings are checked for
 * consistency, the cut text is read again, and Expat gives a second opinion on claims the reader
 * did not handle.
 */
#include "tests/fuzzers/fuzz_checks.h"

#include <climits>
#include <cstddef>
#include <exception>
#include <fstream>
#include <memory>
#include <string_view>
#include <system_error>

#include <expat.h>
#include <qpdf/QPDF.hh>

#include "protect/protect_job.h"
#include "protect/source_checks.h"

namespace fs = std::filesystem;

namespace fuzzing {

const char kJobPassword[] = "fuzz-Password1";

namespace {

// Pages as QPDF reads them, its warnings and repairs allowed; throws where
// it cannot open the file at all.
std::size_t QpdfPageCount(const fs::path& file, const char* password) {
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processFile(file.c_str(), password);
    return pdf.getAllPages().size();
}

// What the folder holds besides the source.
std::string OtherFiles(const fs::path& folder, const fs::path& source) {
    std::string names;
    std::error_code ignored;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ignored)) {
        // The comparison by text works because the iterator's paths begin with the same `folder`
        // that `source` was built from.
        if (entry.path() == source) continue;
        names += (names.empty() ? "" : ", ") + entry.path().filename().string();
    }
    return names;
}

}  // namespace

std::string CompareCopyPages(const fs::path& source, const fs::path& copy, const std::string& password) {
    std::size_t sourcePages = 0;
    try {
        // No password is given here, so a source that QPDF cannot open without one ends the
        // comparison with no fault.
        sourcePages = QpdfPageCount(source, nullptr);
    } catch (const std::exception&) {
        return std::string();  // nothing to hold the copy against
    }
    std::size_t copyPages = 0;
    try {
        copyPages = QpdfPageCount(copy, password.c_str());
    } catch (const std::exception& e) {
        return std::string("wrong success: the copy does not open: ") + e.what();
    }
    // Only a loss counts: 2 pages against a source's 3 is reported, 4 against 3 passes.
    if (copyPages < sourcePages) {
        return "wrong success: the copy has " + std::to_string(copyPages) + " pages, the source " +
               std::to_string(sourcePages);
    }
    return std::string();
}

std::string ProtectAndCheck(const std::string& bytes, const fs::path& folder, const CopyCheck& alsoCheck) {
    fs::create_directories(folder);
    const fs::path source = folder / "source.pdf";
    const fs::path target = folder / "protected.pdf";
    std::error_code ignored;
    // Leftovers of an earlier call must go first, or OtherFiles would blame them on this job.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ignored)) fs::remove(entry.path(), ignored);
    {
        // The inner block closes the stream before the job opens the file.
        std::ofstream out(source, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) return "the source could not be written to " + source.string();
    }

    ProtectionSettings settings = DefaultProtectionSettings();
    JobOptions options;
    options.invalidateSignatures = true;
    options.minimumEncryption = Rc4_128;
    const JobResult result = RunProtectionJobUtf8(settings, source.string(), target.string(), Secret(kJobPassword),
                                                  options);

    std::string wrong;
    // Listed before `alsoCheck` runs, so files which that check might add are not counted as the
    // job's. After a success the list must be exactly "protected.pdf"; after a failure it must be
    // empty.
    const std::string left = OtherFiles(folder, source);
    if (result.Protected()) {
        wrong = CompareCopyPages(source, target, kJobPassword);
        if (wrong.empty() && left != target.filename().string()) wrong = "the job left " + left;
        if (wrong.empty() && alsoCheck) wrong = alsoCheck(source, target);
    } else if (!left.empty()) {
        wrong = "the job failed (" + result.detail + ") and left " + left;
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ignored)) fs::remove(entry.path(), ignored);
    return wrong;
}

namespace {

const char kPdfAIdNamespace[] = "http://www.aiim.org/pdfa/ns/id/";

struct ClaimSearch {
    bool found = false;
    static bool IsPart(const XML_Char* name) {
        const std::string_view text(name);
        // `sizeof` counts the closing null, hence the - 1: 31 characters of namespace plus 5 of
        // "|part" make 36. Testing the length first also keeps the last `substr` from throwing on
        // a shorter name.
        return text.size() == sizeof kPdfAIdNamespace - 1 + 5 &&
               text.substr(0, sizeof kPdfAIdNamespace - 1) == kPdfAIdNamespace &&
               text.substr(sizeof kPdfAIdNamespace - 1) == "|part";
    }
    static void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
        ClaimSearch& search = *static_cast<ClaimSearch*>(data);
        search.found = search.found || IsPart(name);
        // Expat passes names and values alternately up to a null pointer, so steps of two look at
        // names only.
        for (const XML_Char** a = attributes; *a; a += 2) search.found = search.found || IsPart(*a);
    }
};

}  // namespace

bool XmlParserFindsPdfAClaim(const std::string& xmp) {
    // XML_Parse takes its length as an int, which a larger size would not fit.
    if (xmp.size() > static_cast<std::size_t>(INT_MAX)) return false;
    // The '|' makes Expat report names as namespace, '|', local name, the form IsPart compares.
    std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreateNS(nullptr, '|'),
                                                                        &XML_ParserFree);
    if (!parser) return false;
    ClaimSearch search;
    XML_SetUserData(parser.get(), &search);
    XML_SetElementHandler(parser.get(), ClaimSearch::OnStart, nullptr);
    const bool parsed = XML_Parse(parser.get(), xmp.data(), static_cast<int>(xmp.size()), XML_TRUE) == XML_STATUS_OK;
    // A claim seen before a syntax error does not count.
    return parsed && search.found;
}

std::string CheckXmpReading(const std::string& xmp) {
    const XmpPdfA found = ReadXmpPdfA(xmp);
    std::size_t lastBegin = 0;
    for (const auto& [begin, end] : found.properties) {
        if (begin > end || end > xmp.size()) return "a property outside the text";
        // Equal starts pass: 10, 40, 40 is in order, 10, 40, 25 is not.
        if (begin < lastBegin) return "properties out of order";
        lastBegin = begin;
    }
    const std::string cut = RemovePdfAIdentification(xmp);
    if (!found.readable) {
        if (cut != xmp) return "an unreadable packet was changed by the cut";
    } else {
        const XmpPdfA after = ReadXmpPdfA(cut);
        if (!after.readable) return "the cut packet is no longer readable";
        if (after.claims || XmpClaimsPdfA(cut)) return "the cut packet still claims PDF/A";
        if (!after.properties.empty()) return "the cut packet still holds a property of the schema";
    }
    // What the job does with the packet: cuts the claim, or says it may remain.
    const bool handled = found.readable ? found.claims : NamesPdfAIdSchema(xmp);
    // Expat is asked only when the reader left the packet unhandled.
    if (!handled && XmlParserFindsPdfAClaim(xmp)) {
        return "missed claim: an XML parser finds pdfaid:part, the reader neither cuts it nor says it may remain";
    }
    return std::string();
}

}  // namespace fuzzing
