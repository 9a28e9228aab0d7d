// The Settings dialog: restrictions, permission password and encryption type
// of the next protection jobs, edited on a copy of the main dialog's record.
#pragma once

#include "classlib/ctrl.h"
#include "classlib/gdi.h"
#include "classlib/message_map.h"
#include "protect/policies.h"
#include "protect/protection_settings.h"
#include "res/resource.h"
#include "ui/indexed_dib.h"
#include "ui/named_check_box.h"
#include "ui/shade_button.h"

class CSettingsDlg : public CDialogEx {
public:
    CSettingsDlg() : CDialogEx(IDD_SETTINGS) {}

    // The working copy: filled by the opener before DoModal, complete and
    // valid when DoModal answers IDOK.
    ProtectionSettings settings = DefaultProtectionSettings();
    // The opener's snapshot of the administrator's policies: the list offers
    // nothing below its minimum encryption.
    Policies policies;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

    // The background, and the cue of a focused check box around its label;
    // the label's text is drawn over it afterwards.
    void OnPaint();
    HBRUSH OnCtlColor(HDC dc, HWND control, UINT ctlColor);
    // Runs when the system's colours change: the buttons rebuild their faces.
    void OnSysColorChange();
    // Runs when a system setting changes, high contrast among them.
    void OnSettingChange(UINT flags, const char* section);
    // A check box gained or lost the keyboard focus: its label shows the cue.
    void OnBoxFocusChanged(UINT id);
    // Runs when the keyboard was first used: focus cues show from then on.
    LRESULT OnUpdateUiState(WPARAM wParam, LPARAM lParam);
    // Moved to a monitor of another DPI: the new rectangle, the heading's
    // font and the buttons for that DPI.
    void OnDpiChanged(UINT dpi, const RECT* suggested);
    // "Save" and the Enter key.
    void OnSave();
    // The permission password's box clicked, or flipped through its label.
    void OnSetPermissionPasswordClicked();
    void OnPreventPrintingLabelClicked();
    void OnPreventCopyingLabelClicked();
    void OnPreventEditingLabelClicked();
    void OnSetPermissionPasswordLabelClicked();

    DECLARE_MESSAGE_MAP()

private:
    // Ticks an unticked box; unticks a ticked or undetermined one.
    void FlipCheckBox(CButton& box);
    int ShowMessage(const char* text);
    // The type the list's selected item carries; -1 when none is selected.
    int32_t SelectedEncryptionType() const;
    // The label beside check box `boxId`, and the rectangle of the dialog
    // that its focus cue takes.
    HWND LabelOf(int boxId) const;
    RECT FocusCueRect(HWND label) const;
    void RedrawLabelArea(HWND label);

    CFont headingFont;
    CIndexedDib backgroundImage;
    CStatic headingStatic;
    CNamedCheckBox preventPrintingBox;
    CNamedCheckBox preventCopyingBox;
    CNamedCheckBox preventEditingBox;
    CNamedCheckBox usePermissionPasswordBox;
    CEdit permissionPasswordEdit;
    CComboBox encryptionList;
    CxShadeButton saveButton;
    CxShadeButton cancelButton;
};
