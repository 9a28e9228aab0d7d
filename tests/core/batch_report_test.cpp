/*
 * Checks the texts and the exit status that a batch reports. CountOutcomes reduces the results to
 * counts, from which BatchExitStatus and SummaryLine work, so the status and the summary rest on
 * the same numbers. ProgressLine needs no results, only files, bytes and seconds.
 */
#include "cli/batch_report.h"

#include <gtest/gtest.h>

#include "tests/support/job_reports.h"

namespace {

TEST(BatchReport, CountsStatusAndLines) {
    using O = Outcome;
    struct Case {
        std::vector<O> outcomes;
        bool stopped;
        int status;
        const char* summary;
    };
    // Skipped files leave the status at 0; a failed or unstarted one makes it 1. Parts with a
    // count of zero are left out, and only a total of exactly 1 says "file".
    const Case cases[] = {
        {{O::Protected, O::Protected}, false, 0, "Protected 2 of 2 files, in 1.5 s."},
        {{O::Protected, O::Skipped}, false, 0, "Protected 1 of 2 files, 1 skipped (target exists), in 1.5 s."},
        {{O::Protected, O::Failed, O::Skipped},
         false,
         1,
         "Protected 1 of 3 files, 1 skipped (target exists), 1 failed, in 1.5 s."},
        {{O::Protected, O::NotStarted, O::NotStarted},
         true,
         1,
         "Stopped: protected 1 of 3 files, 2 not started, in 1.5 s."},
        {{}, false, 0, "Protected 0 of 0 files, in 1.5 s."},
        {{O::Protected}, false, 0, "Protected 1 of 1 file, in 1.5 s."},
    };
    for (const Case& c : cases) {
        std::vector<BatchResult> results;
        for (O o : c.outcomes) results.push_back({o, {}, {}});
        const BatchCounts counts = CountOutcomes(results);
        EXPECT_EQ(BatchExitStatus(counts), c.status) << c.summary;
        EXPECT_EQ(SummaryLine(counts, 1.5, c.stopped), c.summary);
    }
}

TEST(BatchReport, WarningsCountedAmongProtectedFiles) {
    const fixtures::SampleReports reports;
    const JobReport &plain = reports.plain, &pdfA = reports.pdfA, &repaired = reports.repaired, &both = reports.both,
                    &unreadable = reports.unreadable;

    // Counted among the protected files only: a failed file's report says nothing.
    std::vector<BatchResult> results = {
        {Outcome::Protected, {}, repaired},   {Outcome::Protected, {}, both},
        {Outcome::Protected, {}, pdfA},       {Outcome::Protected, {}, plain},
        {Outcome::Protected, {}, unreadable}, {Outcome::Failed, Failure(JobOutcome::LibraryError, "x.pdf", "x"), both}};
    // Two samples count as repaired (repaired, both) and two as no longer PDF/A (both, pdfA);
    // counting the failed file would make each three.
    EXPECT_EQ(SummaryLine(CountOutcomes(results), 2.0, false),
              "Protected 5 of 6 files (2 repaired from a damaged source, 2 no longer PDF/A, 1 may still claim "
              "PDF/A), 1 failed, in 2.0 s.");
    results.resize(1);
    EXPECT_EQ(SummaryLine(CountOutcomes(results), 2.0, false),
              "Protected 1 of 1 file (1 repaired from a damaged source), in 2.0 s.");
}

TEST(BatchReport, ProgressLine) {
    // The second line moves 4 MB in 2 s, so the other 92 MB need 46 s. Without any bytes done
    // there is no rate and no time left. Minutes run past 59: 399 MB at 0.1 MB/s take 3990 s,
    // shown as 66:30.
    EXPECT_EQ(ProgressLine(0, 300, 0, 96000000, 0.1), "0/300 files  0.0 of 96.0 MB");
    EXPECT_EQ(ProgressLine(12, 300, 4000000, 96000000, 2.0), "12/300 files  4.0 of 96.0 MB  2.0 MB/s  0:46 left");
    EXPECT_EQ(ProgressLine(1, 1, 5000000, 5000000, 3600.0), "1/1 file  5.0 of 5.0 MB  0.0 MB/s  0:00 left");
    EXPECT_EQ(ProgressLine(1, 100, 1000000, 400000000, 10.0), "1/100 files  1.0 of 400.0 MB  0.1 MB/s  66:30 left");
    EXPECT_EQ(ProgressLine(3, 4, 1500, 2000, 1.5), "3/4 files  1.5 of 2.0 kB  1.0 kB/s  0:01 left");
}


}  // namespace
