#include "protect/pdf_name.h"

#include "text/ascii.h"

bool IsPdfName(std::string_view name) {
    constexpr std::string_view kExtension = ".pdf";
    if (name.size() < kExtension.size()) return false;
    return EqualIgnoringAsciiCase(name.substr(name.size() - kExtension.size()), kExtension);
}
