// Stands in for a viewer or browser in the tests: appends its command line,
// one line per start, to the file named by SEALMOOR_RECORDER_LOG. With
// SEALMOOR_RECORDER_DELAY_MS it takes that long to come up, as a slow viewer
// does, and then answers the shell's DDE conversation (service
// "SealmoorRecorder", topic "System") the way such a viewer does: a shell
// that starts it to talk to it by DDE waits for it meanwhile.
#include <windows.h>
#include <ddeml.h>

#include <cstdio>
#include <cstdlib>

namespace {

DWORD ddeInstance = 0;
HSZ topicName = nullptr;
// One conversation per start: a shell that finds this start already served
// starts another, so that every open is a start of its own in the log.
bool conversationTaken = false;

HDDEDATA CALLBACK DdeCallback(UINT type, UINT, HCONV, HSZ topic, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) {
    switch (type) {
        case XTYP_CONNECT:
            if (conversationTaken || ::DdeCmpStringHandles(topic, topicName) != 0) return nullptr;
            conversationTaken = true;
            return reinterpret_cast<HDDEDATA>(TRUE);
        case XTYP_EXECUTE:
            return reinterpret_cast<HDDEDATA>(DDE_FACK);
        case XTYP_DISCONNECT:
            ::PostQuitMessage(0);
            return nullptr;
        default:
            return nullptr;
    }
}

// Appends this start's command line to `log`; several starts may race for
// the file, so it retries while another holds it.
bool Record(const char* log) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        HANDLE file = CreateFileA(log, FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            const char* line = GetCommandLineA();
            DWORD written;
            WriteFile(file, line, lstrlenA(line), &written, nullptr);
            WriteFile(file, "\n", 1, &written, nullptr);
            CloseHandle(file);
            return true;
        }
        Sleep(20);
    }
    return false;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    char log[MAX_PATH];
    if (GetEnvironmentVariableA("SEALMOOR_RECORDER_LOG", log, sizeof log) == 0) return 1;
    char delay[16] = "";
    if (GetEnvironmentVariableA("SEALMOOR_RECORDER_DELAY_MS", delay, sizeof delay) == 0) return Record(log) ? 0 : 2;

    // A program with a message queue that is busy coming up: the shell
    // waits for it to become idle, then connects.
    IsGUIThread(TRUE);
    Sleep(static_cast<DWORD>(atoi(delay)));
    if (DdeInitializeA(&ddeInstance, DdeCallback, APPCLASS_STANDARD | CBF_SKIP_REGISTRATIONS | CBF_SKIP_UNREGISTRATIONS,
                       0) != DMLERR_NO_ERROR) {
        return 3;
    }
    HSZ serviceName = DdeCreateStringHandleA(ddeInstance, "SealmoorRecorder", CP_WINANSI);
    topicName = DdeCreateStringHandleA(ddeInstance, "System", CP_WINANSI);
    DdeNameService(ddeInstance, serviceName, nullptr, DNS_REGISTER);
    const bool recorded = Record(log);
    // Served until the shell hangs up; a shell that never calls ends the
    // start after a minute.
    SetTimer(nullptr, 0, 60000, nullptr);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (message.message == WM_TIMER && message.hwnd == nullptr) break;
        DispatchMessageA(&message);
    }
    DdeNameService(ddeInstance, nullptr, nullptr, DNS_UNREGISTER);
    DdeFreeStringHandle(ddeInstance, serviceName);
    DdeFreeStringHandle(ddeInstance, topicName);
    DdeUninitialize(ddeInstance);
    return recorded ? 0 : 2;
}
