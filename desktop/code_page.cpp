/*
 * Tests by a trial conversion, with no output buffer, whether wide text survives a narrow code
 * page. The control check fetches the control's text and tests it against the system's ANSI code
 * page.
 */
#include "desktop/code_page.h"

#include <vector>

const char kPasswordNotTypableMessage[] =
    "The password contains characters that this Windows system cannot pass on to Sealmoor.\n\n"
    "Please use a different password.";

bool TextFitsCodePage(const std::wstring& text, UINT codePage) {
    // WideCharToMultiByte fails for CP_UTF8 when given a used-default pointer, so that case must
    // end here.
    if (text.empty() || codePage == CP_UTF8) return true;
    BOOL usedDefault = FALSE;
    // Without WC_NO_BEST_FIT_CHARS a lookalike could replace a character unreported.
    int n = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()), nullptr,
                                0, nullptr, &usedDefault);
    return n > 0 && !usedDefault;
}

bool ControlTextFitsAnsiCodePage(HWND control) {
    const UINT codePage = GetACP();
    if (codePage == CP_UTF8) return true;
    int length = GetWindowTextLengthW(control);
    if (length <= 0) return true;
    std::vector<wchar_t> text(static_cast<size_t>(length) + 1);
    int read = GetWindowTextW(control, text.data(), length + 1);
    return TextFitsCodePage(std::wstring(text.data(), static_cast<size_t>(read)), codePage);
}
