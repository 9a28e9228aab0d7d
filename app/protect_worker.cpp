// The main dialog's worker: one protection job off the user-interface
// thread, with the dialog's buttons and boxes around it.
#include "app/protect_worker.h"

#include <shellapi.h>

#include <cstdio>
#include <string>

#include "app/harrowgate_dlg.h"
#include "build_settings.h"
#include "desktop/web_page.h"
#include "protect/protect_job.h"

namespace {

const char kCaption[] = "Sealmoor";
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

int CHarrowgateDlg::ProtectPdfFile(const char* source, const char* target, const char* password, char* message,
                                   JobReport* report) {
    JobOptions options;
    // Asked on the worker like its outcome boxes, before anything is written.
    options.askSigned = [this] {
        return MessageBox(kSignedSourceQuestion, kCaption, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
    };
    return RunProtectionJob(jobSettings, source, target, password, message, options, report);
}

UINT ProtectWorkerProc(LPVOID param) {
    CHarrowgateDlg* dialog = static_cast<CHarrowgateDlg*>(param);
    // The last touch of the dialog, however the worker ends: from then on it may close.
    struct JobEnd {
        CHarrowgateDlg* dialog;
        ~JobEnd() { dialog->jobRunning.store(false); }
    } jobEnd{dialog};
    char message[kMessageSize] = "";
    char text[kMessageSize] = "";

    dialog->browseTargetButton.EnableWindow(FALSE);
    dialog->browseSourceButton.EnableWindow(FALSE);
    dialog->protectButton.EnableWindow(FALSE);

    JobReport report;
    int done = dialog->ProtectPdfFile(dialog->sourcePath, dialog->targetPath, dialog->userPassword, message, &report);

    dialog->protectButton.EnableWindow(TRUE);
    dialog->browseTargetButton.EnableWindow(TRUE);
    dialog->browseSourceButton.EnableWindow(TRUE);

    if (done) {
        // A PDF/A source: the user learns that the copy is no longer PDF/A.
        const std::string pdfANote = report.wasPdfA ? std::string("\n\n") + kPdfANoLongerMessage : std::string();
        if (dialog->finishedJobCount % 3 == 0) {
            std::snprintf(text, sizeof text, "%s%s\n\n%s", kShortSuccessMessage, pdfANote.c_str(), kUpgradeQuestion);
            if (dialog->MessageBox(text, kCaption, MB_YESNO | MB_ICONINFORMATION) == IDYES) {
                OpenWebPage(kUpgradePageAddress);
            }
        } else {
            std::snprintf(text, sizeof text, "%s%s", kShortSuccessMessage, pdfANote.c_str());
            dialog->MessageBox(text, kCaption, MB_OK | MB_ICONINFORMATION);
        }
        OpenTargetFile(dialog->targetPath);
    } else if (report.declined) {
        // The user said no to the signed source's question: nothing more to say.
    } else {
        std::snprintf(text, sizeof text, kFailureFormat, message);
        dialog->MessageBox(text, kCaption, MB_OK | MB_ICONWARNING);
    }
    ++dialog->finishedJobCount;
    return 0;
}
