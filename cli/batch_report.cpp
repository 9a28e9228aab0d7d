/*
 * Turns the results of a batch into counts, an exit status and the lines shown to the user.
 * CountOutcomes tallies the results, and BatchExitStatus and SummaryLine work from its counts
 * alone. ProgressLine stands apart and is built from running totals while the batch goes on.
 */
#include "cli/batch_report.h"

#include <cstdio>

#include "cli/exit_status.h"

BatchCounts CountOutcomes(const std::vector<BatchResult>& results) {
    BatchCounts counts;
    counts.total = results.size();
    for (const BatchResult& result : results) {
        switch (result.outcome) {
            case Outcome::Protected:
                ++counts.done;
                // These three overlap: one file can be in several of them, so they are details of
                // done and not shares of it. The four outcomes do add up to total.
                if (result.report.warnings > 0) ++counts.repaired;
                if (result.report.wasPdfA) ++counts.noLongerPdfA;
                if (result.report.mayStillClaimPdfA) ++counts.mayStillClaimPdfA;
                break;
            case Outcome::Skipped:
                ++counts.skipped;
                break;
            case Outcome::Failed:
                ++counts.failed;
                break;
            case Outcome::NotStarted:
                ++counts.notStarted;
                break;
        }
    }
    return counts;
}

Outcome BatchOutcomeOf(JobOutcome kind) {
    if (kind == JobOutcome::Protected) return Outcome::Protected;
    if (kind == JobOutcome::TargetExists) return Outcome::Skipped;
    // Every other kind is a failure, so a new JobOutcome value counts as failed until it gets a
    // line here.
    return Outcome::Failed;
}

int BatchExitStatus(const BatchCounts& counts) {
    // Skipped files do not spoil the status, and an empty batch counts as all done. A stopped run
    // fails only if a file was left unstarted.
    return counts.failed == 0 && counts.notStarted == 0 ? kExitAllDone : kExitFailed;
}

namespace {

// The format must take exactly one double; text beyond 63 characters is cut off.
std::string Format(const char* format, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

std::string Files(std::size_t count) { return std::to_string(count) + (count == 1 ? " file" : " files"); }

}  // namespace

std::string SummaryLine(const BatchCounts& counts, double seconds, bool stopped) {
    std::string line = std::string(stopped ? "Stopped: protected " : "Protected ") + std::to_string(counts.done) +
                       " of " + Files(counts.total);
    // The notes gather separately so that the brackets appear only when there is something in
    // them, as in "Protected 3 of 4 files (1 repaired from a damaged source, 2 no longer PDF/A), 1
    // failed, in 2.5 s."
    std::string notes;
    if (counts.repaired > 0) notes += std::to_string(counts.repaired) + " repaired from a damaged source";
    if (counts.noLongerPdfA > 0) {
        notes += (notes.empty() ? "" : ", ") + std::to_string(counts.noLongerPdfA) + " no longer PDF/A";
    }
    if (counts.mayStillClaimPdfA > 0) {
        notes += (notes.empty() ? "" : ", ") + std::to_string(counts.mayStillClaimPdfA) + " may still claim PDF/A";
    }
    if (!notes.empty()) line += " (" + notes + ")";
    if (counts.skipped > 0) line += ", " + std::to_string(counts.skipped) + " skipped (target exists)";
    if (counts.failed > 0) line += ", " + std::to_string(counts.failed) + " failed";
    if (counts.notStarted > 0) line += ", " + std::to_string(counts.notStarted) + " not started";
    return line + ", in " + Format("%.1f", seconds) + " s.";
}

std::string ProgressLine(std::size_t filesDone, std::size_t files, std::uint64_t bytesDone, std::uint64_t bytes,
                         double seconds) {
    // Megabytes, or kilobytes for a small batch.
    const double unit = bytes < 1000000 ? 1e3 : 1e6;
    // The limit must match the one for the unit above. Both go by the total, so the unit stays the
    // same from start to end of a batch.
    const char* name = bytes < 1000000 ? " kB" : " MB";
    std::string line = std::to_string(filesDone) + "/" + Files(files) + "  " +
                       Format("%.1f", static_cast<double>(bytesDone) / unit) + " of " +
                       Format("%.1f", static_cast<double>(bytes) / unit) + name;
    // No rate is shown in the first second or before any bytes are counted, which also keeps the
    // divisions below from dividing by zero.
    if (seconds >= 1 && bytesDone > 0) {
        const double rate = static_cast<double>(bytesDone) / seconds;
        line += "  " + Format("%.1f", rate / unit) + name + "/s";
        // bytesDone must not exceed bytes, as the unsigned difference would wrap round. With 5 of
        // 50 MB done in 10 s the rate is 0.5 MB/s, and the other 45 MB take 90 s, shown as "1:30
        // left". Minutes are not split into hours.
        const auto left = static_cast<long long>(static_cast<double>(bytes - bytesDone) / rate + 0.5);
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "  %lld:%02lld left", left / 60, left % 60);
        line += buffer;
    }
    return line;
}
