// Opening web pages, and the small process and file tests it needs.
#pragma once

// Opens `address` (ANSI) in the default browser; when the shell refuses it,
// starts Edge, or Internet Explorer when Edge is missing. Reports nothing.
void OpenWebPage(const char* address);

// True when `path` names an existing file; a folder does not count.
bool IsExistingFile(const char* path);

// True for a 32-bit process on 64-bit Windows.
bool IsRunningUnderWow64();

// Starts `commandLine` as a new process with its window maximized; 1 when the
// process was created, else 0. Does not wait for it.
int StartProcess(const char* commandLine);
