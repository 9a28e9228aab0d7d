// Worker threads.
#pragma once

#include <windows.h>

#include "handles/system_handles_win.h"

using AFX_THREADPROC = UINT (*)(LPVOID);

// A running thread. Started by AfxBeginThread, it deletes itself when its
// procedure returns (unless m_bAutoDelete is cleared before it starts).
class CWinThread {
public:
    CWinThread(const CWinThread&) = delete;
    CWinThread& operator=(const CWinThread&) = delete;

    DWORD ResumeThread();

    HANDLE m_hThread = nullptr;
    DWORD m_nThreadID = 0;
    BOOL m_bAutoDelete = TRUE;

private:
    CWinThread(AFX_THREADPROC proc, LPVOID param) : procedure(proc), parameter(param) {}
    static unsigned __stdcall Entry(void* thread);

    AFX_THREADPROC procedure;
    LPVOID parameter;
    // Owns what m_hThread shows.
    KernelHandle owned;

    friend CWinThread* AfxBeginThread(AFX_THREADPROC, LPVOID, int, UINT, DWORD, LPSECURITY_ATTRIBUTES);
};

// Starts `proc(param)` on a new thread; nullptr when no thread could be made.
// With CREATE_SUSPENDED in `createFlags` it waits for ResumeThread.
CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority = THREAD_PRIORITY_NORMAL, UINT stackSize = 0,
                           DWORD createFlags = 0, LPSECURITY_ATTRIBUTES security = nullptr);
