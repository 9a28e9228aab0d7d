// The context-menu verb that starts Sealmoor on a clicked file.
#pragma once

#include "desktop/shell_verb_rules.h"  // kShellVerbName

// The 15 file types that always get the verb, in the order they are written.
extern const char* const kShellVerbFileTypes[15];

// Writes the verb's command, the quoted program path and the quoted "%1",
// for the current ProgID of ".pdf", for "*" on Windows 8 and later, and for
// the fixed file types, in the current user's classes
// (HKEY_CURRENT_USER\Software\Classes) only, elevated or not: a command
// written into the machine's classes would run, for every user, whatever
// lies at that path, in a folder its user may write. Run elevated, it then
// takes away what earlier versions wrote there (RemoveEarlierMachineVerbs).
// Failed writes are skipped silently. Returns 1, or 0 when the program's own
// path is not known (nothing is written).
int RegisterShellVerb();

// Removes what RegisterShellVerb wrote from the current user's classes: the
// verb under every file type that has it, then each key above it that is
// left with neither subkeys nor values. Keys holding anything else belong to
// other programs and stay. Run elevated, it also calls
// RemoveEarlierMachineVerbs. Failures are skipped silently.
void RemoveShellVerb();

// Removes from the machine's classes (HKEY_LOCAL_MACHINE\Software\Classes)
// every one of the verb's keys whose command runs a Sealmoor.exe, as earlier
// versions wrote them from an elevated start, with the keys above that it
// leaves empty; the verb's keys of other programs, and everything else,
// stay. Without the rights to the machine's classes nothing changes.
void RemoveEarlierMachineVerbs();

// False when the machine setting RegisterShellVerb (REG_DWORD under
// HKEY_LOCAL_MACHINE\SOFTWARE\Sealmoor, written by the MSI's
// REGISTERSHELLVERB=0) is 0.
bool MachineAllowsShellVerb();
