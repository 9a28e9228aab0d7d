// What the context-menu verb runs and where it is offered, on plain texts:
// shared by the registry verb and the shell's menu handler, built and
// tested natively too.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The verb's name, which the shell shows as the menu text.
extern const char kShellVerbName[];

// The verb's command as the registry holds it: the program's path and the
// shell's "%1", each in double quotes, so that blanks in either keep it one
// argument. UTF-8.
std::string ShellVerbCommand(std::string_view program);

// The command line the verb starts `program` with for `file`: the same
// text with the file in place of "%1".
std::string ShellVerbCommandLine(std::string_view program, std::string_view file);

// True when the program that `command` (a verb's command value) runs is a
// file named Sealmoor.exe, in any letter case and any folder: what this
// program's versions wrote. The program is the text inside the leading
// double quotes (to the end when they never close), else the text up to the
// first ".exe" that ends the text or is followed by a blank.
bool CommandRunsSealmoor(std::string_view command);

// One item of the shell's selection, as the menu handler sees it.
struct ShellItemTraits {
    bool fileSystem = false;  // it has a path in the file system
    bool folder = false;      // it holds items (a folder, a drive; a .zip too)
    bool stream = false;      // it has contents of its own (a file, a .zip)
    std::string name;         // its file name, UTF-8
};

// True when the verb belongs in the menu for a selection of `count` items
// whose first is `first`: exactly one file, of any type when `allFiles`
// (Windows 8 and later, where the registry verb is written under "*"), else
// one named *.pdf in any letter case. Folders, drives and items outside the
// file system never get it.
bool ShellVerbOffered(std::size_t count, const ShellItemTraits& first, bool allFiles);
