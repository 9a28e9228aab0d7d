// Stands in for the viewer and the browser: .pdf files and https addresses
// open in shell_recorder, which notes each command line, one line per start.
// The test prefix is thrown away after the run, so the associations are the
// test's own.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class ShellRecorder {
public:
    // With `startDelayMs`, the viewer is one the shell talks to by DDE and
    // that takes that long to come up: the shell waits for it, as for a slow
    // PDF viewer.
    explicit ShellRecorder(unsigned startDelayMs = 0);
    ~ShellRecorder();
    ShellRecorder(const ShellRecorder&) = delete;
    ShellRecorder& operator=(const ShellRecorder&) = delete;

    // The command lines noted so far, whole and line by line.
    std::string Log() const;
    std::vector<std::string> Lines() const;
    // Waits until the log holds `part`.
    bool WaitFor(const std::string& part) const;
    // Waits for `count` starts in all.
    bool WaitForLines(std::size_t count) const;
    // Waits until no recorder runs: every start so far has written its line.
    bool WaitForStartsToEnd() const;
    // Forgets the starts noted so far.
    void Clear() const;
    // The recorder's program, as the shell starts it.
    std::string Program() const;

private:
    std::string logPath;
};
