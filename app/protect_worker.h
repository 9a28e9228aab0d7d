// The main dialog's worker: running a protection job off the user-interface
// thread.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "protect/policies.h"
#include "protect/protection_settings.h"
#include "text/secret.h"

// One press of Protect, read from the main dialog's fields as the job starts.
// The worker owns it, and it goes when the worker is done: the dialog's
// fields and settings may change meanwhile, and a next job may start before
// this worker is done.
struct ProtectRequest {
    std::string source;
    std::string target;
    Secret userPassword;  // UTF-8
    ProtectionSettings settings;
    // The dialog's snapshot of the administrator's policies: the job's
    // minimum encryption, and whether the success box may offer a web page.
    Policies policies;
    // The main dialog: it owns the worker's boxes and hears from the worker
    // through the messages below; the worker touches nothing else of it.
    HWND dialog = nullptr;
};

// Sent by the worker once its job is done: the dialog unlocks its buttons,
// counts the job and answers how many jobs had finished before it.
constexpr UINT WM_JOBDONE = WM_APP + 1;
// Posted by the worker once the user has read the outcome: the focus goes
// to the field that wParam (a RequestField) names.
constexpr UINT WM_JOBREPORTED = WM_APP + 2;
// Sent by the worker last of all: it no longer uses the dialog.
constexpr UINT WM_WORKERDONE = WM_APP + 3;

// Opens `path` with the shell's "open" verb of the PDF file type, whatever
// the extension of its name; the shell's answer is not examined, so a file
// without a viewer fails silently. Returns 1.
int OpenTargetFile(const char* path);  // UTF-8

// Starts a worker thread that owns `request`, runs its job, tells the dialog
// through the messages above, shows the outcome and opens the protected
// file. False when no thread could be started: the dialog then hears nothing.
bool StartProtectWorker(std::unique_ptr<ProtectRequest> request);
