// A test window for the hyperlink labels and shaded buttons: the main
// dialog's template, created modeless on the test's own thread so that a
// test drives it, moves the real pointer over it and reads its pixels.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "classlib/ctrl.h"
#include "classlib/message_map.h"
#include "classlib/wnd.h"
#include "res/resource.h"
#include "tests/windows/screen_input.h"
#include "ui/hyperlink_label.h"
#include "ui/shade_button.h"

class LookDialog : public CDialog {
public:
    LookDialog() : CDialog(IDD_HARROWGATE_DIALOG) {}
    ~LookDialog() override;

    // Creates and shows the dialog; false when it could not be created.
    bool Create();

    CStaticHyperLink upgradeLink;
    CStaticHyperLink aboutLink;
    CStaticHyperLink newVersionLink;
    CStaticHyperLink limitNoteLink;
    CxShadeButton protectButton;
    CxShadeButton browseSourceButton;
    CxShadeButton settingsButton;

    struct LinkClick {
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<LinkClick> linkClicks;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    // Esc and Enter must not end a dialog that the test still looks at.
    void OnOK() override {}
    void OnCancel() override {}
    LRESULT OnLinkClicked(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    static INT_PTR CALLBACK Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
};

// The tooltip window that has tool `id` of `tool`; null when none has.
HWND FindToolTip(HWND tool, UINT_PTR id);
