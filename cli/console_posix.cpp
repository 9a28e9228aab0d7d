#include "cli/console.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <unistd.h>

#include "protect/platform_files.h"

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + 1, argv + argc);
}

std::FILE* OpenForReading(const std::string& path, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) error = std::strerror(errno);
    return file;
}

void WriteText(std::FILE* stream, const std::string& text) { std::fwrite(text.data(), 1, text.size(), stream); }

bool IsTerminal(std::FILE* stream) { return isatty(fileno(stream)) != 0; }

namespace {

std::atomic<bool>* stopFlag = nullptr;
std::atomic<int> interrupts{0};

// Ends the process by `signal` as its default action would, with no
// temporary file of a running job left behind.
void EndBySignal(int signal) {
    RemoveUnfinishedTempFiles();
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    raise(signal);  // delivered when the handler returns
}

extern "C" void OnStopSignal(int signal) {
    if (interrupts.fetch_add(1) == 0 && stopFlag != nullptr) {
        stopFlag->store(true);
        return;
    }
    EndBySignal(signal);
}

extern "C" void OnEndSignal(int signal) { EndBySignal(signal); }

void HandleSignals(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    // Reads and writes of the running jobs go on undisturbed.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

}  // namespace

void StopOnInterrupt(std::atomic<bool>& stop) {
    stopFlag = &stop;
    HandleSignals(OnStopSignal);
}

void RemoveTempFilesOnInterrupt() { HandleSignals(OnEndSignal); }
