// The job's reports on protected files that the command line's tests word
// and count: nothing to say, a PDF/A source, one whose metadata names PDF/A
// unreadably, a repaired one, and one both repaired and PDF/A.
#pragma once

#include "protect/protect_job.h"

namespace fixtures {

struct SampleReports {
    JobReport plain, pdfA, unreadable, repaired, both;

    SampleReports() {
        pdfA.wasPdfA = true;
        unreadable.mayStillClaimPdfA = true;
        repaired.warnings = 3;
        repaired.firstWarning = "EOF while reading token";
        both = repaired;
        both.wasPdfA = true;
        both.warnings = 1;
    }
};

}  // namespace fixtures
