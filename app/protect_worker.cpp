// The main dialog's worker: one protection job off the user-interface
// thread, with the dialog's buttons and boxes around it.
#include "app/protect_worker.h"

#include <shellapi.h>

#include <cstdio>
#include <string>

#include "app/harrowgate_dlg.h"
#include "build_settings.h"
#include "desktop/web_page.h"
#include "protect/platform_files.h"
#include "protect/protect_job.h"
#include "ui/dialog_look.h"

namespace {

const char kShortSuccessMessage[] =
    "Congratulations!!! Successfully protected PDF file with password and restrictions.";
// Closes the long success text, after a blank line.
const char kUpgradeQuestion[] =
    "Do you want to get the PRO version for folder operations, command-line, automation & more?";
const char kFailureFormat[] = "Unable to password protect PDF file.\n\n%s";

}  // namespace

int OpenTargetFile(const char* path) {
    ::ShellExecuteA(nullptr, "open", path, nullptr, nullptr, SW_SHOW);
    return 1;
}

JobResult CHarrowgateDlg::ProtectPdfFile(const char* source, const char* target, const char* password,
                                         JobReport* report) {
    JobOptions options;
    // Asked on the worker like its outcome boxes, before anything is written.
    options.askSigned = [this] {
        return MessageBox(kSignedSourceQuestion, kProgramName, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
    };
    return RunProtectionJob(jobSettings, source, target, password, options, report);
}

UINT ProtectWorkerProc(LPVOID param) {
    CHarrowgateDlg* dialog = static_cast<CHarrowgateDlg*>(param);
    // The last touch of the dialog, however the worker ends: from then on it may close.
    struct WorkerEnd {
        CHarrowgateDlg* dialog;
        ~WorkerEnd() { --dialog->workersInDialog; }
    } workerEnd{dialog};
    char text[kMessageSize] = "";
    // The Protect command locked the buttons before it started the worker.
    JobReport report;
    const JobResult result =
        dialog->ProtectPdfFile(dialog->sourcePath, dialog->targetPath, dialog->userPassword, &report);

    // What the worker still needs once the buttons are unlocked is its own:
    // a new job may then fill the request texts and finish before this
    // worker has opened its target.
    char target[kRequestTextSize];
    std::snprintf(target, sizeof target, "%s", dialog->targetPath);
    const uint32_t finishedBefore = dialog->finishedJobCount++;
    dialog->SendMessage(WM_JOBDONE);

    if (result.Protected()) {
        // A PDF/A source: the user learns that the copy is no longer PDF/A.
        std::string pdfANote;
        if (report.wasPdfA) pdfANote = std::string("\n\n") + kPdfANoLongerMessage;
        if (report.mayStillClaimPdfA) pdfANote = std::string("\n\n") + kPdfAMayStillClaimMessage;
        if (finishedBefore % 3 == 0) {
            std::snprintf(text, sizeof text, "%s%s\n\n%s", kShortSuccessMessage, pdfANote.c_str(), kUpgradeQuestion);
            if (dialog->MessageBox(text, kProgramName, MB_YESNO | MB_ICONINFORMATION) == IDYES) {
                OpenWebPage(kUpgradePageAddress);
            }
        } else {
            std::snprintf(text, sizeof text, "%s%s", kShortSuccessMessage, pdfANote.c_str());
            dialog->MessageBox(text, kProgramName, MB_OK | MB_ICONINFORMATION);
        }
        dialog->FocusControlLater(CHarrowgateDlg::ControlOf(FieldAfterJob(result.kind)));
        OpenTargetFile(target);
        return 0;
    }
    // A user who said no to the signed source's question needs no more words.
    if (result.kind != JobOutcome::SignedDeclined) {
        std::string message;
        const std::string utf8 = DialogMessage(result);
        if (!Utf8ToAnsi(utf8, message)) message = utf8;
        std::snprintf(text, sizeof text, kFailureFormat, message.c_str());
        dialog->MessageBox(text, kProgramName, MB_OK | MB_ICONWARNING);
    }
    dialog->FocusControlLater(CHarrowgateDlg::ControlOf(FieldAfterJob(result.kind)));
    return 0;
}
