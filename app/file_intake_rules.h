// What the file intake decides, on plain texts: the target proposed for a
// source, the file a command line names, and the dropped names it takes.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "protect/text_limits.h"  // kIntakePathSize: the intake's path buffers

// The dialog's fields that hold a path.
enum class PathField { Source, Target };

// True when `path` fits a buffer of `size` bytes whole, with its
// terminating zero: a path is refused rather than cut.
bool PathFits(std::string_view path, std::size_t size);

// The words that refuse `path` as too long for `field`, naming the field
// and the path.
std::string PathTooLongMessage(PathField field, std::string_view path);

// The source cut at its last dot (folders included) with "_protected.pdf"
// appended; none when the source has no dot or the result would not fit
// kIntakePathSize.
std::optional<std::string> ProposeTargetPath(std::string_view source);

// The file named on a command line (UTF-8): the text, A to Z lower-cased, after the first
// blank that follows the first ".exe", trimmed. When that argument, without
// the double quotes around it, names an existing file (`exists`), it is the
// file, apostrophes and all; otherwise every double and single quote is
// removed and the rest trimmed again. None without ".exe", without a blank
// after it, with nothing but white space after the blank, or when that text
// is one of the installers' switches below.
std::optional<std::string> ExtractCommandLineFile(std::string_view commandLine,
                                                  const std::function<bool(const std::string&)>& exists);

// The switch that removes the context-menu verb and ends the program, found
// where the file would be, in any letter case.
constexpr char kRemoveShellVerbSwitch[] = "/removeshellverb";
bool IsRemoveShellVerbRequest(std::string_view commandLine);

// The installers' switches that register and remove the context-menu
// handler's package for the user and end the program, found the same way.
constexpr char kRegisterContextMenuSwitch[] = "/registercontextmenu";
constexpr char kRemoveContextMenuSwitch[] = "/removecontextmenu";
bool IsRegisterContextMenuRequest(std::string_view commandLine);
bool IsRemoveContextMenuRequest(std::string_view commandLine);
