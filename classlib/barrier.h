// What a catch-all barrier does with what it caught. Window, dialog and
// thread procedures and the program's entry let no exception out; each says
// what it stopped instead of dropping it.
#pragma once

// Receives one line per caught exception: where, and the exception's text.
using AfxCaughtExceptionReporter = void (*)(const char* line);

// Called inside a catch block: reports the exception being handled, caught
// in `where`, to the current reporter. Throws nothing.
void AfxReportCaughtException(const char* where) noexcept;

// Replaces the reporter and returns the one before. The default writes the
// line with OutputDebugStringA and, in a debug build, stops at an assertion.
AfxCaughtExceptionReporter AfxSetCaughtExceptionReporter(AfxCaughtExceptionReporter reporter);
