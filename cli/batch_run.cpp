#include "cli/batch_run.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "protect/platform_files.h"
#include "protect/protect_job.h"
#include "protect/system_path.h"
#include "text/bounded_text.h"

namespace {

JobResult ProtectOne(const ProtectionSettings& batchSettings, const BatchItem& item, bool overwrite,
                     const JobOptions& jobOptions, JobReport& report) {
    // A device or a pipe is no file to keep: the job refuses it, and no
    // folder is made for it (Windows gives a device's name the full path
    // "\\.\CON", whose folder is no folder at all).
    const bool special = IsSpecialFile(item.target);
    if (!overwrite && !special && InspectPath(item.target) != PathKind::Missing) {
        return Failure(JobOutcome::TargetExists, item.target);
    }
    ProtectionSettings settings = CopySettings(batchSettings);
    if (!item.permissionPassword.empty()) {
        settings.permissionPassword = item.permissionPassword.Copy();
        settings.usePermissionPassword = 1;
    }
    // A folder batch makes the target's folders as it goes; where that fails
    // the job names the target it cannot write.
    std::error_code ignored;
    if (!special) {
        std::filesystem::create_directories(std::filesystem::u8path(SystemPath(item.target)).parent_path(), ignored);
    }
    // Another run may write the same target meanwhile: the job claims it
    // only while it is free, and a file that appeared counts as skipped.
    JobOptions options = jobOptions;
    options.existingTarget = overwrite ? TargetRule::Replace : TargetRule::Keep;
    return RunProtectionJobUtf8(settings, item.source, item.target, item.userPassword, options, &report);
}

}  // namespace

std::vector<BatchResult> RunBatch(const ProtectionSettings& settings, const std::vector<BatchItem>& items, int jobs,
                                  bool overwrite, const std::atomic<bool>& stop,
                                  const std::function<void(const BatchProgress&)>& onTick,
                                  const JobOptions& jobOptions) {
    std::vector<BatchResult> results(items.size());
    std::mutex mutex;
    std::condition_variable changed;
    BatchProgress progress;
    progress.files = items.size();
    for (const BatchItem& item : items) progress.bytes += item.bytes;
    std::size_t next = 0;
    std::size_t running = 0;

    auto work = [&]() {
        std::unique_lock<std::mutex> lock(mutex);
        while (next < items.size() && !stop.load()) {
            const std::size_t index = next++;
            ++running;
            lock.unlock();
            BatchResult result;
            result.job = ProtectOne(settings, items[index], overwrite, jobOptions, result.report);
            result.outcome = BatchOutcomeOf(result.job.kind);
            lock.lock();
            results[index] = std::move(result);
            --running;
            ++progress.filesDone;
            progress.bytesDone += items[index].bytes;
            changed.notify_all();
        }
        changed.notify_all();
    };

    const std::size_t threadCount = std::min<std::size_t>(static_cast<std::size_t>(jobs < 1 ? 1 : jobs), items.size());
    std::vector<std::thread> threads;
    threads.reserve(threadCount);
    for (std::size_t i = 0; i < threadCount; ++i) threads.emplace_back(work);
    {
        std::unique_lock<std::mutex> lock(mutex);
        auto finished = [&]() { return running == 0 && (next == items.size() || stop.load()); };
        while (!finished()) {
            changed.wait_for(lock, std::chrono::milliseconds(250));
            const BatchProgress now = progress;
            lock.unlock();
            onTick(now);
            lock.lock();
        }
    }
    for (std::thread& thread : threads) thread.join();
    onTick(progress);
    return results;
}
