// How a file reaches the main dialog: the two Browse buttons, a file dropped
// on the window, and the command line that the shell verb passes.
#include <windows.h>
#include <shellapi.h>

#include <optional>
#include <string>

#include "app/file_intake_rules.h"
#include "app/harrowgate_dlg.h"
#include "classlib/file_dialog.h"
#include "desktop/existing_file.h"

namespace {

const char kSourceFilter[] = "Source PDF File (*.pdf)|*.pdf||";
const char kTargetFilter[] = "Target PDF File (*.pdf)|*.pdf||";
const char kRefusedDropMessage[] =
    "Only PDF files are accepted.\n\nMake sure it is valid PDF file and end with .pdf extension";

// The long form of `path`; when the system cannot give one, the path as it
// came, so that the fields show what arrived and the Protect checks judge it.
std::string LongPathOf(const char* path) {
    char longPath[kIntakePathSize];
    DWORD length = ::GetLongPathNameA(path, longPath, sizeof longPath);
    if (length == 0 || length >= sizeof longPath) return path;
    return longPath;
}

// The source field gets `source`; the target field the proposal from it,
// and keeps its text when there is none.
void ShowSource(CEdit& sourceEdit, CEdit& targetEdit, const std::string& source) {
    sourceEdit.SetWindowText(source.c_str());
    std::optional<std::string> target = ProposeTargetPath(source);
    if (target) targetEdit.SetWindowText(target->c_str());
}

}  // namespace

void CHarrowgateDlg::OnBrowseSource() {
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST, kSourceFilter, this);
    if (dialog.DoModal() != IDOK) return;
    ShowSource(sourceEdit, targetEdit, std::string(dialog.GetPathName()));
}

// Open mode, so that naming an existing file asks nothing; the file need not exist.
void CHarrowgateDlg::OnBrowseTarget() {
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_PATHMUSTEXIST, kTargetFilter, this);
    if (dialog.DoModal() != IDOK) return;
    targetEdit.SetWindowText(dialog.GetPathName());
}

// Runs when files are dropped on the dialog, also while a job runs: only
// the fields change, never the request the job works on.
void CHarrowgateDlg::OnDropFiles(HDROP drop) {
    char name[kIntakePathSize];
    if (::DragQueryFileA(drop, 0, name, sizeof name) != 0) {
        if (HasPdfExtension(name)) {
            ShowSource(sourceEdit, targetEdit, LongPathOf(name));
            NextDlgCtrl(GetDlgItem(IDC_PASSWORD_EDIT));
        } else {
            ShowMessage(kRefusedDropMessage, MB_OK | MB_ICONERROR);
        }
    }
    ::DragFinish(drop);
}

BOOL CHarrowgateDlg::TakeCommandLineFile() {
    std::optional<std::string> file =
        ExtractCommandLineFile(::GetCommandLineA(), [](const std::string& path) { return IsExistingFile(path.c_str()); });
    if (!file) return FALSE;
    ShowSource(sourceEdit, targetEdit, LongPathOf(file->c_str()));
    NextDlgCtrl(GetDlgItem(IDC_PASSWORD_EDIT));
    return TRUE;
}
