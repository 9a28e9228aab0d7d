// The command line's words: its error lines, and for each kind of outcome a
// job can come to its own text (the dialog has its own, in
// protect/dialog_message.h). Every text is UTF-8.
#pragma once

#include <string>
#include <vector>

#include "protect/job_outcome.h"
#include "protect/protect_job.h"

// `text` with its control characters written out, so that a file name
// cannot move the cursor or rewrite a line on a terminal: "\r", "\n",
// "\t", other C0 controls and DEL as "\x1b", C1 controls (U+0080 to U+009F)
// as "\u009b", a byte that is no part of a UTF-8 character as "\x9b".
// Everything else, backslashes included, as it is.
std::string EscapeControlCharacters(const std::string& text);

// Every error line starts with the program's name: "sealmoor-cli: TEXT\n",
// with TEXT's control characters escaped.
std::string CliErrorLine(const std::string& text);

// A warning on a protected file: "warning: TEXT\n", escaped alike.
std::string CliWarningLine(const std::string& text);

// A failed job as the command line tells it: the path it is about, then
// what happened, with the system's reason where it gave one. A refused
// signed source names the option that allows it, a kept target the one
// that replaces it.
std::string CliFailureText(const JobResult& result);

// The warnings on a protected file, a sentence each: a PDF/A source whose
// copy is no longer PDF/A (or whose unreadable metadata may still claim it),
// a damaged source that was repaired.
std::vector<std::string> JobWarnings(const JobReport& report);
