// ui_probe: starts Sealmoor.exe, has its main dialog protect SOURCE into
// TARGET, and while the job runs sends the dialog a message every 5 ms,
// timing each answer. Ends when the dialog reports the job's end, answers
// that box and closes the program. Prints the job's time, the number of
// probes and the worst and median answer in milliseconds.
//   ui_probe SEALMOOR.EXE SOURCE TARGET
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "handles/system_handles_win.h"

namespace {

constexpr int kSourceEdit = 1000;  // the main dialog's controls
constexpr int kTargetEdit = 1002;
constexpr int kPasswordEdit = 1003;
constexpr int kBoxText = 0xFFFF;  // a message box's text

struct Search {
    DWORD process;
    HWND exclude;
    HWND found;
};

// A window of the process that has the main dialog's three edit fields.
BOOL CALLBACK FindMainDialog(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<Search*>(param);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == search->process && GetDlgItem(window, kSourceEdit) && GetDlgItem(window, kPasswordEdit)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// Another dialog of the process with a message box's text: the job's end.
BOOL CALLBACK FindBox(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<Search*>(param);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char className[16] = "";
    GetClassNameA(window, className, sizeof className);
    if (process == search->process && window != search->exclude && std::strcmp(className, "#32770") == 0 &&
        IsWindowVisible(window) && GetDlgItem(window, kBoxText)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

HWND Find(WNDENUMPROC how, DWORD process, HWND exclude) {
    Search search{process, exclude, nullptr};
    EnumWindows(how, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to, LARGE_INTEGER frequency) {
    return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: ui_probe SEALMOOR.EXE SOURCE TARGET\n", stderr);
        return 2;
    }
    std::string command = std::string("\"") + argv[1] + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION program{};
    if (!CreateProcessA(argv[1], &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &program)) {
        std::fprintf(stderr, "ui_probe: cannot start %s\n", argv[1]);
        return 1;
    }
    const KernelHandle thread(program.hThread);
    const KernelHandle process(program.hProcess);
    int status = 1;
    HWND dialog = nullptr;
    for (int i = 0; i < 600 && !dialog; ++i) {
        Sleep(50);
        dialog = Find(FindMainDialog, program.dwProcessId, nullptr);
    }
    if (!dialog) {
        std::fputs("ui_probe: the main dialog did not appear\n", stderr);
    } else {
        SendMessageA(GetDlgItem(dialog, kSourceEdit), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(argv[2]));
        SendMessageA(GetDlgItem(dialog, kTargetEdit), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(argv[3]));
        SendMessageA(GetDlgItem(dialog, kPasswordEdit), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("probe-pw"));

        LARGE_INTEGER frequency, start, now;
        QueryPerformanceFrequency(&frequency);
        QueryPerformanceCounter(&start);
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
        std::vector<double> answers;
        HWND box = nullptr;
        while (!box) {
            LARGE_INTEGER sent, answered;
            QueryPerformanceCounter(&sent);
            DWORD_PTR result = 0;
            SendMessageTimeoutA(dialog, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result);
            QueryPerformanceCounter(&answered);
            answers.push_back(1000 * Seconds(sent, answered, frequency));
            box = Find(FindBox, program.dwProcessId, dialog);
            QueryPerformanceCounter(&now);
            if (Seconds(start, now, frequency) > 600) break;
            Sleep(5);
        }
        QueryPerformanceCounter(&now);
        if (box) {
            char text[200] = "";
            GetDlgItemTextA(box, kBoxText, text, sizeof text);
            std::sort(answers.begin(), answers.end());
            std::printf("job %.2f s, %zu probes, worst answer %.1f ms, median %.2f ms; the dialog said: %.40s\n",
                        Seconds(start, now, frequency), answers.size(), answers.back(), answers[answers.size() / 2],
                        text);
            status = std::strncmp(text, "Congratulations", 15) == 0 ? 0 : 1;
            PostMessageA(box, WM_COMMAND, GetDlgItem(box, IDNO) ? IDNO : IDOK, 0);
        } else {
            std::fputs("ui_probe: the job did not end\n", stderr);
        }
        // The dialog closes once its worker is done with the shell.
        for (int i = 0; i < 100 && WaitForSingleObject(program.hProcess, 200) == WAIT_TIMEOUT; ++i) {
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        }
    }
    if (WaitForSingleObject(program.hProcess, 0) != WAIT_OBJECT_0) TerminateProcess(program.hProcess, 1);
    return status;
}
