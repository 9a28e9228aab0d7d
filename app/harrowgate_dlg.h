// The main dialog: the request fields, the Protect command and its worker.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/failure_field.h"
#include "app/file_intake_rules.h"
#include "app/protect_worker.h"
#include "classlib/ctrl.h"
#include "classlib/gdi.h"
#include "classlib/gdi_objects.h"
#include "classlib/message_map.h"
#include "classlib/wnd.h"
#include "protect/policies.h"
#include "protect/protection_settings.h"
#include "res/resource.h"
#include "ui/hyperlink_label.h"
#include "ui/indexed_dib.h"
#include "ui/shade_button.h"

class CHarrowgateDlg : public CDialog {
public:
    explicit CHarrowgateDlg(CWnd* parentWnd = nullptr);

    // True from the start of a job until every worker is done with the
    // dialog. On the dialog's thread, like everything of the dialog.
    bool IsJobRunning() const { return jobRunning || workersInDialog > 0; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    // Esc, the close box and Close in the system menu: refused while a job
    // runs, since the worker still uses the dialog.
    void OnCancel() override;

    void OnSysCommand(UINT id, LPARAM lParam);
    HCURSOR OnQueryDragIcon();
    void OnProtectPdfFile();
    LRESULT OnLinkClicked(WPARAM wParam, LPARAM lParam);
    // The worker's job is done: the buttons are unlocked and a new job may
    // start. Answers the number of jobs finished before this one.
    LRESULT OnJobDone(WPARAM wParam, LPARAM lParam);
    // The worker has shown the outcome: the focus goes to the field it names.
    LRESULT OnJobReported(WPARAM field, LPARAM lParam);
    // The worker no longer uses the dialog.
    LRESULT OnWorkerDone(WPARAM wParam, LPARAM lParam);
    void OnDestroy();
    // The Settings button (settings_command.cpp).
    void OnSettings();

    // File intake (file_intake.cpp).
    void OnBrowseSource();
    void OnBrowseTarget();
    void OnDropFiles(HDROP drop);
    // Fills the fields from a file named on the command line; FALSE when it names none.
    BOOL TakeCommandLineFile();
    // Refuses `path` (UTF-8) with a box when it does not fit an intake
    // field; true when it did.
    bool RefuseLongPath(PathField field, const std::string& path);

    // Appearance (appearance.cpp).
    void OnPaint();
    void OnSize(UINT type, int cx, int cy);
    void OnActivate(UINT state, CWnd* other, BOOL minimized);
    BOOL OnEraseBkgnd(HDC dc);
    HBRUSH OnCtlColor(HDC dc, HWND control, UINT ctlColor);
    // Runs when the system's colours change: the buttons rebuild their faces.
    void OnSysColorChange();
    // Runs when a system setting changes, high contrast among them.
    void OnSettingChange(UINT flags, const char* section);
    // Fonts, links and buttons, once at start.
    void SetUpLinksAndButtons();
    // Stretches the banner to `width`, keeping its proportions.
    void ScaleBanner(int width);
    // The window moved to a monitor of another DPI: its new rectangle, and
    // the fonts, icons, faces and banner for that DPI.
    void OnDpiChanged(UINT dpi, const RECT* suggested);

    DECLARE_MESSAGE_MAP()

private:
    void RunAboutDialog();
    // The links' fonts at `dpi`, given to the links.
    void MakeLinkFonts(UINT dpi);
    // The banner drawn for `dpi` in the banner control, measured into
    // bannerWidth and bannerHeight; the template's own at 100 % unless
    // `always`.
    void ShowBannerFor(UINT dpi, bool always);
    // Shows a box owned by the dialog with the program's caption.
    int ShowMessage(const char* text, UINT style) const;
    // The request the fields hold, with a copy of the settings, for the
    // worker to own; its texts are also copied into sourcePath, targetPath
    // and userPassword, whole. None, with a box and the focus on the field,
    // when a path does not fit its member.
    std::optional<ProtectRequest> ReadRequestFields();
    // Wipes sourcePath, targetPath and userPassword: once a job has ended,
    // or a request was refused before any started.
    void WipeRequestTexts();
    // Locks the three action buttons for a job, or unlocks them, together
    // with the flag that the Protect command reads.
    void LockActions(bool locked);
    // Moves the keyboard focus to control `id` once the dialog has handled
    // what is queued (a field gets its text selected).
    void FocusControlLater(int id) const;
    static int ControlOf(RequestField field);

    CFont linkFont;
    CFont newVersionLinkFont;
    ProtectionSettings settings;
    // The request's texts as last read, in UTF-8; wiped again when its job
    // ends or it is refused.
    char sourcePath[kRequestTextSize];
    char targetPath[kRequestTextSize];
    char userPassword[kRequestTextSize];
    CEdit targetEdit;
    CEdit sourceEdit;
    HICON appIcon;
    CStaticHyperLink upgradeLink;
    CStaticHyperLink aboutLink;
    CStaticHyperLink limitNoteLink;
    CIndexedDib backgroundImage;
    int32_t layoutReady = 0;
    int32_t relayoutInProgress = 0;
    uint32_t finishedJobCount = 0;
    CStatic bannerStatic;
    uint32_t bannerWidth = 0;
    uint32_t bannerHeight = 0;
    CxShadeButton protectButton;
    CxShadeButton browseSourceButton;
    CStaticHyperLink newVersionLink;
    CxShadeButton settingsButton;
    CxShadeButton browseTargetButton;
    // The banner drawn for a DPI other than the template's 100 %; empty while
    // the template's own shows.
    CBitmap bannerPicture;
    // The buttons are locked for a job: Protect starts nothing meanwhile,
    // whether pressed before the lock and queued or by Enter in a field.
    bool jobRunning = false;
    // Workers that still use the dialog (their boxes); one may still show
    // its outcome or open its target while the next job runs.
    int workersInDialog = 0;
    // The administrator's policies as read at start and at the last opening
    // of Settings or About; the checks' offers and the jobs go by it.
    Policies policies;
};
