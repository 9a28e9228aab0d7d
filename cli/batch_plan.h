// What a batch of sealmoor-cli decides, on plain texts: the rows of a CSV
// list, the files a folder maps to, and what it reports at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "protect/protect_job.h"
#include "protect/protection_settings.h"
#include "text/secret.h"

// One file of a batch. Texts are UTF-8.
struct BatchItem {
    std::string source;
    std::string target;
    Secret userPassword;
    Secret permissionPassword;       // empty: the batch's own, if any
    int line = 0;                    // the list row it came from; 0 for a folder
    std::uint64_t bytes = 0;         // the source's size, for the progress
};

// Windows path rules (drive letters, backslashes, letter case ignored) on
// Windows, POSIX rules elsewhere.
#ifdef _WIN32
constexpr bool kWindowsPaths = true;
#else
constexpr bool kWindowsPaths = false;
#endif

// Splits CSV text into records of fields by the usual rules: fields
// separated by commas, records by LF or CR LF, a field in double quotes may
// hold commas, line ends and doubled quotes. `lines` gets the line each
// record starts on, `quoted` (when given) whether each field was in quotes.
// Empty lines are skipped. False with "line N: ..." in `error` when a quoted
// field is not closed or text follows its closing quote.
bool ParseCsv(std::string_view text, std::vector<std::vector<std::string>>& records, std::vector<int>& lines,
              std::string& error, std::vector<std::vector<bool>>* quoted = nullptr);

// The folder part of `path`, with its separator ("" when it has none).
std::string FolderOfPath(const std::string& path, bool windowsRules = kWindowsPaths);

// `path` as named from the list: unchanged when absolute, else under `folder`.
std::string ResolveListPath(const std::string& folder, const std::string& path, bool windowsRules = kWindowsPaths);

// The items of a list file's text (UTF-8, a byte order mark allowed), paths
// resolved against `listFolder`. Every fault is collected, each as
// "line N: ...": a missing or unknown column, a row with a missing field, a
// field that is not text or holds a control character (a line break among
// them), an unquoted field with spaces at its start or end (quotes keep
// them), a password the encryption cannot hold, a target named twice in
// the same spelling. True when there was none. The fields it read on the way
// are wiped: the list holds passwords.
bool ParseBatchList(std::string_view text, const std::string& listFolder, int encryptionType,
                    std::vector<BatchItem>& items, std::vector<std::string>& errors,
                    bool windowsRules = kWindowsPaths);

// Checks a batch's files on the disk before any is written, by what each
// path names rather than how it is spelt (relative or absolute, "..",
// links, letter case where the file system ignores it): no target may be a
// folder, its own source, another item's source, another item's target or
// `listFile` (empty for the folder form), and every path must fit the
// system. Each fault goes to `errors` as "line N: ..." (a folder's item:
// "SOURCE: ..."). True when there was none.
bool CheckBatchFiles(const std::vector<BatchItem>& items, const std::string& listFile,
                     std::vector<std::string>& errors);

// True when one of two folders (absolute, normalised paths) is the other or
// lies inside it.
bool FoldersNest(const std::string& first, const std::string& second, bool windowsRules = kWindowsPaths);

// True when the file name ends in ".pdf" in any letter case.
bool IsPdfName(const std::string& name);

// Whether SOURCE TARGET asks for the folder form: the source is a folder and
// the target is one too, or is still missing and not named like a PDF. A
// folder with a file target stays the single-file form, which refuses it.
bool IsFolderForm(bool sourceIsFolder, bool targetExists, bool targetIsFolder, const std::string& target);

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

// The warnings on a protected file, a sentence each: a PDF/A source whose
// copy is no longer PDF/A (or whose unreadable metadata may still claim it),
// a damaged source that was repaired.
std::vector<std::string> JobWarnings(const JobReport& report);

struct BatchCounts {
    std::size_t total = 0, done = 0, skipped = 0, failed = 0, notStarted = 0;
    // Of the protected ones: from a repaired damaged source, no longer PDF/A,
    // with unreadable metadata that may still claim PDF/A.
    std::size_t repaired = 0, noLongerPdfA = 0, mayStillClaimPdfA = 0;
};
BatchCounts CountOutcomes(const std::vector<BatchResult>& results);

// 0 when no file failed and none was left unstarted, else 1.
int BatchExitStatus(const BatchCounts& counts);

// The closing line, e.g. "Protected 3 of 4 files, 1 skipped (target exists), in 2.5 s.";
// protected files with warnings are counted in brackets behind the files.
std::string SummaryLine(const BatchCounts& counts, double seconds, bool stopped);

// The line that rewrites itself on a terminal, e.g.
// "12/300 files  4.1 of 96.0 MB  2.3 MB/s  0:40 left".
std::string ProgressLine(std::size_t filesDone, std::size_t files, std::uint64_t bytesDone, std::uint64_t bytes,
                         double seconds);
