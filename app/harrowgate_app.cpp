#include "app/harrowgate_app.h"

#include "app/harrowgate_dlg.h"

BEGIN_MESSAGE_MAP(CHarrowgateApp, CWinApp)
    ON_COMMAND(ID_HELP, CWinApp::OnHelp)
END_MESSAGE_MAP()

BOOL CHarrowgateApp::InitInstance() {
    CHarrowgateDlg dialog;
    m_pMainWnd = &dialog;
    dialog.DoModal();
    m_pMainWnd = nullptr;
    // No message loop of our own: the program ends with the dialog.
    return FALSE;
}
