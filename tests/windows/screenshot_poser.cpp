// Poses Sealmoor's windows for pictures that scripts/screenshots takes from
// outside Wine. It starts the program, and for each pose places the pointer,
// writes the screen rectangle to take into FOLDER\NAME.rect ("W H X Y") and
// waits until FOLDER\NAME.done appears.
//   screenshot_poser.exe PROGRAM FOLDER POSE...
// A pose is one of
//   NAME             the dialog as it is, the pointer away from it;
//   NAME:hover:ID    the pointer resting on control ID of the main dialog,
//                    until its tooltip shows;
//   NAME:click:ID    control ID clicked; the picture shows the dialog that
//                    the click opens, which is closed with Esc afterwards.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/windows/dialog_driver.h"
#include "tests/windows/screen_input.h"

namespace {

constexpr int kSourceEditId = 1000;

DWORD processId = 0;

bool OfTheProgram(HWND wnd) {
    DWORD owner = 0;
    ::GetWindowThreadProcessId(wnd, &owner);
    return owner == processId && ::IsWindowVisible(wnd);
}

bool HasClass(HWND wnd, const char* name) {
    char className[64] = "";
    ::GetClassNameA(wnd, className, sizeof className);
    return lstrcmpiA(className, name) == 0;
}

// The program's first visible top-level window that `match` accepts.
template <typename Match>
HWND FindWindowOfTheProgram(Match match) {
    struct Search {
        Match* match;
        HWND found;
    } search{&match, nullptr};
    ::EnumWindows(
        [](HWND wnd, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            if (!OfTheProgram(wnd) || !(*s->match)(wnd)) return TRUE;
            s->found = wnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND MainDialog() {
    return FindWindowOfTheProgram([](HWND wnd) { return ::GetDlgItem(wnd, kSourceEditId) != nullptr; });
}

// Everything the program shows: its dialogs and their tooltips.
RECT ShownArea() {
    RECT area{};
    ::EnumWindows(
        [](HWND wnd, LPARAM param) -> BOOL {
            if (!OfTheProgram(wnd)) return TRUE;
            RECT rect{};
            ::GetWindowRect(wnd, &rect);
            auto* area = reinterpret_cast<RECT*>(param);
            ::UnionRect(area, area, &rect);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&area));
    RECT screen{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    ::IntersectRect(&area, &area, &screen);
    return area;
}

// Hands the rectangle to the script and waits until it has the picture.
bool TakePicture(const std::string& folder, const std::string& name) {
    const RECT area = ShownArea();
    const std::string rectFile = folder + "\\" + name + ".rect";
    const std::string partFile = rectFile + ".part";
    const std::string doneFile = folder + "\\" + name + ".done";
    std::FILE* out = std::fopen(partFile.c_str(), "w");
    if (out == nullptr) return false;
    std::fprintf(out, "%ld %ld %ld %ld\n", area.right - area.left, area.bottom - area.top, area.left, area.top);
    std::fclose(out);
    // Renamed when complete, so that the script never reads half a line.
    if (!::MoveFileExA(partFile.c_str(), rectFile.c_str(), MOVEFILE_REPLACE_EXISTING)) return false;
    const ULONGLONG end = ::GetTickCount64() + 60000;
    while (::GetFileAttributesA(doneFile.c_str()) == INVALID_FILE_ATTRIBUTES) {
        if (::GetTickCount64() > end) return false;
        ::Sleep(50);
    }
    return true;
}

struct Pose {
    std::string name;
    std::string action;  // "", "hover" or "click"
    int controlId = 0;
};

Pose ParsePose(const std::string& text) {
    Pose pose;
    const size_t first = text.find(':');
    pose.name = text.substr(0, first);
    if (first == std::string::npos) return pose;
    const size_t second = text.find(':', first + 1);
    pose.action = text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    if (second != std::string::npos) pose.controlId = std::atoi(text.c_str() + second + 1);
    return pose;
}

// Runs one pose and its picture; false when the picture was not taken.
bool RunPose(HWND dialog, const Pose& pose, const std::string& folder) {
    const POINT away{0, 0};
    if (pose.action.empty()) {
        SendPointerTo(away);
        ::Sleep(700);
        return TakePicture(folder, pose.name);
    }
    HWND control = ::GetDlgItem(dialog, pose.controlId);
    if (control == nullptr) {
        std::fprintf(stderr, "screenshot_poser: %s: no control %d\n", pose.name.c_str(), pose.controlId);
        return false;
    }
    if (pose.action == "hover") {
        SendPointerTo(away);
        ::Sleep(300);
        SendPointerTo(CentreOf(control));
        if (driver::WaitFor([] { return FindWindowOfTheProgram([](HWND w) { return HasClass(w, TOOLTIPS_CLASSA); }); },
                            4000) == nullptr) {
            std::fprintf(stderr, "screenshot_poser: %s: no tooltip showed\n", pose.name.c_str());
        }
        ::Sleep(300);
        return TakePicture(folder, pose.name);
    }
    if (pose.action == "click") {
        SendPointerTo(CentreOf(control));
        ::Sleep(300);
        SendClick();
        HWND opened = driver::WaitFor(
            [dialog] {
                return FindWindowOfTheProgram([dialog](HWND w) { return w != dialog && HasClass(w, "#32770"); });
            },
            5000);
        if (opened == nullptr) std::fprintf(stderr, "screenshot_poser: %s: no dialog opened\n", pose.name.c_str());
        SendPointerTo(away);
        ::Sleep(700);
        const bool taken = TakePicture(folder, pose.name);
        if (opened != nullptr) {
            ::PostMessageA(opened, WM_COMMAND, IDCANCEL, 0);
            driver::WaitUntil([opened] { return !::IsWindow(opened); }, 5000);
        }
        return taken;
    }
    std::fprintf(stderr, "screenshot_poser: %s: unknown action %s\n", pose.name.c_str(), pose.action.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: screenshot_poser PROGRAM FOLDER POSE...\n");
        return 2;
    }
    const std::string folder = argv[2];
    std::string commandLine = std::string("\"") + argv[1] + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        std::fprintf(stderr, "screenshot_poser: cannot start %s: %s\n", argv[1],
                     driver::SystemError(::GetLastError()).c_str());
        return 1;
    }
    processId = process.dwProcessId;
    int status = 0;
    HWND dialog = driver::WaitFor(MainDialog, 30000);
    if (dialog == nullptr) {
        std::fprintf(stderr, "screenshot_poser: the main dialog did not show\n");
        status = 1;
    } else {
        ::SetForegroundWindow(dialog);
        for (int i = 3; i < argc; ++i) {
            if (!RunPose(dialog, ParsePose(argv[i]), folder)) status = 1;
        }
        ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    }
    if (::WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0) ::TerminateProcess(process.hProcess, 1);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return status;
}
