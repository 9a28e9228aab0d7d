// Where the program's libraries come from. Windows looks for a library that
// is not one of its KnownDLLs in the program's own folder first: a portable
// copy unpacked in Downloads would load whatever a browser put beside it.
// So the programs import statically only KnownDLLs (and the side-by-side
// common controls), take the others (bcrypt, oleacc) delay-loaded, and
// call LoadLibrariesFromSystem32Only first thing in main; linked in by that
// call, system_libraries_win.cpp already runs it before any initialiser
// of the program.
#pragma once

#ifdef _WIN32
// From now on every library the process loads by name, its own or one the
// system loads for it (the file dialog, the shell, OLE), comes from System32:
// SetDefaultDllDirectories where Windows has it (Windows 8, and Vista and 7
// with their update KB2533623), else SetDllDirectoryW(L""), which takes at
// least the current folder out of the search. The delay-loaded libraries
// are loaded by their full System32 path on every version.
void LoadLibrariesFromSystem32Only();
#endif
