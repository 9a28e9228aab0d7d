#include "cli/batch_command.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <utility>

#include "cli/batch_list.h"
#include "cli/batch_plan.h"
#include "cli/batch_report.h"
#include "cli/batch_run.h"
#include "cli/console.h"
#include "cli/exit_status.h"
#include "cli/folder_walk.h"
#include "cli/outcome_text.h"
#include "cli/password_input.h"
#include "protect/password_rules.h"
#include "protect/pdf_name.h"
#include "protect/protect_job.h"
#include "protect/system_path.h"
#include "text/wipe.h"

namespace fs = std::filesystem;

namespace {

int UsageError(const std::string& text) {
    WriteText(stderr, CliErrorLine(text));
    return kExitUsageError;
}

// Runs the items and reports: the progress line on a terminal, then each
// failure on stderr and the summary on stdout.
int RunAndReport(const CliOptions& options, const std::vector<BatchItem>& items) {
    std::atomic<bool> stop{false};
    StopOnInterrupt(stop);
    const bool showProgress = !options.quiet && IsTerminal(stderr);
    const auto start = std::chrono::steady_clock::now();
    auto seconds = [&]() { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    std::size_t shownWidth = 0;
    auto clearProgress = [&]() {
        if (shownWidth > 0) WriteText(stderr, "\r" + std::string(shownWidth, ' ') + "\r");
        shownWidth = 0;
    };
    bool stopNoted = false;
    double lastShown = -1;
    auto onTick = [&](const BatchProgress& progress) {
        if (stop.load() && !stopNoted) {
            stopNoted = true;
            clearProgress();
            WriteText(stderr, "Stopping: no new file is started; the running ones finish.\n");
        }
        const double now = seconds();
        if (!showProgress || now - lastShown < 0.2) return;
        lastShown = now;
        std::string line = ProgressLine(progress.filesDone, progress.files, progress.bytesDone, progress.bytes, now);
        const std::size_t width = line.size();
        if (width < shownWidth) line += std::string(shownWidth - width, ' ');
        WriteText(stderr, "\r" + line);
        std::fflush(stderr);
        shownWidth = width;
    };

    int jobs = options.jobs;
    if (jobs == 0) jobs = std::max(1u, std::thread::hardware_concurrency());
    JobOptions jobOptions;
    jobOptions.minimumEncryption = options.minimumEncryption;
    jobOptions.invalidateSignatures = options.invalidateSignatures;
    const std::vector<BatchResult> results = RunBatch(options.settings, items, jobs, options.overwrite, stop, onTick,
                                                      jobOptions);
    clearProgress();

    for (std::size_t i = 0; i < items.size(); ++i) {
        std::string where = items[i].line > 0 ? "line " + std::to_string(items[i].line) + ": " : "";
        if (results[i].outcome == Outcome::Failed) {
            WriteText(stderr, CliErrorLine(where + CliFailureText(results[i].job)));
        } else if (results[i].outcome == Outcome::Protected) {
            for (const std::string& warning : JobWarnings(results[i].report)) {
                WriteText(stderr, CliWarningLine(where + items[i].source + ": " + warning));
            }
        }
    }
    const BatchCounts counts = CountOutcomes(results);
    if (!options.quiet) {
        WriteText(stdout, SummaryLine(counts, seconds(), counts.notStarted > 0) + "\n");
        std::fflush(stdout);
    }
    return BatchExitStatus(counts);
}

std::uint64_t SizeOf(const std::string& path) {
    std::error_code code;
    // An unreadable size becomes 0 instead of an error, so it does not end the batch here.
    const std::uintmax_t size = fs::file_size(fs::u8path(SystemPath(path)), code);
    return code ? 0 : size;
}

// A password the batch's encryption cannot hold is refused before any file.
// A password that some readers cannot send with the batch's encryption is
// refused before any file: false with the failure that says so.
bool Encodable(const CliOptions& options, const Secret& password, JobResult& failure) {
    const PasswordProblem problem = CheckPasswordForReaders(password.view(), options.settings.encryptionType);
    if (!problem) return true;
    failure = Failure(JobOutcome::PasswordNotEncodable, "", problem.character);
    failure.encryptionType = options.settings.encryptionType;
    return false;
}

}  // namespace

int RunFolderBatch(const CliOptions& options, const Secret& userPassword) {
    const fs::path source = fs::u8path(options.source);
    const fs::path target = fs::u8path(options.target);
    // Each step has its own code: a failure of any of them counts.
    std::error_code codes[4];
    const fs::path sourceFull = fs::weakly_canonical(fs::absolute(source, codes[0]), codes[1]);
    const fs::path targetFull = fs::weakly_canonical(fs::absolute(target, codes[2]), codes[3]);
    const bool failed = std::any_of(std::begin(codes), std::end(codes),
                                    [](const std::error_code& c) { return bool(c); });
    if (failed || FoldersNest(sourceFull.u8string(), targetFull.u8string())) {
        return UsageError("the source and target folders may not contain one another");
    }
    JobResult refused;
    if (!Encodable(options, userPassword, refused) ||
        !Encodable(options, options.settings.permissionPassword, refused)) {
        return UsageError(CliFailureText(refused));
    }

    std::vector<std::string> files;
    std::string error;
    if (!ListFilesBeneath(options.source, files, error)) {
        return UsageError("cannot read the folder " + options.source + ": " + error);
    }
    std::vector<BatchItem> items;
    for (const std::string& file : files) {
        const fs::path relative = fs::u8path(file);
        if (!IsPdfName(relative.filename().u8string())) continue;
        BatchItem item;
        item.source = (source / relative).u8string();
        item.target = (target / relative).u8string();
        item.userPassword = userPassword.Copy();
        item.bytes = SizeOf(item.source);
        items.push_back(std::move(item));
    }
    std::sort(items.begin(), items.end(), [](const BatchItem& a, const BatchItem& b) { return a.source < b.source; });
    std::vector<std::string> errors;
    if (!CheckBatchFiles(items, "", errors)) {
        for (const std::string& e : errors) WriteText(stderr, CliErrorLine(e));
        return kExitUsageError;
    }
    if (items.empty()) WriteText(stderr, CliErrorLine("no PDF file beneath " + options.source));
    return RunAndReport(options, items);
}

int RunListBatch(const CliOptions& options) {
    std::string error;
    std::FILE* file = OpenForReading(options.listFile, error);
    if (file == nullptr) return UsageError("cannot read the list " + options.listFile + ": " + error);
    // Its password cells are secrets: read through wiped buffers only.
    Secret text;
    bool failed;
    {
        WipedStreamBuffer streamBuffer(file);
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
            text.Append(std::string_view(buffer, n));
        }
        WipeMemory(buffer, sizeof buffer);
        failed = std::ferror(file) != 0;
        std::fclose(file);
    }
    if (failed) return UsageError("cannot read the list " + options.listFile);

    std::vector<BatchItem> items;
    std::vector<std::string> errors;
    // The files on the disk are checked once the text is right.
    if (!ParseBatchList(text.view(), FolderOfPath(options.listFile), options.settings.encryptionType, items, errors) ||
        !CheckBatchFiles(items, options.listFile, errors)) {
        for (const std::string& e : errors) WriteText(stderr, CliErrorLine(options.listFile + ": " + e));
        return kExitUsageError;
    }
    JobResult refused;
    if (!Encodable(options, options.settings.permissionPassword, refused)) {
        return UsageError(CliFailureText(refused));
    }
    for (BatchItem& item : items) item.bytes = SizeOf(item.source);
    return RunAndReport(options, items);
}
