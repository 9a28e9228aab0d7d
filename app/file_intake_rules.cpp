#include "app/file_intake_rules.h"

#include <algorithm>

namespace {

constexpr std::string_view kProposalSuffix = "_protected.pdf";
constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

// ASCII only, like the C run-time's lower-casing in the "C" locale.
char ToLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string_view Trim(std::string_view text) {
    std::string_view::size_type first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string_view::npos) return {};
    std::string_view::size_type last = text.find_last_not_of(kWhiteSpace);
    return text.substr(first, last - first + 1);
}

}  // namespace

std::optional<std::string> ProposeTargetPath(std::string_view source) {
    std::string_view::size_type dot = source.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    if (dot + kProposalSuffix.size() >= kIntakePathSize) return std::nullopt;
    std::string target(source.substr(0, dot));
    target += kProposalSuffix;
    return target;
}

std::optional<std::string> ExtractCommandLineFile(std::string_view commandLine) {
    std::string lower(commandLine);
    std::transform(lower.begin(), lower.end(), lower.begin(), ToLower);

    std::string::size_type exe = lower.find(".exe");
    if (exe == std::string::npos) return std::nullopt;
    // Only a blank ends the program's name here; a tab does not.
    std::string::size_type blank = lower.find(' ', exe);
    if (blank == std::string::npos) return std::nullopt;

    std::string_view argument = Trim(std::string_view(lower).substr(blank));
    if (argument.empty()) return std::nullopt;

    std::string file;
    std::copy_if(argument.begin(), argument.end(), std::back_inserter(file),
                 [](char c) { return c != '"' && c != '\''; });
    return std::string(Trim(file));
}

bool HasPdfExtension(std::string_view name) {
    std::string_view::size_type dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    std::string_view extension = name.substr(dot + 1);
    constexpr std::string_view kPdf = "pdf";
    return extension.size() == kPdf.size() &&
           std::equal(extension.begin(), extension.end(), kPdf.begin(), [](char a, char b) { return ToLower(a) == b; });
}
