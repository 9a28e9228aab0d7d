// The context-menu handler's sparse package, registered for the current
// user so that Windows 11 shows Sealmoor in its first context menu. Windows
// PowerShell does it (Add-AppxPackage), started by its absolute path in
// System32, never through a shell, with the paths encoded in its command
// (desktop/context_menu_rules.h). The version registered is remembered as
// ContextMenuRegistered (REG_SZ) under HKEY_CURRENT_USER\Software\Sealmoor.
#pragma once

#include <optional>

// Registers the package beside this program, with this program's folder as
// its external location, when Windows reports build 22000 or later and the
// package is there (a signed build); remembers `version`. With `wait`, waits
// for PowerShell to finish (up to two minutes). Returns 1 when PowerShell
// was started, else 0.
int RegisterContextMenu(const char* version, bool wait);

// At a start of the program: registers the package, without waiting, once
// per version for this user, when `policy` says so, or, where it is unset,
// the machine setting RegisterContextMenu (REG_DWORD 1 under
// HKEY_LOCAL_MACHINE\SOFTWARE\Sealmoor, written by the MSI's
// REGISTERCONTEXTMENU=1).
void RegisterContextMenuAtStart(const char* version, std::optional<bool> policy);

// Removes the package for the current user when a registration is
// remembered, waiting for PowerShell, and forgets it.
void RemoveContextMenu();

// True when the machine setting RegisterContextMenu is 1.
bool MachineAsksForContextMenu();
