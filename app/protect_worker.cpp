// The main dialog's worker: one protection job off the user-interface
// thread, with the dialog's buttons and boxes around it.
#include "app/protect_worker.h"

#include <shellapi.h>

#include <cstdio>
#include <string>
#include <utility>

#include "app/failure_field.h"
#include "build_settings.h"
#include "classlib/thread.h"
#include "desktop/web_page.h"
#include "protect/dialog_message.h"
#include "protect/platform_files.h"
#include "protect/protect_job.h"
#include "text/wide_text_win.h"
#include "ui/dialog_look.h"

namespace {

// What the worker tells the dialog, each once and in this order, however it
// ends: an exception that leaves the job still unlocks the buttons and lets
// the dialog close.
class DialogNotices {
public:
    explicit DialogNotices(HWND dialogWindow) : dialog(dialogWindow) {}
    ~DialogNotices() {
        JobDone();
        ::SendMessageW(dialog, WM_WORKERDONE, 0, 0);
    }
    DialogNotices(const DialogNotices&) = delete;
    DialogNotices& operator=(const DialogNotices&) = delete;

    // The buttons unlocked and the job counted; the jobs finished before it.
    uint32_t JobDone() {
        if (!jobDone) {
            jobDone = true;
            finishedBefore = static_cast<uint32_t>(::SendMessageW(dialog, WM_JOBDONE, 0, 0));
        }
        return finishedBefore;
    }

private:
    HWND dialog;
    bool jobDone = false;
    uint32_t finishedBefore = 0;
};

// A box owned by `dialog` with the program's caption; `text` is UTF-8.
int ShowOutcome(HWND dialog, const char* text, UINT style) {
    return ::MessageBoxW(dialog, WideFromUtf8(text).c_str(), WideFromUtf8(kProgramName).c_str(), style);
}

// The job on the request's own texts and settings. A signed source is
// protected only when the user says yes to the question about it, asked on
// the worker like its outcome boxes, before anything is written.
JobResult ProtectPdfFile(const ProtectRequest& request, JobReport* report) {
    JobOptions options;
    options.minimumEncryption = request.policies.minimumEncryption;
    options.askSigned = [&request] {
        return ShowOutcome(request.dialog, kSignedSourceQuestion, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
    };
    return RunProtectionJobUtf8(request.settings, request.source, request.target, request.userPassword, options,
                                report);
}

// Runs the request's job and shows its outcome; the request, its password
// with it, is gone when this returns.
void RunAndReport(std::unique_ptr<ProtectRequest> request, DialogNotices& notices) {
    const HWND dialog = request->dialog;
    char text[kMessageSize] = "";
    JobReport report;
    const JobResult result = ProtectPdfFile(*request, &report);
    const uint32_t finishedBefore = notices.JobDone();

    if (result.Protected()) {
        // A PDF/A source: the user learns that the copy is no longer PDF/A.
        std::string pdfANote;
        if (report.wasPdfA) pdfANote = std::string("\n\n") + kPdfANoLongerMessage;
        if (report.mayStillClaimPdfA) pdfANote = std::string("\n\n") + kPdfAMayStillClaimMessage;
        if (finishedBefore % 3 == 0 && request->policies.openWebPages) {
            std::snprintf(text, sizeof text, "%s%s\n\n%s", kShortSuccessMessage, pdfANote.c_str(), kUpgradeQuestion);
            if (ShowOutcome(dialog, text, MB_YESNO | MB_ICONINFORMATION) == IDYES) OpenWebPage(kUpgradePageAddress);
        } else {
            std::snprintf(text, sizeof text, "%s%s", kShortSuccessMessage, pdfANote.c_str());
            ShowOutcome(dialog, text, MB_OK | MB_ICONINFORMATION);
        }
        ::PostMessageW(dialog, WM_JOBREPORTED, static_cast<WPARAM>(FieldAfterJob(result.kind)), 0);
        OpenTargetFile(request->target.c_str());
        return;
    }
    // A user who said no to the signed source's question needs no more words.
    if (result.kind != JobOutcome::SignedDeclined) {
        WriteFailureBoxText(result, text, sizeof text);
        ShowOutcome(dialog, text, MB_OK | MB_ICONWARNING);
    }
    ::PostMessageW(dialog, WM_JOBREPORTED, static_cast<WPARAM>(FieldAfterJob(result.kind)), 0);
}

// The thread's procedure; its argument is the request, which it owns. The
// Protect command locked the buttons before it started the worker.
UINT ProtectWorkerProc(LPVOID param) {
    std::unique_ptr<ProtectRequest> request(static_cast<ProtectRequest*>(param));
    DialogNotices notices(request->dialog);
    RunAndReport(std::move(request), notices);
    return 0;
}

}  // namespace

int OpenTargetFile(const char* path) {
    const std::wstring file = WideFromUtf8(path);
    // Through the class of ".pdf" whatever the name ends in: the file is a
    // PDF we wrote, and a name such as x.hta or x.js would otherwise hand it
    // to a program that runs it.
    SHELLEXECUTEINFOW execute{};
    execute.cbSize = sizeof execute;
    execute.fMask = SEE_MASK_CLASSNAME;
    execute.lpClass = L".pdf";
    execute.lpVerb = L"open";
    execute.lpFile = file.c_str();
    execute.nShow = SW_SHOW;
    ::ShellExecuteExW(&execute);
    return 1;
}

bool StartProtectWorker(std::unique_ptr<ProtectRequest> request) {
    // Handed over before the thread starts, which may end and free it at once.
    ProtectRequest* handedOver = request.release();
    if (AfxBeginThread(ProtectWorkerProc, handedOver, THREAD_PRIORITY_NORMAL, 0, 0, nullptr) != nullptr) return true;
    // No thread: the request is still ours, and goes.
    request.reset(handedOver);
    return false;
}
