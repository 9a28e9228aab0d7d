// sealmoor-cli's exit statuses, the ones its usage text names.
#pragma once

#include "protect/job_outcome.h"

// Every file protected; or the help or the version shown.
constexpr int kExitAllDone = 0;
// A file failed, or the run was stopped before every file was started.
constexpr int kExitFailed = 1;
// Not a valid call, or input that cannot be used (a password, a list, a folder).
constexpr int kExitUsageError = 2;

// The exit status of the one-file form after a job.
inline int CliExitStatus(JobOutcome kind) { return kind == JobOutcome::Protected ? kExitAllDone : kExitFailed; }
