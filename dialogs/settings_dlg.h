// The Settings dialog: restrictions, permission password and encryption type
// of the next protection jobs, edited on a copy of the main dialog's record.
#pragma once

#include "classlib/gdi.h"
#include "classlib/wnd.h"
#include "protect/protection_settings.h"
#include "res/resource.h"
#include "ui/indexed_dib.h"
#include "ui/shade_button.h"

class CSettingsDlg : public CDialogEx {
public:
    CSettingsDlg() : CDialogEx(IDD_SETTINGS) {}

    // The working copy: filled by the opener before DoModal, complete and
    // valid when DoModal answers IDOK.
    ProtectionSettings settings{};

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

    void OnPaint();
    HBRUSH OnCtlColor(HDC dc, HWND control, UINT ctlColor);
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
    void MakeHeadingFont(UINT dpi);

    CFont headingFont;
    CIndexedDib backgroundImage;
    CStatic headingStatic;
    CButton preventPrintingBox;
    CButton preventCopyingBox;
    CButton preventEditingBox;
    CButton usePermissionPasswordBox;
    CEdit permissionPasswordEdit;
    CComboBox encryptionList;
    CxShadeButton saveButton;
    CxShadeButton cancelButton;
};
