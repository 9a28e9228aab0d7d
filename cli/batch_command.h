// The two batch forms of sealmoor-cli: the terminal and file-system glue
// around the plan (batch_plan.h) and the threads (batch_run.h).
#pragma once

#include <string>

#include "cli/cli_options.h"
#include "text/secret.h"

// Every PDF beneath options.source into the same place under
// options.target, with `userPassword`. Returns the exit status.
int RunFolderBatch(const CliOptions& options, const Secret& userPassword);

// The files of the list options.listFile. Returns the exit status.
int RunListBatch(const CliOptions& options);
