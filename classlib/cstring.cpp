#include "classlib/cstring.h"

#include "classlib/app.h"

BOOL CString::LoadString(UINT id) {
    // A resource string is at most 4095 characters long.
    char buffer[4096] = "";
    int length = ::LoadStringA(AfxGetInstanceHandle(), id, buffer, sizeof buffer);
    text.assign(buffer, length > 0 ? static_cast<std::size_t>(length) : 0);
    return length > 0;
}
