// What registers the context-menu handler's sparse package for a user, on
// plain texts: Windows PowerShell's Add-AppxPackage and Remove-AppxPackage,
// and when to call them. Built and tested natively too.
#pragma once

#include <string>
#include <string_view>

// The package's name (its manifest's Identity) and file, beside Sealmoor.exe.
extern const char kContextMenuPackageName[];
extern const char kContextMenuPackageFile[];

// `text` (UTF-8) as a PowerShell literal: in single quotes, every quote
// PowerShell takes for one (' and the typographic ones U+2018 to U+201B)
// doubled, so that nothing in it ends the literal. Nothing else inside
// single quotes has a meaning to PowerShell.
std::string PowerShellLiteral(std::string_view text);

// The script that registers the package at `package` with its files taken
// from `folder` (both UTF-8), and the one that removes it for the user.
// With `replace` (a registration is remembered), the earlier one goes
// first: Windows refuses the same version again from another folder, as a
// moved install brings it.
std::string RegisterContextMenuScript(std::string_view package, std::string_view folder, bool replace = false);
std::string RemoveContextMenuScript();

// The arguments that run `script` (UTF-8, valid) in Windows PowerShell,
// without the user's profile, prompts or the execution policy's say: the
// script goes as -EncodedCommand, its UTF-16LE text in base64, so that the
// command line holds only letters, digits, + / = and blanks whatever the
// paths in it.
std::string PowerShellArguments(std::string_view script);

// Whether a start of the program registers the package for its user.
struct ContextMenuStart {
    bool windows11 = false;      // Windows reports build 22000 or later
    bool packageBeside = false;  // the signed package lies beside the program
    bool asked = false;          // the machine setting or the policy asks for it
    std::string registered;      // the version the user's setting remembers, or ""
    std::string version;         // this program's
};
bool RegistersContextMenuAtStart(const ContextMenuStart& start);
