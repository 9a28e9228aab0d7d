// The few file and text operations the job needs that differ between
// Windows and POSIX. Paths given to and returned by these are UTF-8, the
// form the PDF library takes on every platform.
#pragma once

#include <cstdio>
#include <string>

// Converts a text in the system's ANSI code page to UTF-8; returns false when
// the text is not valid in that code page. Identity where it is UTF-8 already.
bool AnsiToUtf8(const char* ansi, std::string& utf8);

// Converts UTF-8 to the ANSI code page, for texts shown to the user; returns
// false when a character has no form there.
bool Utf8ToAnsi(const std::string& utf8, std::string& ansi);

// Creates a new, empty file with a unique name in the folder of `target`,
// returns its path in `created` and the file, open for binary writing.
// Returns null when that folder does not take new files. Writing through the
// file that was created, rather than reopening it by name, spares the file
// system the flush it does when a file is truncated and written anew.
std::FILE* CreateSiblingTempFile(const std::string& target, std::string& created);

// Moves `from` over `to`, replacing an existing file unless it is read-only
// or held open by another program. Returns false when nothing was moved.
bool ReplaceWithFile(const std::string& from, const std::string& to);

// Removes a file; silent when there is none.
void RemoveFileQuietly(const std::string& path);
