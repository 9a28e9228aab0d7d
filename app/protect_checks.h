// The checks a Protect request passes before a job starts, in their order.
#pragma once

#include <string_view>

enum class RequestProblem {
    None,
    NoSource,              // the source field is empty
    NoTarget,              // the target field is empty
    NoPassword,            // the password field is empty
    PasswordTooLong,       // more than kMaxUserPasswordLength characters
    SameFile,              // source and target name one file
    SourceMissing,         // no file at the source path, or a folder there
    TargetNotRegularFile,  // a device, a pipe or a socket, or a device's name
    TargetInUse,           // an existing target cannot be opened for writing
    TargetNotCreatable,    // a new target cannot be created
};

// The checks on the texts (UTF-8) as typed, from the empty source to the
// missing source file; the first that fails. Paths are looked at as the job
// looks at them (InspectPath, IsSameFile), at any length. A source that is
// a device or a pipe passes: the job refuses it with its own words.
RequestProblem CheckProtectRequest(std::string_view source, std::string_view target, std::string_view userPassword);

// The target probe (Windows, protect_checks_win.cpp): refuses a target that
// is no regular file before opening anything (a device would take the
// probe, a pipe block it); then opens an existing target for appending and
// closes it unchanged, or creates a new one and deletes it again (only a
// file it created). Paths of any length.
RequestProblem ProbeTargetFile(const char* target);  // UTF-8
