// The main dialog: the request fields, the Protect command and its worker.
#pragma once

#include <atomic>
#include <cstdint>

#include "classlib/ctrl.h"
#include "classlib/gdi.h"
#include "classlib/gdi_objects.h"
#include "classlib/message_map.h"
#include "classlib/wnd.h"
#include "app/failure_field.h"
#include "protect/protection_settings.h"
#include "res/resource.h"
#include "ui/hyperlink_label.h"
#include "ui/shade_button.h"
#include "ui/indexed_dib.h"

UINT ProtectWorkerProc(LPVOID dialog);
struct JobReport;

// Sent by the worker when its job is done: the dialog unlocks its buttons.
constexpr UINT WM_JOBDONE = WM_APP + 1;

class CHarrowgateDlg : public CDialog {
public:
    explicit CHarrowgateDlg(CWnd* parentWnd = nullptr);

    // The protection job on the settings taken when the job was started.
    // A signed source is protected only when the user says yes to the
    // question about it; what the job found goes into `report` when one is
    // given.
    JobResult ProtectPdfFile(const char* source, const char* target, const char* userPassword,
                             JobReport* report = nullptr);

    // True from the start of a job until every worker is done with the dialog.
    bool IsJobRunning() const { return jobRunning.load() || workersInDialog.load() > 0; }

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
    // The worker's job is done: the buttons are unlocked and a new job may start.
    LRESULT OnJobDone(WPARAM wParam, LPARAM lParam);
    void OnDestroy();
    // The Settings button (settings_command.cpp).
    void OnSettings();

    // File intake (file_intake.cpp).
    void OnBrowseSource();
    void OnBrowseTarget();
    void OnDropFiles(HDROP drop);
    // Fills the fields from a file named on the command line; FALSE when it names none.
    BOOL TakeCommandLineFile();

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
    // Locks the three action buttons for a job, or unlocks them, together
    // with the flag that the Protect command reads.
    void LockActions(bool locked);
    // Moves the keyboard focus to control `id` once the dialog has handled
    // what is queued (a field gets its text selected); callable from any thread.
    void FocusControlLater(int id) const;
    static int ControlOf(RequestField field);

    CFont linkFont;
    CFont newVersionLinkFont;
    ProtectionSettings settings;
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
    std::atomic<uint32_t> finishedJobCount{0};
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
    // The settings the running job uses: copied when it starts, so that the
    // Settings dialog can change `settings` meanwhile.
    ProtectionSettings jobSettings;
    // The buttons are locked: a job reads the request texts and jobSettings.
    std::atomic<bool> jobRunning{false};
    // Workers that still use the dialog (their boxes, the count); one may
    // still open its target while the next job runs.
    std::atomic<int> workersInDialog{0};

    friend UINT ProtectWorkerProc(LPVOID dialog);
};
