// The Windows side of the job's files that tests reach into.
#pragma once

#include <windows.h>

#include "protect/platform_files.h"

// The system's replace as the job calls it; ReplaceFileW unless a test
// stands in for it, to give answers a real disk gives only rarely.
using ReplaceFileFunction = BOOL(WINAPI*)(LPCWSTR replaced, LPCWSTR replacement, LPCWSTR backup, DWORD flags,
                                          LPVOID exclude, LPVOID reserved);
// Sets the replace the job calls; returns the one it called before.
ReplaceFileFunction SetReplaceFileFunction(ReplaceFileFunction function);
