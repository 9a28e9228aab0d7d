// The context-menu verb that starts Sealmoor on a clicked file.
#pragma once

// The verb's name, which the shell shows as the menu text.
extern const char kShellVerbName[];

// The 15 file types that always get the verb, in the order they are written.
extern const char* const kShellVerbFileTypes[15];

// Writes the verb's command, the quoted program path and the quoted "%1",
// for the current ProgID of ".pdf", for "*" on Windows 8 and later, and for
// the fixed file types; each under HKEY_CLASSES_ROOT, else under
// HKEY_CURRENT_USER\Software\Classes. Failed writes are skipped silently.
// Returns 1, or 0 when the program's own path is not known (nothing is written).
int RegisterShellVerb();

// Removes what RegisterShellVerb wrote, from the machine's classes and the
// user's: the verb under every file type that has it, then each key above it
// that is left with neither subkeys nor values. Keys holding anything else
// belong to other programs and stay. Failures (no right to the machine's
// classes) are skipped silently.
void RemoveShellVerb();

// False when the machine setting RegisterShellVerb (REG_DWORD under
// HKEY_LOCAL_MACHINE\SOFTWARE\Sealmoor, written by the MSI's
// REGISTERSHELLVERB=0) is 0.
bool MachineAllowsShellVerb();
