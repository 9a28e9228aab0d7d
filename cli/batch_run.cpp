#include "cli/batch_run.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "protect/platform_files.h"
#include "protect/protect_job.h"
#include "protect/system_path.h"
#include "text/bounded_text.h"

namespace {

namespace fs = std::filesystem;

// The folders a batch makes for its targets, shared by its threads. A
// folder is counted for every item under it; when the last of them is done
// the folder is removed again if it stayed empty, so a failed item leaves
// no folder behind and a protected one keeps the folders that hold it.
class MadeFolders {
public:
    // Makes the folders that `target` needs; returns those of them (made now
    // or for an earlier item still running), deepest first, now counted for it.
    std::vector<fs::path> Claim(const std::string& target) {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<fs::path> missing;
        std::error_code code;
        for (fs::path folder = fs::u8path(SystemPath(target)).parent_path();
             !folder.empty() && folder != folder.root_path(); folder = folder.parent_path()) {
            if (users.count(folder) == 0 && fs::exists(fs::symlink_status(folder, code))) break;
            missing.push_back(folder);
        }
        std::vector<fs::path> claimed;
        for (auto at = missing.rbegin(); at != missing.rend(); ++at) {
            // Where that fails the job names the target it cannot write.
            if (users.count(*at) == 0 && !fs::create_directory(*at, code)) break;
            ++users[*at];
            claimed.insert(claimed.begin(), *at);
        }
        return claimed;
    }
    // The item is done: each folder it counted for that no running item
    // needs is removed when empty (a protected file keeps it).
    void Release(const std::vector<fs::path>& claimed) {
        std::lock_guard<std::mutex> lock(mutex);
        for (const fs::path& folder : claimed) {
            if (--users[folder] > 0) continue;
            users.erase(folder);
            std::error_code ignored;
            if (fs::is_empty(folder, ignored)) fs::remove(folder, ignored);
        }
    }

private:
    std::mutex mutex;
    std::map<fs::path, int> users;
};

JobResult ProtectOne(const ProtectionSettings& batchSettings, const BatchItem& item, bool overwrite,
                     const JobOptions& jobOptions, MadeFolders& folders, JobReport& report) {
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
    // A batch makes the target's folders as it goes, and takes them away
    // again where they stay empty.
    const std::vector<fs::path> made = special ? std::vector<fs::path>() : folders.Claim(item.target);
    // Another run may write the same target meanwhile: the job claims it
    // only while it is free, and a file that appeared counts as skipped.
    JobOptions options = jobOptions;
    options.existingTarget = overwrite ? TargetRule::Replace : TargetRule::Keep;
    JobResult result = RunProtectionJobUtf8(settings, item.source, item.target, item.userPassword, options, &report);
    folders.Release(made);
    return result;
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
    MadeFolders folders;

    auto work = [&]() {
        std::unique_lock<std::mutex> lock(mutex);
        while (next < items.size() && !stop.load()) {
            const std::size_t index = next++;
            ++running;
            lock.unlock();
            BatchResult result;
            result.job = ProtectOne(settings, items[index], overwrite, jobOptions, folders, result.report);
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
