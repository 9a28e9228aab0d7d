// The machine's settings that the MSI keeps under HKLM\SOFTWARE\Sealmoor
// (what REGISTERSHELLVERB and REGISTERCONTEXTMENU were given).
#pragma once

#include <optional>

// The REG_DWORD value `name` of the machine's settings; nothing when it is
// missing or of another type.
std::optional<unsigned long> MachineSetting(const wchar_t* name);
