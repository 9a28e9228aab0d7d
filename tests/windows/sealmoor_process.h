// A Sealmoor.exe of another process and its main dialog, for tests that run
// the program as a user starts it.
#pragma once

#include <windows.h>

#include <string>

class SealmoorProcess {
public:
    // Starts `program` with `commandLine` and waits for its dialog.
    SealmoorProcess(const std::string& program, const std::string& commandLine);
    // Waits up to `timeoutMs` for the dialog of a Sealmoor.exe that someone
    // else started: the shell, a shortcut.
    explicit SealmoorProcess(DWORD timeoutMs = 60000);
    ~SealmoorProcess() { Close(); }
    SealmoorProcess(const SealmoorProcess&) = delete;
    SealmoorProcess& operator=(const SealmoorProcess&) = delete;

    // Closes the dialog as Esc does; the test expects the program to end.
    void Close();
    bool Running() const { return process != nullptr; }

    HWND window = nullptr;  // the main dialog; nullptr when none showed

private:
    HANDLE process = nullptr;
};
