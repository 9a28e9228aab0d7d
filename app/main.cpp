// Sealmoor.exe: the application object and the program's entry.
#include <windows.h>

#include "app/harrowgate_app.h"
#include "protect/program_heap.h"
#include "protect/system_libraries.h"

CHarrowgateApp theApp;

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    KeepProgramHeap();
    LoadLibrariesFromSystem32Only();
    return AfxWinMain();
}
