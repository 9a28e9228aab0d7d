/*
 * Checks that a name counts as a PDF by its last four characters alone, ".pdf" in upper, lower or
 * mixed case: "a.pdf.txt" fails, and so does a plain name inside a folder ending in ".pdf".
 */
#include "protect/pdf_name.h"

#include <gtest/gtest.h>

namespace {

TEST(IsPdfName, Names) {
    const struct {
        const char* name;
        bool pdf;
    } cases[] = {
        {"a.pdf", true},
        {"Report.PDF", true},
        {".pdf", true},
        {R"(C:\Docs\report.pdf)", true},
        {R"(C:\Docs\Report.Pdf)", true},
        {R"(C:\Docs\old.pdf)", true},  // a folder of that name too
        {"a.pdf.txt", false},
        {"pdf", false},
        {"a.pd", false},
        {R"(C:\Docs\report.pdfx)", false},
        {R"(C:\Docs\report)", false},
        {R"(C:\old.pdf\report)", false},
        {R"(C:\Docs\report.)", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsPdfName(c.name), c.pdf) << c.name;
}

}  // namespace
