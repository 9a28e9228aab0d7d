// Text written into fixed-size buffers, cut to fit. Portable: used by the
// job, the command line and the desktop calls alike.
#pragma once

#include <cstddef>

// Copies `text` into `buffer` of `size` bytes, cutting it to fit.
void CopyText(char* buffer, std::size_t size, const char* text);

// The length of the longest start of `text` (`length` bytes) that has at
// most `limit` bytes and does not end inside a UTF-8 character.
std::size_t Utf8PrefixLength(const char* text, std::size_t length, std::size_t limit);

// Writes `format`, which holds one %s, with `insert` in its place into
// `buffer` of `size` bytes. When the whole does not fit, the insert is cut
// (never inside a UTF-8 character) so that the format's own words stay whole.
void FormatWithCutInsert(const char* format, const char* insert, char* buffer, std::size_t size);
