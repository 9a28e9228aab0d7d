// The checks a Protect request passes before a job starts, in their order.
#pragma once

enum class RequestProblem {
    None,
    NoSource,            // 1
    NoTarget,            // 2
    NoPassword,          // 3
    PasswordTooLong,     // 4: more than kMaxUserPasswordLength bytes
    SameFile,            // 5
    SourceMissing,       // 6
    TargetInUse,         // 7a: an existing target cannot be opened for writing
    TargetNotCreatable,  // 7b: a new target cannot be created
};

// This edition's limit on the user password, in bytes.
constexpr unsigned kMaxUserPasswordLength = 8;

// Checks 1 to 6 on the texts as typed; the first that fails.
RequestProblem CheckProtectRequest(const char* source, const char* target, const char* userPassword);

// Check 7: opens an existing target for appending and closes it unchanged, or
// creates a new one and deletes it again.
RequestProblem ProbeTargetFile(const char* target);

// True when both paths name one existing file, whatever the texts.
bool IsSameExistingFile(const char* first, const char* second);
