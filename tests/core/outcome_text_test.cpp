#include "cli/outcome_text.h"

#include <gtest/gtest.h>

namespace {

// The command line's words on a protected file, a sentence each.
TEST(JobWarnings, WarningsOfProtectedFiles) {
    JobReport plain, pdfA, repaired, both, unreadable;
    pdfA.wasPdfA = true;
    unreadable.mayStillClaimPdfA = true;
    repaired.warnings = 3;
    repaired.firstWarning = "EOF while reading token";
    both = repaired;
    both.wasPdfA = true;
    both.warnings = 1;
    const std::string pdfANote =
        "The source is a PDF/A file. PDF/A does not allow encryption, so the protected copy is no longer PDF/A.";
    EXPECT_EQ(JobWarnings(plain), std::vector<std::string>{});
    EXPECT_EQ(JobWarnings(pdfA), std::vector<std::string>{pdfANote});
    EXPECT_EQ(JobWarnings(unreadable),
              std::vector<std::string>{"The source's metadata names PDF/A but could not be read, so the protected "
                                       "copy may still claim PDF/A, which does not allow encryption."});
    EXPECT_EQ(JobWarnings(repaired), std::vector<std::string>{
                                         "The source PDF file is damaged and was repaired as it was read (3 problems, "
                                         "the first: EOF while reading token). Check the protected copy."});
    EXPECT_EQ(JobWarnings(both),
              (std::vector<std::string>{pdfANote, "The source PDF file is damaged and was repaired as it was read "
                                                  "(1 problem, the first: EOF while reading token). Check the "
                                                  "protected copy."}));
}

}  // namespace
