/*
 * Loads a resource string as UTF-16 and stores it as UTF-8; a failed load leaves the text empty,
 * not as before.
 */
#include "classlib/cstring.h"

#include <iterator>

#include "classlib/app.h"
#include "text/wide_text_win.h"

BOOL CString::LoadString(UINT id) {
    // A resource string is at most 4095 characters long.
    wchar_t buffer[4096] = L"";
    const int length = ::LoadStringW(AfxGetInstanceHandle(), id, buffer, static_cast<int>(std::size(buffer)));
    text = Utf8FromWide(std::wstring(buffer, length > 0 ? static_cast<std::size_t>(length) : 0));
    return length > 0;
}
