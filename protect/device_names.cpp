#include "protect/device_names.h"

#include "text/ascii.h"

bool IsReservedDeviceName(std::string_view path) {
    // "NUL:" names the device too.
    while (!path.empty() && path.back() == ':') path.remove_suffix(1);
    const std::string_view::size_type slash = path.find_last_of("\\/:");
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // The system looks at the name before its first dot, without the spaces after it.
    name = name.substr(0, name.find('.'));
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    for (const char* device : {"con", "prn", "aux", "nul"}) {
        if (EqualIgnoringAsciiCase(name, device)) return true;
    }
    if (name.size() != 4 || name[3] < '1' || name[3] > '9') return false;
    return EqualIgnoringAsciiCase(name.substr(0, 3), "com") || EqualIgnoringAsciiCase(name.substr(0, 3), "lpt");
}
