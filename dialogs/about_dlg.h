// The About dialog: the program's name and version, its rights notice and a
// link to the new-version page, on a shaded background.
#pragma once

#include "classlib/ctrl.h"
#include "classlib/gdi.h"
#include "classlib/gdi_objects.h"
#include "classlib/message_map.h"
#include "protect/policies.h"
#include "res/resource.h"
#include "ui/hyperlink_label.h"
#include "ui/indexed_dib.h"

class CAboutDlg : public CDialog {
public:
    // No parent: the running main window becomes the owner.
    CAboutDlg() : CDialog(IDD_ABOUTBOX) {}

    // The opener's snapshot of the administrator's policies: without web
    // pages the link is hidden.
    Policies policies;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

    void OnPaint();
    HBRUSH OnCtlColor(HDC dc, HWND control, UINT ctlColor);
    // Runs when the system's colours change.
    void OnSysColorChange();
    // Runs when a system setting changes, high contrast among them.
    void OnSettingChange(UINT flags, const char* section);
    // Moved to a monitor of another DPI: the new rectangle, the fonts and
    // the picture for that DPI.
    void OnDpiChanged(UINT dpi, const RECT* suggested);
    // The dialog itself is given the focus (when it is shown or activated
    // with no control to return to): it keeps it.
    LRESULT OnSetFocus(WPARAM, LPARAM);

    DECLARE_MESSAGE_MAP()

private:
    // The picture drawn for `dpi`; the template's own at 100 % unless `always`.
    void ShowPictureFor(UINT dpi, bool always);

    CIndexedDib backgroundImage;
    CStatic versionLabel;
    CStaticHyperLink websiteLink;
    // Lives as long as the dialog, so that the label's font stays valid.
    CFont versionFont;
    // The picture drawn for a DPI other than the template's 100 %.
    CBitmap picture;
};
