#include "ui/named_check_box.h"

#include <algorithm>
#include <cwchar>

#include "text/wide_text_win.h"

// Text that is not UTF-8 leaves the box without a name of its own.
void CNamedCheckBox::SetName(const char* text) {
    if (text == nullptr || !WideFromUtf8Strict(text, name)) name.clear();
}

// The procedure is a wide one: a narrow caller's WM_GETTEXT reaches it with
// a wide buffer, converted back by the system.
LRESULT CNamedCheckBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (depth == 0 && !name.empty()) {
        if (message == WM_GETTEXTLENGTH) return static_cast<LRESULT>(name.size());
        if (message == WM_GETTEXT) {
            if (wParam == 0 || lParam == 0) return 0;
            const std::size_t count = std::min(name.size(), static_cast<std::size_t>(wParam) - 1);
            wchar_t* buffer = reinterpret_cast<wchar_t*>(lParam);
            std::wmemcpy(buffer, name.data(), count);
            buffer[count] = L'\0';
            return static_cast<LRESULT>(count);
        }
    }
    ++depth;
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{depth};
    return CButton::WindowProc(message, wParam, lParam);
}
