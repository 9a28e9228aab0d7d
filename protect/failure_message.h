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

// Copies `text` into `buffer` of `size` bytes, cutting it to fit.
void CopyText(char* buffer, std::size_t size, const char* text);

// Writes `format`, which holds one %s, with `insert` in its place into
// `buffer` of `size` bytes. When the whole does not fit, the insert is cut
// (never inside a UTF-8 character) so that the format's own words stay whole.
void FormatWithCutInsert(const char* format, const char* insert, char* buffer, std::size_t size);
