// Turns the PDF library's failure texts into messages for the user.
#pragma once

#include <cstddef>
#include <exception>

// The fixed messages of the failures a user can act on.
extern const char kAlreadyProtectedMessage[];
extern const char kTargetNotWritableMessage[];
extern const char kSourceNotFoundMessage[];

// Writes the user message for the library text `what` into `message`
// (`messageSize` bytes, always zero-terminated, cut when too long).
void WriteFailureMessage(const char* what, char* message, std::size_t messageSize);

// The same for an exception of the library: its kind of failure (a wrong
// password, a system error's number) decides first, and only what has no
// known kind is recognised from `what`, the text shown for it.
void WriteFailureMessage(const std::exception& error, const char* what, char* message, std::size_t messageSize);
