// Runs the files of a batch on several threads, each file an independent
// protection job through its own temporary file.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "cli/batch_plan.h"
#include "cli/batch_report.h"
#include "protect/protect_job.h"
#include "protect/protection_settings.h"

struct BatchProgress {
    std::size_t filesDone = 0;  // finished in any way
    std::size_t files = 0;
    std::uint64_t bytesDone = 0;
    std::uint64_t bytes = 0;
};

// Protects `items` with `settings`, `jobs` files at once. A file whose
// target exists is skipped unless `overwrite`. Once `stop` is set no file
// is started; the running ones finish. `onTick` is called on this thread
// about four times a second and once at the end. Results are in item order.
// Every job gets `jobOptions`.
std::vector<BatchResult> RunBatch(const ProtectionSettings& settings, const std::vector<BatchItem>& items, int jobs,
                                  bool overwrite, const std::atomic<bool>& stop,
                                  const std::function<void(const BatchProgress&)>& onTick,
                                  const JobOptions& jobOptions = JobOptions());
