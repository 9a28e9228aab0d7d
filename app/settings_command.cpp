// The main dialog's Settings button.
#include "app/harrowgate_dlg.h"

#include <utility>

#include "dialogs/settings_dlg.h"

// The dialog edits a copy; only Save brings the whole record back.
void CHarrowgateDlg::OnSettings() {
    policies = ReadPolicies();
    CSettingsDlg dialog;
    dialog.settings = CopySettings(settings);
    dialog.policies = policies;
    if (dialog.DoModal() == IDOK) settings = std::move(dialog.settings);
}
