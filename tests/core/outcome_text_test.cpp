#include "cli/outcome_text.h"

#include <gtest/gtest.h>

#include "tests/support/job_reports.h"

namespace {

// The command line's words on a protected file, a sentence each.
TEST(JobWarnings, WarningsOfProtectedFiles) {
    const fixtures::SampleReports reports;
    const JobReport &plain = reports.plain, &pdfA = reports.pdfA, &repaired = reports.repaired, &both = reports.both,
                    &unreadable = reports.unreadable;
    const std::string pdfANote =
        "The source is a PDF/A file. PDF/A does not allow encryption, so the protected copy is no longer PDF/A.";
    EXPECT_EQ(JobWarnings(plain), std::vector<std::string>{});
    EXPECT_EQ(JobWarnings(pdfA), std::vector<std::string>{pdfANote});
    EXPECT_EQ(JobWarnings(unreadable),
              std::vector<std::string>{"The source's metadata names PDF/A but could not be read, so the protected "
                                       "copy may still claim PDF/A, which does not allow encryption."});
    EXPECT_EQ(JobWarnings(repaired),
              std::vector<std::string>{"The source PDF file is damaged and was repaired as it was read (3 problems, "
                                       "the first: EOF while reading token). Check the protected copy."});
    EXPECT_EQ(JobWarnings(both),
              (std::vector<std::string>{pdfANote,
                                        "The source PDF file is damaged and was repaired as it was read "
                                        "(1 problem, the first: EOF while reading token). Check the "
                                        "protected copy."}));
}

// A name's control characters are written out wherever a line shows it, so
// that "\r" and an escape sequence cannot rewrite the line on a terminal.
TEST(CliLines, ControlCharactersInNamesAreEscaped) {
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"/in/a.pdf", "/in/a.pdf"},
        {"/in/ok\rProtected.pdf", "/in/ok\\rProtected.pdf"},
        {"/in/a\x1b[2K\x1b[1A.pdf", "/in/a\\x1b[2K\\x1b[1A.pdf"},
        {"line\nbreak\ttab\x7f\x01", "line\\nbreak\\ttab\\x7f\\x01"},
        // C1 controls (a CSI is one), but not the letters after them.
        {"a\xC2\x9B"
         "2Jb\xC2\x85",
         "a\\u009b2Jb\\u0085"},
        {"caf\xC3\xA9 \xC2\xA0\xC2\xBF \xE5\xAF\x86 \xF0\xA0\x80\x80",
         "caf\xC3\xA9 \xC2\xA0\xC2\xBF \xE5\xAF\x86 \xF0\xA0\x80\x80"},
        // Bytes of no character (a name that is not UTF-8): a lone 0x9B is a
        // CSI to an 8-bit terminal.
        {"a\x9b"
         "2Jb",
         "a\\x9b2Jb"},
        {"M\xFCller\xC3", "M\\xfcller\\xc3"},
        {"\xE5\xAF.pdf", "\\xe5\\xaf.pdf"},
        {"\xC0\x80", "\\xc0\\x80"},
        {R"(C:\Docs\report.pdf)", R"(C:\Docs\report.pdf)"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(EscapeControlCharacters(c.text), c.shown);
        EXPECT_EQ(CliErrorLine(c.text), std::string("sealmoor-cli: ") + c.shown + "\n");
        EXPECT_EQ(CliWarningLine(c.text), std::string("warning: ") + c.shown + "\n");
    }
    // A failure's whole line, the name inside it included.
    EXPECT_EQ(CliErrorLine(CliFailureText(Failure(JobOutcome::SourceMissing, "/in/x\r\x1b[32mok.pdf"))),
              "sealmoor-cli: /in/x\\r\\x1b[32mok.pdf: The source PDF file is not found.\n");
}

}  // namespace
