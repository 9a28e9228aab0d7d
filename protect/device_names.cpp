#include "protect/device_names.h"

#include "text/ascii.h"

namespace {

// The digits a COM or LPT port may end in: 1 to 9, and the superscripts ¹ ² ³
// (U+00B9, U+00B2, U+00B3, in UTF-8), which Windows takes for 1, 2 and 3.
bool IsPortDigit(std::string_view digit) {
    if (digit.size() == 1) return digit[0] >= '1' && digit[0] <= '9';
    return digit == "\xC2\xB9" || digit == "\xC2\xB2" || digit == "\xC2\xB3";
}

}  // namespace

bool IsReservedDeviceName(std::string_view path) {
    // "NUL:" names the device too.
    while (!path.empty() && path.back() == ':') path.remove_suffix(1);
    const std::string_view::size_type slash = path.find_last_of("\\/:");
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // The system looks at the name before its first dot, without the spaces after it.
    name = name.substr(0, name.find('.'));
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    for (const char* device : {"con", "prn", "aux", "nul", "conin$", "conout$"}) {
        if (EqualIgnoringAsciiCase(name, device)) return true;
    }
    if (name.size() < 4 || !IsPortDigit(name.substr(3))) return false;
    return EqualIgnoringAsciiCase(name.substr(0, 3), "com") || EqualIgnoringAsciiCase(name.substr(0, 3), "lpt");
}
