#include "app/harrowgate_dlg.h"

#include <cstdio>
#include <cstring>

#include "build_settings.h"
#include "app/protect_checks.h"
#include "classlib/app.h"
#include "classlib/cstring.h"
#include "classlib/thread.h"
#include "desktop/code_page.h"
#include "desktop/shell_verb.h"
#include "desktop/web_page.h"
#include "desktop/windows_version.h"
#include "dialogs/about_dlg.h"
#include "protect/failure_message.h"
#include "text/bounded_text.h"
#include "ui/dialog_look.h"
#include "ui/random_source.h"

namespace {

const char kSourcePlaceholder[] = "<Drop your PDF file or select using Browse button>";
// Typing in the target field stops here; texts the program puts there do not.
constexpr UINT kTargetTypingLimit = 256;

const char kNeedsVistaMessage[] = "Sorry!!! This software works on Vista and higher Windows versions only.";

struct CheckMessage {
    RequestProblem problem;
    const char* text;  // with %s for the target path where it names it
    UINT style;
};

const CheckMessage kCheckMessages[] = {
    {RequestProblem::NoSource, "Please select the Source PDF file", MB_OK | MB_ICONINFORMATION},
    {RequestProblem::NoTarget, "Please specify the valid name for Target PDF file", MB_OK | MB_ICONINFORMATION},
    {RequestProblem::NoPassword, "Please enter the User Password", MB_OK | MB_ICONINFORMATION},
    {RequestProblem::PasswordTooLong,
     "This edition supports a User Password of up to 8 characters.\n\n"
     "Do you want to get the PRO version for longer passwords?",
     MB_YESNO | MB_ICONINFORMATION},
    {RequestProblem::SameFile,
     "You have specified Same name for both source & target PDF file. \n\n"
     "Kindly specify different name for target file & try again",
     MB_OK | MB_ICONWARNING},
    {RequestProblem::SourceMissing,
     "Specified 'Source PDF File' does not exist. Make sure you have specified correct File path",
     MB_OK | MB_ICONWARNING},
    {RequestProblem::TargetInUse,
     "Unable to create target PDF file [%s]. \n\n"
     "Please make sure the file is not opened by another application or specify different file name",
     MB_OK | MB_ICONWARNING},
    {RequestProblem::TargetNotCreatable,
     "Unable to create target PDF file [%s]. \n\n"
     "Please make sure target folder exists and you have proper permissions.\n\n"
     "If the problem persists try specifying different target file location or try running this "
     "application as Administrator.",
     MB_OK | MB_ICONWARNING},
};

const CheckMessage& MessageFor(RequestProblem problem) {
    for (const CheckMessage& message : kCheckMessages) {
        if (message.problem == problem) return message;
    }
    return kCheckMessages[0];
}

}  // namespace

CHarrowgateDlg::CHarrowgateDlg(CWnd* parentWnd)
    : CDialog(IDD_HARROWGATE_DIALOG, parentWnd),
      settings(DefaultProtectionSettings()),
      sourcePath(),
      targetPath(),
      userPassword(),
      appIcon(::LoadIconA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(IDR_MAINFRAME))),
      jobSettings(DefaultProtectionSettings()) {}

void CHarrowgateDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_TARGET_EDIT, targetEdit);
    DDX_Control(dx, IDC_SOURCE_EDIT, sourceEdit);
    DDX_Control(dx, IDC_UPGRADE_LINK, upgradeLink);
    DDX_Control(dx, IDC_ABOUT_LINK, aboutLink);
    DDX_Control(dx, IDOK, protectButton);
    DDX_Control(dx, IDC_BROWSE_SOURCE, browseSourceButton);
    DDX_Control(dx, IDC_NEW_VERSION_LINK, newVersionLink);
    DDX_Control(dx, IDC_SETTINGS, settingsButton);
    DDX_Control(dx, IDC_BROWSE_TARGET, browseTargetButton);
    DDX_Control(dx, IDC_BANNER, bannerStatic);
    DDX_Control(dx, IDC_LIMIT_NOTE_LINK, limitNoteLink);
}

BEGIN_MESSAGE_MAP(CHarrowgateDlg, CDialog)
    ON_WM_SYSCOMMAND()
    ON_WM_PAINT()
    ON_WM_CTLCOLOR()
    ON_WM_QUERYDRAGICON()
    ON_WM_DROPFILES()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_ACTIVATE()
    ON_BN_CLICKED(IDOK, OnProtectPdfFile)
    ON_BN_CLICKED(IDC_BROWSE_SOURCE, OnBrowseSource)
    ON_MESSAGE(WM_LINKCLICKED, OnLinkClicked)
    ON_MESSAGE(WM_JOBDONE, OnJobDone)
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_SETTINGS, OnSettings)
    ON_BN_CLICKED(IDC_BROWSE_TARGET, OnBrowseTarget)
    ON_WM_SYSCOLORCHANGE()
    ON_WM_SETTINGCHANGE()
    ON_WM_DPICHANGED()
END_MESSAGE_MAP()

BOOL CHarrowgateDlg::OnInitDialog() {
    CDialog::OnInitDialog();

    HMENU systemMenu = GetSystemMenu(FALSE);
    if (systemMenu != nullptr) {
        CString aboutText;
        aboutText.LoadString(IDS_ABOUTBOX);
        if (!aboutText.IsEmpty()) {
            ::AppendMenuA(systemMenu, MF_SEPARATOR, 0, nullptr);
            ::AppendMenuA(systemMenu, MF_STRING, IDM_ABOUTBOX, aboutText);
        }
    }

    if (!IsWindowsAtLeast(6, 0, 0)) {
        ShowMessage(kNeedsVistaMessage, MB_OK | MB_ICONWARNING);
        ::ExitProcess(0);
    }

    // Start the random generator for the background grain and button faces.
    SetRandomStart(static_cast<unsigned>(::GetTickCount64() & 0xFFFFFFFFu));

    SetIcon(appIcon, TRUE);
    SetIcon(appIcon, FALSE);

    settings = DefaultProtectionSettings();

    DragAcceptFiles(TRUE);

    SetUpLinksAndButtons();

    targetEdit.SetWindowText("");
    targetEdit.SetLimitText(kTargetTypingLimit);
    sourceEdit.SetWindowText(kSourcePlaceholder);
    SetDlgItemText(IDC_PASSWORD_EDIT, "");

    // Through the dialog manager, which also selects the placeholder so that
    // typing replaces it.
    NextDlgCtrl(sourceEdit.m_hWnd);

    // The banner's own size, taken before it is first stretched.
    ShowBannerFor(WindowDpi(m_hWnd), false);
    layoutReady = 1;
    RECT client{};
    GetClientRect(&client);
    ScaleBanner(client.right);

    TakeCommandLineFile();
    RegisterShellVerb();

    return FALSE;
}

void CHarrowgateDlg::OnCancel() {
    if (IsJobRunning()) return;
    CDialog::OnCancel();
}

// Runs for every system-menu command, the About entry among them.
void CHarrowgateDlg::OnSysCommand(UINT id, LPARAM lParam) {
    if ((id & 0xFFF0) == IDM_ABOUTBOX) {
        RunAboutDialog();
        return;
    }
    CDialog::OnSysCommand(id, lParam);
}

HCURSOR CHarrowgateDlg::OnQueryDragIcon() { return static_cast<HCURSOR>(appIcon); }

LRESULT CHarrowgateDlg::OnLinkClicked(WPARAM wParam, LPARAM) {
    if (wParam == IDC_ABOUT_LINK) RunAboutDialog();
    return 0;
}

void CHarrowgateDlg::OnDestroy() { CDialog::OnDestroy(); }

// A new dialog at each opening; what it answers changes nothing.
void CHarrowgateDlg::RunAboutDialog() {
    CAboutDlg about;
    about.DoModal();
}

int CHarrowgateDlg::ShowMessage(const char* text, UINT style) const { return MessageBox(text, kProgramName, style); }

// On the user-interface thread, so that no press can come between the flag
// and the buttons' state.
void CHarrowgateDlg::LockActions(bool locked) {
    if (locked) {
        jobRunning.store(true);
        browseTargetButton.EnableWindow(FALSE);
        browseSourceButton.EnableWindow(FALSE);
        protectButton.EnableWindow(FALSE);
    } else {
        protectButton.EnableWindow(TRUE);
        browseTargetButton.EnableWindow(TRUE);
        browseSourceButton.EnableWindow(TRUE);
        jobRunning.store(false);
    }
}

// Sent by the worker once it no longer reads the request texts.
LRESULT CHarrowgateDlg::OnJobDone(WPARAM, LPARAM) {
    LockActions(false);
    return 0;
}

// Posted, so that it comes after the reactivation that follows a box.
void CHarrowgateDlg::FocusControlLater(int id) const {
    PostMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(id)), TRUE);
}

int CHarrowgateDlg::ControlOf(RequestField field) {
    switch (field) {
        case RequestField::Target:
            return IDC_TARGET_EDIT;
        case RequestField::Password:
            return IDC_PASSWORD_EDIT;
        case RequestField::Protect:
            return IDOK;
        case RequestField::Source:
            break;
    }
    return IDC_SOURCE_EDIT;
}

// The Protect PDF File button, and Enter in any of the fields.
void CHarrowgateDlg::OnProtectPdfFile() {
    // Enter while the buttons are locked: the running job still reads the
    // request texts.
    if (jobRunning.load()) return;
    GetDlgItemText(IDC_SOURCE_EDIT, sourcePath, sizeof sourcePath);
    GetDlgItemText(IDC_TARGET_EDIT, targetPath, sizeof targetPath);
    GetDlgItemText(IDC_PASSWORD_EDIT, userPassword, sizeof userPassword);

    RequestProblem problem = CheckProtectRequest(sourcePath, targetPath, userPassword);
    // Where the code page cannot hold a typed character, the narrow text
    // holds '?' instead: refused rather than protected with another password.
    if (problem == RequestProblem::None && !ControlTextFitsAnsiCodePage(GetDlgItem(IDC_PASSWORD_EDIT))) {
        ShowMessage(kPasswordNotTypableMessage, MB_OK | MB_ICONWARNING);
        FocusControlLater(IDC_PASSWORD_EDIT);
        return;
    }
    if (problem == RequestProblem::None) problem = ProbeTargetFile(targetPath);
    if (problem != RequestProblem::None) {
        const CheckMessage& message = MessageFor(problem);
        if (problem == RequestProblem::TargetInUse || problem == RequestProblem::TargetNotCreatable) {
            char text[kMessageSize];
            FormatWithCutInsert(message.text, targetPath, text, sizeof text);
            ShowMessage(text, message.style);
        } else if (ShowMessage(message.text, message.style) == IDYES) {
            OpenWebPage(kUpgradePageAddress);
        }
        FocusControlLater(ControlOf(FieldOfProblem(problem)));
        return;
    }

    jobSettings = settings;
    LockActions(true);
    ++workersInDialog;
    if (AfxBeginThread(ProtectWorkerProc, this, THREAD_PRIORITY_NORMAL, 0, 0, nullptr) == nullptr) {
        --workersInDialog;
        LockActions(false);
    }
}
