// How a file reaches the main dialog: the two Browse buttons, a file dropped
// on the window, and the command line that the shell verb passes.
#include <windows.h>
#include <shellapi.h>

#include <optional>
#include <string>
#include <vector>

#include "app/file_intake_rules.h"
#include "app/harrowgate_dlg.h"
#include "classlib/file_dialog.h"
#include "desktop/existing_file.h"
#include "protect/pdf_name.h"
#include "text/wide_text_win.h"

namespace {

const char kSourceFilter[] = "Source PDF File (*.pdf)|*.pdf||";
const char kTargetFilter[] = "Target PDF File (*.pdf)|*.pdf||";
const char kRefusedDropMessage[] =
    "Only PDF files are accepted.\n\nMake sure it is valid PDF file and end with .pdf extension";

// The long form of `path` (UTF-8) when it fits a field; otherwise, or when
// the system cannot give one, the path as it came, so that the fields show
// what arrived and the checks judge it. A path too long for a field is
// never handed to the system: Wine's lookup overruns on one of more than
// about 1024 characters.
std::string LongPathOf(const std::string& path) {
    if (!PathFits(path, kIntakePathSize)) return path;
    std::wstring wide;
    if (!WideFromUtf8Strict(path, wide)) return path;
    std::vector<wchar_t> longPath(kLongestPathUnits);
    DWORD length = ::GetLongPathNameW(wide.c_str(), longPath.data(), kLongestPathUnits);
    if (length == 0 || length >= kLongestPathUnits) return path;
    std::string utf8;
    if (!Utf8FromWideStrict(std::wstring(longPath.data(), length), utf8) || !PathFits(utf8, kIntakePathSize)) {
        return path;
    }
    return utf8;
}

// The source field gets `source`; the target field the proposal from it,
// and keeps its text when there is none.
void ShowSource(CEdit& sourceEdit, CEdit& targetEdit, const std::string& source) {
    sourceEdit.SetWindowText(source.c_str());
    std::optional<std::string> target = ProposeTargetPath(source);
    if (target) targetEdit.SetWindowText(target->c_str());
}

}  // namespace

// A path that does not fit its field is refused whole, never cut: the box
// names the field, which gets the focus.
bool CHarrowgateDlg::RefuseLongPath(PathField field, const std::string& path) {
    if (PathFits(path, kIntakePathSize)) return false;
    ShowMessage(PathTooLongMessage(field, path).c_str(), MB_OK | MB_ICONWARNING);
    FocusControlLater(field == PathField::Source ? IDC_SOURCE_EDIT : IDC_TARGET_EDIT);
    return true;
}

void CHarrowgateDlg::OnBrowseSource() {
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST, kSourceFilter, this);
    if (dialog.DoModal() != IDOK) return;
    const std::string path(dialog.GetPathName());
    if (RefuseLongPath(PathField::Source, path)) return;
    ShowSource(sourceEdit, targetEdit, path);
}

// Open mode, so that naming an existing file asks nothing; the file need not exist.
void CHarrowgateDlg::OnBrowseTarget() {
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_PATHMUSTEXIST, kTargetFilter, this);
    if (dialog.DoModal() != IDOK) return;
    const std::string path(dialog.GetPathName());
    if (RefuseLongPath(PathField::Target, path)) return;
    targetEdit.SetWindowText(path.c_str());
}

// Runs when files are dropped on the dialog, also while a job runs: only
// the fields change, never the request the job works on.
void CHarrowgateDlg::OnDropFiles(HDROP drop) {
    const UINT units = ::DragQueryFileW(drop, 0, nullptr, 0);
    std::wstring wide(units + 1, L'\0');
    std::string name;
    if (units != 0 && ::DragQueryFileW(drop, 0, &wide[0], units + 1) == units &&
        Utf8FromWideStrict(wide.substr(0, units), name)) {
        if (!IsPdfName(name)) {
            ShowMessage(kRefusedDropMessage, MB_OK | MB_ICONERROR);
        } else {
            const std::string source = LongPathOf(name);
            if (!RefuseLongPath(PathField::Source, source)) {
                ShowSource(sourceEdit, targetEdit, source);
                NextDlgCtrl(GetDlgItem(IDC_PASSWORD_EDIT));
            }
        }
    }
    ::DragFinish(drop);
}

BOOL CHarrowgateDlg::TakeCommandLineFile() {
    std::string commandLine;
    if (!Utf8FromWideStrict(::GetCommandLineW(), commandLine)) return FALSE;
    // A path too long for the field is refused below without asking the system.
    std::optional<std::string> file = ExtractCommandLineFile(commandLine, [](const std::string& path) {
        return PathFits(path, kIntakePathSize) && IsExistingFile(path.c_str());
    });
    if (!file) return FALSE;
    const std::string source = LongPathOf(*file);
    if (RefuseLongPath(PathField::Source, source)) return FALSE;
    ShowSource(sourceEdit, targetEdit, source);
    NextDlgCtrl(GetDlgItem(IDC_PASSWORD_EDIT));
    return TRUE;
}
