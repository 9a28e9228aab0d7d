// What a batch of sealmoor-cli reports: each file's outcome, the counts,
// the closing line and the progress line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "protect/job_outcome.h"
#include "protect/protect_job.h"

// What became of one file of a batch.
enum class Outcome { NotStarted, Protected, Skipped, Failed };

struct BatchResult {
    Outcome outcome = Outcome::NotStarted;
    JobResult job;     // what the job came to
    JobReport report;  // what the job found in a protected one
};

// What a job's outcome counts as in a batch: a target that exists (left
// alone, or written by another run meanwhile) is skipped.
Outcome BatchOutcomeOf(JobOutcome kind);

struct BatchCounts {
    std::size_t total = 0, done = 0, skipped = 0, failed = 0, notStarted = 0;
    // Of the protected ones: from a repaired damaged source, no longer PDF/A,
    // with unreadable metadata that may still claim PDF/A.
    std::size_t repaired = 0, noLongerPdfA = 0, mayStillClaimPdfA = 0;
};
BatchCounts CountOutcomes(const std::vector<BatchResult>& results);

// kExitAllDone when no file failed and none was left unstarted, else kExitFailed.
int BatchExitStatus(const BatchCounts& counts);

// The closing line, e.g. "Protected 3 of 4 files, 1 skipped (target exists), in 2.5 s.";
// protected files with warnings are counted in brackets behind the files.
std::string SummaryLine(const BatchCounts& counts, double seconds, bool stopped);

// The line that rewrites itself on a terminal, e.g.
// "12/300 files  4.1 of 96.0 MB  2.3 MB/s  0:40 left".
std::string ProgressLine(std::size_t filesDone, std::size_t files, std::uint64_t bytesDone, std::uint64_t bytes,
                         double seconds);
