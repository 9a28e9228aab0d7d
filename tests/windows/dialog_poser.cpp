// Poses the Settings and About dialogs for scripts/screenshots-dialogs: runs
// the main dialog as the program does, opens each dialog named on the command
// line, writes FOLDER\NAME.rect ("width height x y" of the dialog on the
// screen) and waits for FOLDER\NAME.done before closing it.
//   dialog_poser.exe FOLDER settings|about...
#include <windows.h>

#include <cstdio>
#include <string>

#include "res/resource.h"
#include "tests/windows/dialog_driver.h"
#include "tests/windows/look_dialog.h"
#include "tests/windows/program_run.h"

namespace {

bool Exists(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: dialog_poser FOLDER settings|about...\n");
        return 2;
    }
    const std::string folder = argv[1];
    MovePointerTo(POINT{1279, 1023});  // out of the pictures
    ProgramRun run;
    if (run.Main() == nullptr) return 1;
    for (int i = 2; i < argc; ++i) {
        const std::string name = argv[i];
        HWND dialog = name == "settings" ? run.OpenSettings()
                      : name == "about"  ? run.OpenAboutFromMenu(IDM_ABOUTBOX)
                                         : nullptr;
        if (dialog == nullptr) {
            std::fprintf(stderr, "dialog_poser: cannot open %s\n", name.c_str());
            return 1;
        }
        ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Pump(500);
        RECT rect{};
        ::GetWindowRect(dialog, &rect);
        const std::string rectFile = folder + "\\" + name + ".rect";
        if (std::FILE* out = std::fopen((rectFile + ".part").c_str(), "w")) {
            std::fprintf(out, "%ld %ld %ld %ld\n", rect.right - rect.left, rect.bottom - rect.top, rect.left, rect.top);
            std::fclose(out);
            ::MoveFileA((rectFile + ".part").c_str(), rectFile.c_str());
        }
        if (!driver::WaitUntil([&] { return Exists(folder + "\\" + name + ".done"); }, 60000)) return 1;
        ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        if (!WaitClosed(dialog)) return 1;
    }
    return 0;
}
