// The names Windows keeps for its devices, which no file may have.
#pragma once

#include <string_view>

// True when the last name in `path` (after "\", "/" or a drive's ":") is
// one Windows takes for a device: CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM1
// to COM9 or LPT1 to LPT9 (and COM¹ COM² COM³ LPT¹ LPT² LPT³, superscript
// digits that Windows 10 and later open as ports), in any letter case, with any extension and with dots or spaces
// after it ("con.pdf", "Nul.tar.gz", "LPT1 .pdf", "aux..."). A plain path
// to such a name opens the device; the "\\?\" form makes it an ordinary
// file that most programs then cannot open or delete.
bool IsReservedDeviceName(std::string_view path);
