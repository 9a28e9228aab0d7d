// The few things sealmoor-cli does differently on Windows: its arguments,
// opening files and writing text. Every text here is UTF-8.
#pragma once

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

// The arguments after the program name, as the program's entry point got
// them. On Windows that is wmain, with wide text, so a file name the ANSI
// code page cannot hold arrives whole.
#ifdef _WIN32
using ProgramChar = wchar_t;
#else
using ProgramChar = char;
#endif
std::vector<std::string> ProgramArguments(int argc, ProgramChar** argv);

// Opens a file for reading bytes; nullptr with the system's text in `error`.
std::FILE* OpenForReading(const std::string& path, std::string& error);

// Writes `text`: as wide text to a Windows console, as UTF-8 bytes anywhere else.
void WriteText(std::FILE* stream, const std::string& text);

// Whether `stream` (stdout or stderr) shows on a terminal or console.
bool IsTerminal(std::FILE* stream);

// Sets `stop` on Ctrl+C, Ctrl+Break, SIGTERM and SIGHUP instead of ending
// the program, for as long as the program runs; a second one, or the
// console's closing, ends it without leaving a temporary file.
void StopOnInterrupt(std::atomic<bool>& stop);

// Ends the program on those signals and events as they would, but first
// removes the temporary files of its running jobs.
void RemoveTempFilesOnInterrupt();
