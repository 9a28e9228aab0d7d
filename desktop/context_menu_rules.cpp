#include "desktop/context_menu_rules.h"

#include <cstdint>

const char kContextMenuPackageName[] = "Sealmoor.ShellMenu";
const char kContextMenuPackageFile[] = "SealmoorShell.msix";

namespace {

// The UTF-8 of U+2018 to U+201B: E2 80 98 to E2 80 9B.
bool IsTypographicQuoteAt(std::string_view text, std::size_t at) {
    return at + 2 < text.size() && static_cast<unsigned char>(text[at]) == 0xE2 &&
           static_cast<unsigned char>(text[at + 1]) == 0x80 && static_cast<unsigned char>(text[at + 2]) >= 0x98 &&
           static_cast<unsigned char>(text[at + 2]) <= 0x9B;
}

// UTF-16LE of valid UTF-8.
std::string Utf16LeOf(std::string_view utf8) {
    std::string out;
    auto unit = [&out](uint32_t value) {
        out.push_back(static_cast<char>(value & 0xFF));
        out.push_back(static_cast<char>((value >> 8) & 0xFF));
    };
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        uint32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k) {
            point = (point << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        i += length;
        if (point >= 0x10000) {
            point -= 0x10000;
            unit(0xD800 | (point >> 10));
            unit(0xDC00 | (point & 0x3FF));
        } else {
            unit(point);
        }
    }
    return out;
}

std::string Base64(const std::string& bytes) {
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t group = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) group |= static_cast<unsigned char>(bytes[i + 2]);
        out.push_back(kDigits[(group >> 18) & 63]);
        out.push_back(kDigits[(group >> 12) & 63]);
        out.push_back(i + 1 < bytes.size() ? kDigits[(group >> 6) & 63] : '=');
        out.push_back(i + 2 < bytes.size() ? kDigits[group & 63] : '=');
    }
    return out;
}

}  // namespace

std::string PowerShellLiteral(std::string_view text) {
    std::string out = "'";
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\'') {
            out += "''";
        } else if (IsTypographicQuoteAt(text, i)) {
            const std::string_view quote = text.substr(i, 3);
            out.append(quote.data(), quote.size()).append(quote.data(), quote.size());
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out + "'";
}

std::string RemoveContextMenuScript() {
    return "Get-AppxPackage -Name " + PowerShellLiteral(kContextMenuPackageName) + " | Remove-AppxPackage";
}

std::string RegisterContextMenuScript(std::string_view package, std::string_view folder, bool replace) {
    return (replace ? RemoveContextMenuScript() + "; " : std::string()) + "Add-AppxPackage -Path " +
           PowerShellLiteral(package) + " -ExternalLocation " + PowerShellLiteral(folder);
}

std::string PowerShellArguments(std::string_view script) {
    return "-NoProfile -NonInteractive -ExecutionPolicy Bypass -EncodedCommand " + Base64(Utf16LeOf(script));
}

bool RegistersContextMenuAtStart(const ContextMenuStart& start) {
    return start.windows11 && start.packageBeside && start.asked && start.registered != start.version;
}
