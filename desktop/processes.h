// Starting other programs, and what this process runs as.
#pragma once

// True when this process runs with an administrator's full rights (its
// token is elevated: "Run as administrator", or an administrator where User
// Account Control is off); false when the system cannot tell.
bool IsProcessElevated();

// True for a 32-bit process on 64-bit Windows.
bool IsRunningUnderWow64();

// Starts `commandLine` (UTF-8) as a new process with its window maximized; 1 when the
// process was created, else 0. Does not wait for it.
int StartProcess(const char* commandLine);

// Starts the program at `program` (an absolute path, UTF-8; never searched
// for) with `commandLine` (UTF-8, the program's own quoted path first),
// shown as its own window says; 1 when the process was created, else 0.
// Does not wait for it.
int StartProgramAt(const char* program, const char* commandLine);
