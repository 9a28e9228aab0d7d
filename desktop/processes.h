// Starting other programs, and what this process runs as.
#pragma once

// True for a 32-bit process on 64-bit Windows.
bool IsRunningUnderWow64();

// Starts `commandLine` (UTF-8) as a new process with its window maximized; 1 when the
// process was created, else 0. Does not wait for it.
int StartProcess(const char* commandLine);
