// sealmoor-cli's password prompt on a real terminal (a pseudo-terminal the
// test types into), its output opened by the qpdf program.
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/pdf_fixtures.h"

namespace {

// sealmoor-cli on a terminal of its own; everything it shows is kept.
class TerminalRun {
public:
    TerminalRun(const std::string& source, const std::string& target) {
        // forkpty gives the child a terminal of its own as standard input, output and error; the
        // test holds the other end in `master`, types into it and reads back what it shows. A
        // failed fork leaves pid at -1, which Started() reports.
        pid = forkpty(&master, nullptr, nullptr, nullptr);
        if (pid == 0) {
            execl(SEALMOOR_CLI, SEALMOOR_CLI, "--encryption", "aes-256", source.c_str(), target.c_str(),
                  static_cast<char*>(nullptr));
            // Reached only when execl fails. _exit ends the child without running the test
            // program's exit handlers, and 127 is neither of the statuses the test expects.
            _exit(127);
        }
    }
    ~TerminalRun() {
        // status stays -1 until Wait() has reaped the child, so this serves a test that an
        // assertion ended early. After Finish() the process number may belong to another process
        // and must not be signalled.
        if (pid > 0 && status < 0) {
            kill(pid, SIGKILL);
            Wait();
        }
        if (master >= 0) close(master);
    }
    bool Started() const { return pid > 0; }

    // Reads what the program shows until `text` is there; false after 20 s
    // or when the program ended first.
    bool WaitFor(const std::string& text) {
        // One deadline for the whole wait: each read gets only the time left, so a program that
        // keeps printing other text cannot stretch it.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (shown.find(text) == std::string::npos) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
            if (left <= 0 || !ReadSome(static_cast<int>(left))) return false;
        }
        return true;
    }
    void Type(const std::string& text) { ASSERT_EQ(write(master, text.data(), text.size()), ssize_t(text.size())); }
    // Reads to the end and returns the exit status.
    int Finish() {
        // Reading comes before waiting, because a program blocked on a full terminal buffer would
        // never end.
        while (ReadSome(20000)) {
        }
        return Wait();
    }
    const std::string& Shown() const { return shown; }

private:
    bool ReadSome(int timeoutMs) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, timeoutMs) <= 0) return false;
        char buffer[512];
        ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) return false;  // EIO once the program has ended
        shown.append(buffer, static_cast<size_t>(n));
        return true;
    }
    int Wait() {
        int raw = 0;
        while (waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
        }
        // Death by a signal becomes 128, whatever the signal. Any value from 0 up also tells the
        // destructor that the child is reaped.
        status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128;
        return status;
    }

    pid_t pid = -1;
    int master = -1;
    int status = -1;
    std::string shown;
};

bool QpdfOpens(const std::string& file, const std::string& password) {
    pid_t pid = fork();
    if (pid == 0) {
        // No shell stands between, so the password needs no quoting.
        const std::string option = "--password=" + password;
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        execlp("qpdf", "qpdf", "--show-npages", option.c_str(), file.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int raw = 0;
    waitpid(pid, &raw, 0);
    // Only exit status 0 counts; a qpdf that cannot be run gives 127 and so false as well.
    return WIFEXITED(raw) && WEXITSTATUS(raw) == 0;
}

TEST(CliPrompt, AsksTwiceWithoutEcho) {
    fixtures::TempFolder folder;
    const std::string source = (folder / "source.pdf").u8string();
    fixtures::WritePlainPdf(source);
    // A character beyond the Basic Multilingual Plane too (an ideograph of plane 2).
    const std::string password = "Ωμέγα 密码 \U00020000";
    struct Case {
        const char* name;
        std::string repeated;
        int status;
    };
    const Case cases[] = {
        {"same", password, 0},
        {"typo", password + "x", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string target = (folder / (std::string(c.name) + ".pdf")).u8string();
        TerminalRun run(source, target);
        ASSERT_TRUE(run.Started());
        // Each answer waits for its prompt, since text typed before the program turns echo off
        // would be shown by the terminal.
        ASSERT_TRUE(run.WaitFor("User password: ")) << run.Shown();
        run.Type(password + "\n");
        ASSERT_TRUE(run.WaitFor("Repeat the user password: ")) << run.Shown();
        run.Type(c.repeated + "\n");
        EXPECT_EQ(run.Finish(), c.status) << run.Shown();
        // Whatever the terminal echoes comes back through `master` and so lands in Shown().
        EXPECT_EQ(run.Shown().find(password), std::string::npos) << "echoed: " << run.Shown();
        if (c.status == 0) {
            EXPECT_TRUE(QpdfOpens(target, password));
            EXPECT_FALSE(QpdfOpens(target, c.repeated + "x"));
        } else {
            EXPECT_NE(run.Shown().find("the two user passwords typed differ"), std::string::npos) << run.Shown();
            EXPECT_FALSE(std::filesystem::exists(target));
        }
    }
}

}  // namespace
