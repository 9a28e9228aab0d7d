#include "app/harrowgate_app.h"

#include "app/file_intake_rules.h"
#include "app/harrowgate_dlg.h"
#include "desktop/shell_verb.h"
#include "text/wide_text_win.h"

BEGIN_MESSAGE_MAP(CHarrowgateApp, CWinApp)
    ON_COMMAND(ID_HELP, CWinApp::OnHelp)
END_MESSAGE_MAP()

BOOL CHarrowgateApp::InitInstance() {
    // The uninstaller's call: the verb goes, and no window shows.
    if (IsRemoveShellVerbRequest(Utf8FromWide(::GetCommandLineW()))) {
        RemoveShellVerb();
        return FALSE;
    }
    CHarrowgateDlg dialog;
    m_pMainWnd = &dialog;
    dialog.DoModal();
    m_pMainWnd = nullptr;
    // No message loop of our own: the program ends with the dialog.
    return FALSE;
}
