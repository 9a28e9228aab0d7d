/*
 * Text rules for the paths the dialog takes in: whether one fits its buffer, which target follows
 * from a source, and what a command line asks for. The command-line functions share one route:
 * CommandLineArgument cuts out the lowered argument, WithoutQuotes strips it, and the result is
 * compared with the switches or returned as the file. The disk is consulted solely through the
 * `exists` callback.
 */
#include "app/file_intake_rules.h"

#include <algorithm>

#include "text/ascii.h"

namespace {

constexpr std::string_view kProposalSuffix = "_protected.pdf";

}  // namespace

// Counts bytes, not characters: for a size of 8, 7 bytes fit and 8 do not.
bool PathFits(std::string_view path, std::size_t size) { return path.size() < size; }

std::string PathTooLongMessage(PathField field, std::string_view path) {
    std::string message = "The path of the ";
    message += field == PathField::Source ? "Source PDF file" : "Target PDF file";
    message += " is too long:\n\n";
    message += path;
    message += "\n\nPlease choose a file with a shorter path or name.";
    return message;
}

std::optional<std::string> ProposeTargetPath(std::string_view source) {
    std::string_view::size_type dot = source.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    // `dot` is also the length of the part kept, so the sum is the result's length: "a.pdf" gives
    // 1 + 14 = 15.
    if (dot + kProposalSuffix.size() >= kIntakePathSize) return std::nullopt;
    std::string target(source.substr(0, dot));
    target += kProposalSuffix;
    return target;
}

namespace {

// The argument after the program, lower-cased and trimmed, quotes and all.
std::optional<std::string> CommandLineArgument(std::string_view commandLine) {
    // Lowering lets ".EXE" and the switches match in any case; the argument returned is lowered
    // too.
    const std::string lower = AsciiLowered(commandLine);

    std::string::size_type exe = lower.find(".exe");
    if (exe == std::string::npos) return std::nullopt;
    // Only a blank ends the program's name here; a tab does not.
    std::string::size_type blank = lower.find(' ', exe);
    if (blank == std::string::npos) return std::nullopt;

    std::string_view argument = TrimAsciiSpace(std::string_view(lower).substr(blank));
    if (argument.empty()) return std::nullopt;
    // Copied, because the view points into the local `lower`.
    return std::string(argument);
}

// The argument with every double and single quote removed, trimmed again.
std::string WithoutQuotes(std::string_view argument) {
    std::string file;
    std::copy_if(argument.begin(), argument.end(), std::back_inserter(file),
                 [](char c) { return c != '"' && c != '\''; });
    // Blanks that stood inside the quotes are at the ends now.
    return std::string(TrimAsciiSpace(file));
}

}  // namespace

std::optional<std::string> ExtractCommandLineFile(std::string_view commandLine,
                                                  const std::function<bool(const std::string&)>& exists) {
    const std::optional<std::string> found = CommandLineArgument(commandLine);
    if (!found) return std::nullopt;
    const std::string_view argument = *found;
    const std::string bare = WithoutQuotes(argument);
    // Compared without quotes and before `exists` is asked, so a quoted switch is not taken for a
    // file.
    if (bare == kRemoveShellVerbSwitch || bare == kRegisterContextMenuSwitch || bare == kRemoveContextMenuSwitch) {
        return std::nullopt;
    }

    // A name may hold an apostrophe ("bob's report.pdf"): taken as it is
    // when it is there, before the quotes are removed.
    std::string_view unquoted = argument;
    // A lone quote is both front and back; without the size test, size() - 2 would wrap around.
    if (unquoted.size() >= 2 && unquoted.front() == '"' && unquoted.back() == '"') {
        unquoted = unquoted.substr(1, unquoted.size() - 2);
    }
    if (!unquoted.empty() && exists(std::string(unquoted))) return std::string(unquoted);
    // Returned without asking `exists` again, so the caller may get a name that no file has.
    return WithoutQuotes(argument);
}

// The whole argument must equal the switch; further text after it makes this false.
bool IsRemoveShellVerbRequest(std::string_view commandLine) {
    const std::optional<std::string> argument = CommandLineArgument(commandLine);
    return argument && WithoutQuotes(*argument) == kRemoveShellVerbSwitch;
}

bool IsRegisterContextMenuRequest(std::string_view commandLine) {
    const std::optional<std::string> argument = CommandLineArgument(commandLine);
    return argument && WithoutQuotes(*argument) == kRegisterContextMenuSwitch;
}

bool IsRemoveContextMenuRequest(std::string_view commandLine) {
    const std::optional<std::string> argument = CommandLineArgument(commandLine);
    return argument && WithoutQuotes(*argument) == kRemoveContextMenuSwitch;
}
