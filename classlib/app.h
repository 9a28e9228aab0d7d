// The application object and the program's entry.
#pragma once

#include <windows.h>

#include <string>

#include "classlib/wnd.h"

// The standard Help command.
constexpr UINT ID_HELP = 0xE146;

class CWinApp : public CCmdTarget {
public:
    // Without a name, the application is named after its program file.
    explicit CWinApp(const char* name = nullptr);
    ~CWinApp() override;

    // Sets the program up; FALSE ends it without a message loop.
    virtual BOOL InitInstance();
    // The message loop, run when InitInstance answered TRUE.
    virtual int Run();
    // The program's exit code.
    virtual int ExitInstance();

    // The standard Help command. The program has no help file, so it does nothing.
    void OnHelp();

    const char* AppName() const { return appName.c_str(); }

    CWnd* m_pMainWnd = nullptr;

private:
    std::string appName;
    int exitCode = 0;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
// The application's name in UTF-8; without an application object, the
// program file's.
const char* AfxGetAppName();
HINSTANCE AfxGetInstanceHandle();

// Runs the application object: InitInstance, then Run or ExitInstance.
// No exception leaves it.
int AfxWinMain();
