// Turns the PDF library's failure texts into messages for the user.
#pragma once

#include <cstddef>

// The fixed messages of the failures a user can act on.
extern const char kAlreadyProtectedMessage[];
extern const char kTargetNotWritableMessage[];
extern const char kSourceNotFoundMessage[];

// Writes the user message for the library text `what` into `message`
// (`messageSize` bytes, always zero-terminated, cut when too long).
void WriteFailureMessage(const char* what, char* message, std::size_t messageSize);
