#include "classlib/thread.h"

#include <process.h>

#include "classlib/barrier.h"

DWORD CWinThread::ResumeThread() { return ::ResumeThread(m_hThread); }

unsigned __stdcall CWinThread::Entry(void* thread) {
    CWinThread* self = static_cast<CWinThread*>(thread);
    unsigned code = 0;
    try {
        code = self->procedure(self->parameter);
    } catch (...) {
        // The thread ends with a failure code instead of ending the program.
        AfxReportCaughtException("a thread procedure");
        code = static_cast<unsigned>(-1);
    }
    if (self->m_bAutoDelete) delete self;
    return code;
}

CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority, UINT stackSize, DWORD createFlags,
                           LPSECURITY_ATTRIBUTES security) {
    CWinThread* thread = new CWinThread(proc, param);
    unsigned id = 0;
    // Started suspended so that the object is complete before the thread can delete it.
    uintptr_t handle = ::_beginthreadex(security, stackSize, &CWinThread::Entry, thread, CREATE_SUSPENDED, &id);
    if (handle == 0) {
        delete thread;
        return nullptr;
    }
    thread->owned.Reset(reinterpret_cast<HANDLE>(handle));
    thread->m_hThread = thread->owned.Get();
    thread->m_nThreadID = id;
    ::SetThreadPriority(thread->m_hThread, priority);
    if ((createFlags & CREATE_SUSPENDED) == 0) ::ResumeThread(thread->m_hThread);
    return thread;
}
