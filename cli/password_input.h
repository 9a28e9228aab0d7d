// Reading passwords without showing them on the command line or the screen.
// Every password comes back as UTF-8, whatever the platform.
#pragma once

#include <cstdio>
#include <string>

// The password a file's bytes hold: its first line as UTF-8. A UTF-8 byte
// order mark is dropped; a UTF-16 file (little or big endian) is recognised
// by its byte order mark and decoded; the line end (LF, CR LF or CR) and
// anything after it are ignored. False with a reason in `error` when the
// bytes are not UTF-8 or UTF-16 text, or the line holds a NUL character.
bool DecodePasswordText(const std::string& bytes, std::string& password, std::string& error);

// Reads what DecodePasswordText needs from `stream`: up to and including the
// first line end, so a pipe that stays open after the line does not stall it.
// False with a reason when reading fails or no line end comes within 64 KiB.
bool ReadPasswordStream(std::FILE* stream, std::string& password, std::string& error);

// Whether standard input is a terminal (a console on Windows).
bool StdinIsTerminal();

// Asks on the terminal with echo turned off and reads one line as UTF-8
// (through the console's wide interface on Windows). False when nothing was
// read or the text is not valid.
bool PromptPassword(const char* prompt, std::string& password);
