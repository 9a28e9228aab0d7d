// Every input the fuzz targets saved (tests/fuzz/TARGET/NAME), through the
// fuzzers' own checks and, for the job, poppler's and MuPDF's page counts of
// source and copy, one test each; and the checks themselves on files whose
// faults are known.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/fuzzers/fuzz_checks.h"
#include "tests/support/pdf_fixtures.h"

namespace fs = std::filesystem;

// With the sanitizers, undefined behaviour ends the run as a memory error
// does, so that the test fails instead of printing and going on.
extern "C" __attribute__((visibility("default"), used)) const char* __ubsan_default_options() {
    return "halt_on_error=1:print_stacktrace=1";
}

namespace {

const fs::path kInputs = fs::u8path(SEALMOOR_FUZZ_INPUTS);

struct SavedInput {
    std::string target;  // the fuzz target's folder: protection_job, xmp_reader
    fs::path file;
};

void PrintTo(const SavedInput& input, std::ostream* out) {
    *out << input.target << "/" << input.file.filename().string();
}

std::vector<SavedInput> SavedInputs() {
    std::vector<SavedInput> inputs;
    for (const char* target : {"protection_job", "xmp_reader"}) {
        std::error_code missing;
        for (const fs::directory_entry& entry : fs::directory_iterator(kInputs / target, missing)) {
            if (entry.is_regular_file()) inputs.push_back({target, entry.path()});
        }
    }
    std::sort(inputs.begin(), inputs.end(), [](const SavedInput& a, const SavedInput& b) { return a.file < b.file; });
    return inputs;
}

// tests/fuzz/known_faults.txt: "TARGET/NAME what is wrong" per line, for an
// input whose fault is known and mended elsewhere; such an input must still
// go wrong, and exactly as said, so that a mend takes it off the list.
std::map<std::string, std::string> KnownFaults() {
    std::map<std::string, std::string> known;
    std::ifstream list(kInputs / "known_faults.txt");
    std::string line;
    while (std::getline(list, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string name, reason;
        fields >> name;
        std::getline(fields >> std::ws, reason);
        known[name] = reason;
    }
    return known;
}

std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The number after "Pages:" in what `command` prints; -1 when it fails or
// names none.
long ReaderPages(const std::string& command) {
    std::FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe) return -1;
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    if (pclose(pipe) != 0) return -1;
    const std::size_t at = text.find("\nPages:");
    return at == std::string::npos ? -1 : std::strtol(text.c_str() + at + 8, nullptr, 10);
}

// A copy that a reader shows with fewer pages than the source it shows,
// or not at all.
std::string ReadersLosePages(const fs::path& source, const fs::path& copy) {
    struct Reader {
        const char* name;
        std::string source, copy;
    };
    const std::string password = Quote(fuzzing::kJobPassword);
    const Reader readers[] = {
        {"poppler", "pdfinfo " + Quote(source.string()), "pdfinfo -upw " + password + " " + Quote(copy.string())},
        {"MuPDF", "mutool info " + Quote(source.string()), "mutool info -p " + password + " " + Quote(copy.string())},
    };
    for (const Reader& reader : readers) {
        const long before = ReaderPages(reader.source);
        if (before <= 0) continue;
        const long after = ReaderPages(reader.copy);
        if (after < before) {
            return std::string("wrong success for ") + reader.name + ": " + std::to_string(before) +
                   " pages in the source, " + (after < 0 ? std::string("none") : std::to_string(after)) +
                   " in the copy";
        }
    }
    return std::string();
}

class FuzzReplay : public testing::TestWithParam<SavedInput> {};

TEST_P(FuzzReplay, HoldsItsChecks) {
    const SavedInput& input = GetParam();
    const std::string bytes = fixtures::ReadBytes(input.file);
    std::string wrong;
    if (input.target == "protection_job") {
        fixtures::TempFolder folder;
        wrong = fuzzing::ProtectAndCheck(bytes, folder / "job", ReadersLosePages);
    } else {
        wrong = fuzzing::CheckXmpReading(bytes);
    }
    const std::string name = input.target + "/" + input.file.filename().string();
    const auto known = KnownFaults();
    const auto fault = known.find(name);
    if (fault == known.end()) {
        EXPECT_EQ(wrong, "") << name;
    } else {
        EXPECT_EQ(wrong, fault->second) << name << " is listed in known_faults.txt; once mended, take it off";
    }
}

std::string TestName(const testing::TestParamInfo<SavedInput>& info) {
    std::string name = info.param.target + "_" + info.param.file.filename().string();
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FuzzReplay);
INSTANTIATE_TEST_SUITE_P(Saved, FuzzReplay, testing::ValuesIn(SavedInputs()), TestName);

// The job's check holds a copy against the source as QPDF reads both.
TEST(FuzzChecks, CompareCopyPagesFindsLostPagesAndCopiesThatDoNotOpen) {
    fixtures::TempFolder folder;
    fixtures::WritePlainPdf(folder / "two.pdf", 2);
    fixtures::WriteEncryptedPdf(folder / "one-locked.pdf", "pw");
    fixtures::WriteEncryptedPdf(folder / "one-open.pdf", "");
    EXPECT_EQ(fuzzing::CompareCopyPages(folder / "two.pdf", folder / "one-locked.pdf", "pw"),
              "wrong success: the copy has 1 pages, the source 2");
    EXPECT_EQ(fuzzing::CompareCopyPages(folder / "one-open.pdf", folder / "one-locked.pdf", "pw"), "");
    EXPECT_NE(fuzzing::CompareCopyPages(folder / "one-open.pdf", folder / "one-locked.pdf", "other")
                  .find("wrong success: the copy does not open"),
              std::string::npos);
    // A job on a sound source passes; a source that is no PDF fails cleanly.
    EXPECT_EQ(fuzzing::ProtectAndCheck(fixtures::ReadBytes(folder / "two.pdf"), folder / "job", ReadersLosePages), "");
    EXPECT_EQ(ReadersLosePages(folder / "two.pdf", folder / "one-locked.pdf"),
              "wrong success for poppler: 2 pages in the source, none in the copy");
    EXPECT_EQ(fuzzing::ProtectAndCheck("not a PDF", folder / "job"), "");
}

TEST(FuzzChecks, XmpReadingHoldsTheCutAndSeesClaimsAsAParserDoes) {
    const std::string head =
        "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>";
    const std::string tail = "</rdf:RDF></x:xmpmeta>";
    const std::string ns = "xmlns:pdfaid='http://www.aiim.org/pdfa/ns/id/'";
    EXPECT_EQ(fuzzing::CheckXmpReading(head + "<rdf:Description " + ns + " pdfaid:part='2'/>" + tail), "");
    EXPECT_EQ(fuzzing::CheckXmpReading(head + "<rdf:Description " + ns + "><pdfaid:part>1</pdfaid:part>" +
                                       "</rdf:Description>" + tail),
              "");
    struct Case {
        std::string xmp;
        bool claims;
    };
    const Case cases[] = {
        {head + "<rdf:Description " + ns + " pdfaid:part='2'/>" + tail, true},
        {head + "<rdf:Description " + ns + "><pdfaid:part>1</pdfaid:part></rdf:Description>" + tail, true},
        // The schema's name with a character reference, behind a document type.
        {"<!DOCTYPE x:xmpmeta>" + head +
             "<rdf:Description xmlns:pdfaid='http://www.aiim.org/pdfa/ns/id&#x2F;' pdfaid:part='2'/>" + tail,
         true},
        {head + "<rdf:Description " + ns + " pdfaid:conformance='B'/>" + tail, false},
        {head + "<rdf:Description xmlns:pdfaid='http://example.com/' pdfaid:part='2'/>" + tail, false},
        {head + "<rdf:Description " + ns + " pdfaid:part='2'/>", false},  // not well-formed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xmp);
        EXPECT_EQ(fuzzing::XmlParserFindsPdfAClaim(c.xmp), c.claims);
    }
}

}  // namespace
