#include "app/harrowgate_app.h"

#include "app/file_intake_rules.h"
#include "app/harrowgate_dlg.h"
#include "desktop/context_menu.h"
#include "desktop/shell_verb.h"
#include "protect/policies.h"
#include "res/version.h"
#include "text/wide_text_win.h"

BEGIN_MESSAGE_MAP(CHarrowgateApp, CWinApp)
    ON_COMMAND(ID_HELP, CWinApp::OnHelp)
END_MESSAGE_MAP()

BOOL CHarrowgateApp::InitInstance() {
    // The uninstaller's call: the verb goes, and no window shows.
    const std::string commandLine = Utf8FromWide(::GetCommandLineW());
    if (IsRemoveShellVerbRequest(commandLine)) {
        RemoveShellVerb();
        return FALSE;
    }
    // The installers' calls for the first context menu of Windows 11.
    if (IsRegisterContextMenuRequest(commandLine)) {
        // An administrator's policy that turns it off holds for the setup too.
        const std::optional<bool> policy = ReadPolicies().registerContextMenu;
        if (!policy || *policy) RegisterContextMenu(SEALMOOR_VERSION_TEXT, true);
        return FALSE;
    }
    if (IsRemoveContextMenuRequest(commandLine)) {
        RemoveContextMenu();
        return FALSE;
    }
    CHarrowgateDlg dialog;
    m_pMainWnd = &dialog;
    dialog.DoModal();
    m_pMainWnd = nullptr;
    // No message loop of our own: the program ends with the dialog.
    return FALSE;
}
