#include "desktop/shell_verb_rules.h"

#include "text/ascii.h"

const char kShellVerbName[] = "Dadivoda Dovevav ORO";

namespace {

constexpr std::string_view kProgramName = "sealmoor.exe";
constexpr std::string_view kExe = ".exe";

// The program part of a command: see CommandRunsSealmoor.
std::string_view CommandProgram(std::string_view command) {
    command = TrimAsciiSpace(command);
    if (!command.empty() && command.front() == '"') {
        command.remove_prefix(1);
        return command.substr(0, command.find('"'));
    }
    const std::string lowered = AsciiLowered(command);
    for (std::size_t at = lowered.find(kExe); at != std::string::npos; at = lowered.find(kExe, at + 1)) {
        const std::size_t end = at + kExe.size();
        if (end == lowered.size() || lowered[end] == ' ') return command.substr(0, end);
    }
    return command.substr(0, command.find(' '));
}

std::string_view FileNameOf(std::string_view path) {
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string ShellVerbCommand(std::string_view program) { return ShellVerbCommandLine(program, "%1"); }

std::string ShellVerbCommandLine(std::string_view program, std::string_view file) {
    std::string line;
    line.reserve(program.size() + file.size() + 5);
    line.append("\"").append(program).append("\" \"").append(file).append("\"");
    return line;
}

bool CommandRunsSealmoor(std::string_view command) {
    return EqualIgnoringAsciiCase(FileNameOf(CommandProgram(command)), kProgramName);
}

bool ShellVerbOffered(std::size_t count, const ShellItemTraits& first, bool allFiles) {
    // A .zip is a folder with contents of its own: a file, as the registry sees it.
    if (count != 1 || !first.fileSystem || (first.folder && !first.stream)) return false;
    if (allFiles) return true;
    const std::size_t dot = first.name.rfind('.');
    return dot != std::string::npos && EqualIgnoringAsciiCase(std::string_view(first.name).substr(dot + 1), "pdf");
}
