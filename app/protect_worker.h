// The main dialog's worker: running a protection job off the user-interface
// thread.
#pragma once

#include <windows.h>

// Opens `path` with the shell's "open" verb; the shell's answer is not
// examined, so a file without a viewer fails silently. Returns 1.
int OpenTargetFile(const char* path);

// The worker thread's procedure; its argument is the main dialog. Locks the
// action buttons around one job, reports the outcome and counts the job.
UINT ProtectWorkerProc(LPVOID dialog);
