// The About dialog: the program's name and version, its rights notice and a
// link to the new-version page, on a shaded background.
#pragma once

#include "classlib/gdi.h"
#include "classlib/wnd.h"
#include "res/resource.h"
#include "ui/hyperlink_label.h"
#include "ui/indexed_dib.h"

class CAboutDlg : public CDialog {
public:
    // No parent: the running main window becomes the owner.
    CAboutDlg() : CDialog(IDD_ABOUTBOX) {}

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

    void OnPaint();
    HBRUSH OnCtlColor(HDC dc, HWND control, UINT ctlColor);
    void OnSysColorChange();
    void OnSettingChange(UINT flags, const char* section);

    DECLARE_MESSAGE_MAP()

private:
    CIndexedDib backgroundImage;
    CStatic versionLabel;
    CStaticHyperLink websiteLink;
    // Lives as long as the dialog, so that the label's font stays valid.
    CFont versionFont;
};
