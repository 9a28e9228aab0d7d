// The main dialog's worker: running a protection job off the user-interface
// thread.
#pragma once

#include <windows.h>

// Opens `path` with the shell's "open" verb; the shell's answer is not
// examined, so a file without a viewer fails silently. Returns 1.
int OpenTargetFile(const char* path);

// The worker thread's procedure; its argument is the main dialog. Runs one
// job while the action buttons are locked, counts it and has the dialog
// unlock them, then reports the outcome and puts the focus back.
UINT ProtectWorkerProc(LPVOID dialog);
