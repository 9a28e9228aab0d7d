#include "app/harrowgate_dlg.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "app/protect_checks.h"
#include "app/protect_worker.h"
#include "build_settings.h"
#include "classlib/app.h"
#include "classlib/cstring.h"
#include "desktop/context_menu.h"
#include "desktop/shell_verb.h"
#include "desktop/web_page.h"
#include "desktop/windows_version.h"
#include "dialogs/about_dlg.h"
#include "protect/dialog_message.h"
#include "protect/policies.h"
#include "protect/protect_job.h"
#include "res/version.h"
#include "text/bounded_text.h"
#include "text/wide_text_win.h"
#include "text/wipe.h"
#include "ui/dialog_look.h"
#include "ui/random_source.h"

namespace {

const char kSourcePlaceholder[] = "<Drop your PDF file or select using Browse button>";

const char kNeedsVistaMessage[] = "Sorry!!! This software works on Vista and higher Windows versions only.";

struct CheckMessage {
    RequestProblem problem;
    const char* text;  // with %s for the target path where it names it
    UINT style;
    // The question after the text, in a Yes/No box whose Yes opens the
    // upgrade page; left out where no web page may be opened.
    const char* upgradeOffer = nullptr;
};

const CheckMessage kCheckMessages[] = {
    {RequestProblem::NoSource, "Please select the Source PDF file", MB_OK | MB_ICONINFORMATION},
    {RequestProblem::NoTarget, "Please specify the valid name for Target PDF file", MB_OK | MB_ICONINFORMATION},
    {RequestProblem::NoPassword, "Please enter the User Password", MB_OK | MB_ICONINFORMATION},
    {RequestProblem::PasswordTooLong, "This edition supports a User Password of up to 8 characters.",
     MB_OK | MB_ICONINFORMATION, "Do you want to get the PRO version for longer passwords?"},
    {RequestProblem::SameFile,
     "You have specified Same name for both source & target PDF file. \n\n"
     "Kindly specify different name for target file & try again",
     MB_OK | MB_ICONWARNING},
    {RequestProblem::SourceMissing,
     "Specified 'Source PDF File' does not exist. Make sure you have specified correct File path",
     MB_OK | MB_ICONWARNING},
    {RequestProblem::TargetNotRegularFile, kTargetNotRegularFileMessage, MB_OK | MB_ICONWARNING},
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

// The whole text of `control` in UTF-8; false when it is not valid UTF-16.
bool ReadControlText(HWND control, std::string& text) { return Utf8FromWideStrict(WindowTextWide(control), text); }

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
      appIcon(::LoadIconW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME))) {}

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
    ON_MESSAGE(WM_JOBREPORTED, OnJobReported)
    ON_MESSAGE(WM_WORKERDONE, OnWorkerDone)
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
            ::AppendMenuW(systemMenu, MF_SEPARATOR, 0, nullptr);
            ::AppendMenuW(systemMenu, MF_STRING, IDM_ABOUTBOX, WideFromUtf8(std::string(aboutText)).c_str());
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

    policies = ReadPolicies();
    SetUpLinksAndButtons();
    if (!policies.openWebPages) {
        for (CStaticHyperLink* link : {&upgradeLink, &newVersionLink, &limitNoteLink}) HideLink(*link);
    }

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
    // An administrator may keep the verb off the machine: what earlier
    // starts wrote goes too.
    if (policies.registerShellVerb && MachineAllowsShellVerb()) {
        RegisterShellVerb();
    } else {
        RemoveShellVerb();
    }
    // Installed by the MSI for every user, the package is registered per
    // user: at each user's first start, when the policy or the machine asks.
    RegisterContextMenuAtStart(SEALMOOR_VERSION_TEXT, policies.registerContextMenu);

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
    policies = ReadPolicies();
    CAboutDlg about;
    about.policies = policies;
    about.DoModal();
}

int CHarrowgateDlg::ShowMessage(const char* text, UINT style) const { return MessageBox(text, kProgramName, style); }

std::optional<ProtectRequest> CHarrowgateDlg::ReadRequestFields() {
    ProtectRequest request;
    const struct {
        int control;
        PathField field;
        char* member;
        std::string* path;
    } paths[] = {
        {IDC_SOURCE_EDIT, PathField::Source, sourcePath, &request.source},
        {IDC_TARGET_EDIT, PathField::Target, targetPath, &request.target},
    };
    for (const auto& path : paths) {
        std::string& text = *path.path;
        // Text that is not valid UTF-16 names no file: read as empty, it is
        // refused as a missing path.
        if (!ReadControlText(GetDlgItem(path.control), text)) text.clear();
        if (!PathFits(text, kRequestTextSize)) {
            ShowMessage(PathTooLongMessage(path.field, text).c_str(), MB_OK | MB_ICONWARNING);
            FocusControlLater(path.control);
            return std::nullopt;
        }
        CopyText(path.member, kRequestTextSize, text.c_str());
    }
    // A password longer than its member is far over the limit in characters:
    // it is cut at a character and refused as too long.
    Secret& password = request.userPassword;
    ReadSecretText(GetDlgItem(IDC_PASSWORD_EDIT), password);
    password.Resize(Utf8PrefixLength(password.data(), password.size(), kRequestTextSize - 1));
    CopyText(userPassword, sizeof userPassword, password.c_str());
    request.settings = CopySettings(settings);
    request.dialog = m_hWnd;
    return request;
}

void CHarrowgateDlg::WipeRequestTexts() {
    for (char* text : {sourcePath, targetPath, userPassword}) WipeMemory(text, kRequestTextSize);
}

// On the user-interface thread, so that no press can come between the flag
// and the buttons' state.
void CHarrowgateDlg::LockActions(bool locked) {
    if (locked) {
        jobRunning = true;
        browseTargetButton.EnableWindow(FALSE);
        browseSourceButton.EnableWindow(FALSE);
        protectButton.EnableWindow(FALSE);
    } else {
        protectButton.EnableWindow(TRUE);
        browseTargetButton.EnableWindow(TRUE);
        browseSourceButton.EnableWindow(TRUE);
        jobRunning = false;
    }
}

// Sent by the worker once its job is done, before it shows the outcome.
LRESULT CHarrowgateDlg::OnJobDone(WPARAM, LPARAM) {
    WipeRequestTexts();
    LockActions(false);
    return static_cast<LRESULT>(finishedJobCount++);
}

// Posted by the worker once its outcome box is closed.
LRESULT CHarrowgateDlg::OnJobReported(WPARAM field, LPARAM) {
    FocusControlLater(ControlOf(static_cast<RequestField>(field)));
    return 0;
}

// Sent by the worker last of all, however it ended.
LRESULT CHarrowgateDlg::OnWorkerDone(WPARAM, LPARAM) {
    --workersInDialog;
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
    // Enter, or a press queued, while the buttons are locked: one job at a time.
    if (jobRunning) return;
    std::optional<ProtectRequest> request = ReadRequestFields();
    if (!request) {
        WipeRequestTexts();
        return;
    }

    RequestProblem problem = CheckProtectRequest(request->source.c_str(), request->target.c_str(),
                                                 request->userPassword.c_str());
    if (problem == RequestProblem::None) problem = ProbeTargetFile(request->target.c_str());
    if (problem != RequestProblem::None) {
        // No job takes the texts: none of them stays behind.
        WipeRequestTexts();
        const CheckMessage& message = MessageFor(problem);
        if (std::strstr(message.text, "%s") != nullptr) {
            char text[kMessageSize];
            FormatWithCutInsert(message.text, request->target.c_str(), text, sizeof text);
            ShowMessage(text, message.style);
        } else if (message.upgradeOffer != nullptr && policies.openWebPages) {
            char text[kMessageSize];
            std::snprintf(text, sizeof text, "%s\n\n%s", message.text, message.upgradeOffer);
            if (ShowMessage(text, MB_YESNO | MB_ICONINFORMATION) == IDYES) OpenWebPage(kUpgradePageAddress);
        } else {
            ShowMessage(message.text, message.style);
        }
        FocusControlLater(ControlOf(FieldOfProblem(problem)));
        return;
    }

    // The job raises the stored type to the administrator's minimum.
    request->policies = policies;
    LockActions(true);
    ++workersInDialog;
    // The worker owns its request: the fields and the settings may change
    // while it runs, and the next job may start before it is done.
    if (!StartProtectWorker(std::make_unique<ProtectRequest>(std::move(*request)))) {
        --workersInDialog;
        LockActions(false);
        WipeRequestTexts();
    }
}
