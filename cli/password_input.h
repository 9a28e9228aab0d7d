// Reading passwords without showing them on the command line or the screen.
#pragma once

#include <cstdio>
#include <string>

// Reads one line from `stream`, without its line ending. False at end of input.
bool ReadPasswordLine(std::FILE* stream, std::string& password);

// Whether standard input is a terminal.
bool StdinIsTerminal();

// Asks on the terminal with echo turned off. False when nothing was read.
bool PromptPassword(const char* prompt, std::string& password);
