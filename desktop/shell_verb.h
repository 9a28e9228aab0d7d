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
