/*
 * Shows the working copy `settings` in the controls and, on Save, collects the controls' state
 * into a SettingsChoice for SaveSettingsChoice, which either writes it to the copy or names a
 * refusal. OnInitDialog must bind the controls before it fills them, and the password field is
 * enabled only while its box is ticked. The labels are separate statics beside the check boxes, so
 * the dialog itself flips a box when its label is clicked and draws the focus cue around the
 * label. That cue is never stored: OnPaint works it out from the current focus, and the focus and
 * keyboard-cue handlers just force a repaint of the label's area.
 */
#include "dialogs/settings_dlg.h"

#include <iterator>
#include <string>

#include "classlib/cstring.h"
#include "dialogs/settings_rules.h"
#include "handles/system_handles_win.h"
#include "protect/dialog_message.h"
#include "ui/dialog_look.h"
#include "ui/high_contrast.h"

namespace {

const char kNoPermissionPasswordMessage[] = "Please enter the Permission Password";
const char kPermissionPasswordTooLongMessage[] = "This edition supports a Permission Password of up to 8 characters.";

// The list's item texts, by EncryptionType.
const char* const kEncryptionNames[] = {"RC4 128-bit", "AES 128-bit", "AES 256-bit"};

// Passed with the current DPI both at start and after a DPI change, so the value itself is not
// scaled here.
constexpr int kHeadingHeight = 22;
// The buttons' faces: the background's grain, lit 20 per cent toward the
// highlight colour under the pointer, tinted 5 per cent toward white.
constexpr int kFaceGranularity = 8;
constexpr int kFaceHighlightPercent = 20;
constexpr int kFaceTintPercent = 5;

// Each check box with its label, and the box's name: the label's words, with
// a mnemonic.
struct BoxAndLabel {
    int box;
    int label;
    const char* name;
};
// OnInitDialog pairs these rows with its own array by index, so both must keep the same order.
// LabelOf searches the rows by id, and a box missing here would get neither a name nor a focus
// cue.
const BoxAndLabel kBoxes[] = {
    {IDC_PREVENT_PRINTING, IDC_PREVENT_PRINTING_LABEL, "Prevent &Printing PDF File"},
    {IDC_PREVENT_COPYING, IDC_PREVENT_COPYING_LABEL, "Prevent &Copying from PDF File"},
    {IDC_PREVENT_EDITING, IDC_PREVENT_EDITING_LABEL, "Prevent &Editing of PDF File"},
    {IDC_USE_PERMISSION_PASSWORD, IDC_USE_PERMISSION_PASSWORD_LABEL, "Set Permission Pass&word"},
};

void SetUpButton(CxShadeButton& button, const char* tip) {
    button.SetHoverTip(tip);
    button.BuildFaces(kFaceGranularity, kFaceHighlightPercent, kFaceTintPercent);
    button.SetCaptionColors(RGB(0, 0, 0), RGB(255, 0, 0));
}

}  // namespace

void CSettingsDlg::DoDataExchange(CDataExchange* dx) {
    CDialogEx::DoDataExchange(dx);
    DDX_Control(dx, IDC_SETTINGS_HEADING, headingStatic);
    DDX_Control(dx, IDC_PREVENT_PRINTING, preventPrintingBox);
    DDX_Control(dx, IDC_PREVENT_COPYING, preventCopyingBox);
    DDX_Control(dx, IDC_PREVENT_EDITING, preventEditingBox);
    DDX_Control(dx, IDC_USE_PERMISSION_PASSWORD, usePermissionPasswordBox);
    DDX_Control(dx, IDC_PERMISSION_PASSWORD_EDIT, permissionPasswordEdit);
    DDX_Control(dx, IDC_ENCRYPTION_LIST, encryptionList);
    DDX_Control(dx, IDOK, saveButton);
    DDX_Control(dx, IDCANCEL, cancelButton);
}

// The two ON_CONTROL_RANGE entries cover every id from IDC_PREVENT_PRINTING to
// IDC_USE_PERMISSION_PASSWORD, so the four boxes' ids must lie within that span. Another control's
// id inside it does no harm, because OnBoxFocusChanged ignores ids that have no label in kBoxes.
BEGIN_MESSAGE_MAP(CSettingsDlg, CDialogEx)
    ON_WM_PAINT()
    ON_WM_CTLCOLOR()
    ON_BN_CLICKED(IDOK, OnSave)
    ON_BN_CLICKED(IDCANCEL, CDialogEx::OnCancel)
    ON_BN_CLICKED(IDC_USE_PERMISSION_PASSWORD, OnSetPermissionPasswordClicked)
    ON_STN_CLICKED(IDC_PREVENT_PRINTING_LABEL, OnPreventPrintingLabelClicked)
    ON_STN_CLICKED(IDC_PREVENT_COPYING_LABEL, OnPreventCopyingLabelClicked)
    ON_STN_CLICKED(IDC_PREVENT_EDITING_LABEL, OnPreventEditingLabelClicked)
    ON_STN_CLICKED(IDC_USE_PERMISSION_PASSWORD_LABEL, OnSetPermissionPasswordLabelClicked)
    ON_CONTROL_RANGE(BN_SETFOCUS, IDC_PREVENT_PRINTING, IDC_USE_PERMISSION_PASSWORD, OnBoxFocusChanged)
    ON_CONTROL_RANGE(BN_KILLFOCUS, IDC_PREVENT_PRINTING, IDC_USE_PERMISSION_PASSWORD, OnBoxFocusChanged)
    ON_MESSAGE(WM_UPDATEUISTATE, OnUpdateUiState)
    ON_WM_SYSCOLORCHANGE()
    ON_WM_SETTINGCHANGE()
    ON_WM_DPICHANGED()
END_MESSAGE_MAP()

BOOL CSettingsDlg::OnInitDialog() {
    // Runs DoDataExchange, which attaches the control members to their windows; none of them can
    // be used before this call.
    CDialogEx::OnInitDialog();

    // Same order as kBoxes: index 3, for example, is the permission password's box in both.
    CNamedCheckBox* const boxes[] = {&preventPrintingBox, &preventCopyingBox, &preventEditingBox,
                                     &usePermissionPasswordBox};
    for (std::size_t i = 0; i < std::size(kBoxes); ++i) {
        boxes[i]->SetName(kBoxes[i].name);
        // BS_NOTIFY: the box reports its focus, and its label shows the cue.
        boxes[i]->ModifyStyle(0, BS_NOTIFY);
    }

    preventPrintingBox.SetCheck(settings.preventPrinting);
    preventCopyingBox.SetCheck(settings.preventCopying);
    preventEditingBox.SetCheck(settings.preventEditing);
    usePermissionPasswordBox.SetCheck(settings.usePermissionPassword);

    // A stored password is shown, masked, only while its box is ticked.
    if (settings.usePermissionPassword != 0) {
        ShowSecretText(permissionPasswordEdit.m_hWnd, settings.permissionPassword);
    } else {
        permissionPasswordEdit.SetWindowText("");
    }
    // Windows applies this limit to what the user types or pastes, not to text the program sets,
    // so SaveSettingsChoice still checks the length.
    permissionPasswordEdit.SetLimitText(kPermissionPasswordTypingLimit);
    permissionPasswordEdit.EnableWindow(settings.usePermissionPassword != 0);

    // Each item carries its type: the administrator's minimum may leave the
    // weaker ones out, and a weaker stored type shows as the minimum.
    const EncryptionType minimum = policies.minimumEncryption;
    encryptionList.ResetContent();
    // With a stored Rc4_128 and a minimum of Aes_128, `shown` is Aes_128; the list gets two items,
    // and item 0, carrying Aes_128, is selected. Positions and types therefore differ, which is
    // why the type travels as item data and Save reads it back from there.
    const int32_t shown = ShownEncryptionType(settings.encryptionType, minimum);
    int selection = -1;
    for (EncryptionType type : OfferedEncryptionTypes(minimum)) {
        const int item = encryptionList.AddString(kEncryptionNames[type]);
        encryptionList.SetItemData(item, static_cast<DWORD_PTR>(type));
        if (type == shown) selection = item;
    }
    // A stored value that names no type leaves the list without a selection.
    encryptionList.SetCurSel(selection);

    SetFittingBoldFont(headingStatic, headingFont, kHeadingHeight, WindowDpi(m_hWnd));

    SetUpButton(saveButton, "Click here to Save the Settings");
    SetUpButton(cancelButton, "Click here to Close without saving any changes.");

    // The focus goes to the first tab stop, "Save".
    return TRUE;
}

void CSettingsDlg::OnDpiChanged(UINT dpi, const RECT* suggested) {
    // The dialog manager scales the template's layout and font where it does
    // that (per-monitor v2); what the dialog made itself follows here.
    Default();
    MoveToSuggestedRect(*this, suggested);
    SetFittingBoldFont(headingStatic, headingFont, kHeadingHeight, dpi);
    saveButton.UpdateForDpi(dpi);
    cancelButton.UpdateForDpi(dpi);
    // No erase is asked for, since OnPaint draws the background itself.
    Invalidate(FALSE);
}

// Unticking only disables the field and keeps its text, so ticking again brings the same password
// back. SaveSettingsChoice does not read the field while the box is unticked.
void CSettingsDlg::OnSetPermissionPasswordClicked() {
    permissionPasswordEdit.EnableWindow(usePermissionPasswordBox.GetCheck() == BST_CHECKED);
}

void CSettingsDlg::FlipCheckBox(CButton& box) {
    box.SetCheck(box.GetCheck() == BST_UNCHECKED ? BST_CHECKED : BST_UNCHECKED);
}

// Nothing else in the dialog depends on these three boxes, so flipping them needs no follow-up,
// unlike the permission password's box.
void CSettingsDlg::OnPreventPrintingLabelClicked() { FlipCheckBox(preventPrintingBox); }
void CSettingsDlg::OnPreventCopyingLabelClicked() { FlipCheckBox(preventCopyingBox); }
void CSettingsDlg::OnPreventEditingLabelClicked() { FlipCheckBox(preventEditingBox); }

// Setting the state by message sends no click: the field follows by hand.
void CSettingsDlg::OnSetPermissionPasswordLabelClicked() {
    FlipCheckBox(usePermissionPasswordBox);
    OnSetPermissionPasswordClicked();
}

// A refusal shows its message and returns before OnOK, so the dialog stays open with everything
// the user entered and `settings` as it was.
void CSettingsDlg::OnSave() {
    Secret password;
    ReadSecretText(permissionPasswordEdit.m_hWnd, password);
    // The values are matched to SettingsChoice by position; the first five share one type, so a
    // swapped pair would compile unnoticed. An undetermined box counts as 0. `permissionField`
    // points into `password`, which must therefore live until SaveSettingsChoice has returned.
    const SettingsChoice choice{
        preventPrintingBox.GetCheck() == BST_CHECKED ? 1 : 0,
        preventCopyingBox.GetCheck() == BST_CHECKED ? 1 : 0,
        preventEditingBox.GetCheck() == BST_CHECKED ? 1 : 0,
        usePermissionPasswordBox.GetCheck() == BST_CHECKED ? 1 : 0,
        SelectedEncryptionType(),
        password.c_str(),
    };
    // Filled only for PermissionPasswordNotEncodable; the other refusals leave it alone, so only
    // that case may use its character.
    PasswordProblem problem;
    switch (SaveSettingsChoice(choice, settings, &problem)) {
        case SettingsRefusal::NoPermissionPassword:
            ShowMessage(kNoPermissionPasswordMessage);
            return;
        case SettingsRefusal::PermissionPasswordTooLong:
            ShowMessage(kPermissionPasswordTooLongMessage);
            return;
        case SettingsRefusal::PermissionPasswordNotEncodable:
            ShowMessage(PasswordNotEncodableMessage(problem.character, choice.encryptionType).c_str());
            return;
        case SettingsRefusal::None:
            break;
    }
    CDialogEx::OnOK();
}

int32_t CSettingsDlg::SelectedEncryptionType() const {
    const int item = encryptionList.GetCurSel();
    return item >= 0 ? static_cast<int32_t>(encryptionList.GetItemData(item)) : -1;
}

int CSettingsDlg::ShowMessage(const char* text) { return MessageBox(text, kProgramName, MB_OK | MB_ICONINFORMATION); }

// The base class answers first, and its brush is handed on to ColorOnShadedBackground. LabelOf
// serves here as the test for "one of the four check boxes"; its result is not used otherwise.
HBRUSH CSettingsDlg::OnCtlColor(HDC dc, HWND control, UINT ctlColor) {
    HBRUSH brush = CDialogEx::OnCtlColor(dc, control, ctlColor);
    // The check boxes' squares stand on the window colour too.
    if (LabelOf(::GetDlgCtrlID(control)) != nullptr && HighContrastOn()) return TextOnBackground(dc, CLR_INVALID);
    // The heading and the labels lie straight on the shaded background.
    return ColorOnShadedBackground(dc, control, brush,
                                   {IDC_SETTINGS_HEADING, IDC_PREVENT_PRINTING_LABEL, IDC_PREVENT_COPYING_LABEL,
                                    IDC_PREVENT_EDITING_LABEL, IDC_USE_PERMISSION_PASSWORD_LABEL, IDC_ENCRYPTION_LABEL},
                                   RGB(0, 0, 0), {});
}

void CSettingsDlg::OnPaint() {
    CPaintDC dc(this);
    // The background comes first, or it would cover the cue drawn below.
    PaintShadedClient(*this, dc, backgroundImage);
    HWND focus = ::GetFocus();
    // The focus may be nowhere or in another window whose control ids could match by chance, so
    // only a direct child of this dialog counts.
    HWND label = focus != nullptr && ::GetParent(focus) == m_hWnd ? LabelOf(::GetDlgCtrlID(focus)) : nullptr;
    if (label != nullptr && FocusCuesShown(m_hWnd)) DrawFocusCue(dc, FocusCueRect(label));
}

// Null for any id that is not one of the four boxes; callers rely on this to tell the boxes from
// other controls.
HWND CSettingsDlg::LabelOf(int boxId) const {
    for (const BoxAndLabel& box : kBoxes) {
        if (box.box == boxId) return GetDlgItem(box.label);
    }
    return nullptr;
}

// Around the label's text, in dialog coordinates.
RECT CSettingsDlg::FocusCueRect(HWND label) const {
    // The label's client area gives the width at which DT_CALCRECT wraps, and the measured text
    // then replaces it. Text of 120 by 13 pixels in a label at (30, 40) becomes (30, 40, 150, 53)
    // in the dialog, and (28, 39, 152, 54) after widening by 2 and 1.
    const std::wstring text = WindowTextWide(label);
    RECT area{};
    ::GetClientRect(label, &area);
    // Without a device context, the whole label.
    const WindowDc dc(label);
    if (dc.IsValid()) {
        // A fresh device context would measure with the system font, so the label's own font is
        // selected. The old one goes back before `dc` is released at the end of the function.
        HGDIOBJ old = ::SelectObject(dc.Get(), reinterpret_cast<HFONT>(::SendMessageW(label, WM_GETFONT, 0, 0)));
        ::DrawTextW(dc.Get(), text.c_str(), -1, &area, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
        ::SelectObject(dc.Get(), old);
    }
    ::MapWindowPoints(label, m_hWnd, reinterpret_cast<POINT*>(&area), 2);
    ::InflateRect(&area, 2, 1);
    return area;
}

// Serves both to show and to remove the cue, as OnPaint decides which. RDW_ALLCHILDREN repaints
// the label over the new background, and RDW_UPDATENOW does it before the call returns.
void CSettingsDlg::RedrawLabelArea(HWND label) {
    const RECT area = FocusCueRect(label);
    RedrawWindow(&area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void CSettingsDlg::OnBoxFocusChanged(UINT id) {
    HWND label = LabelOf(static_cast<int>(id));
    if (label != nullptr) RedrawLabelArea(label);
}

LRESULT CSettingsDlg::OnUpdateUiState(WPARAM, LPARAM) {
    // The default handling stores the new cue state first, so that the repaint below already finds
    // it when OnPaint asks FocusCuesShown.
    const LRESULT result = Default();
    HWND focus = ::GetFocus();
    HWND label = focus != nullptr ? LabelOf(::GetDlgCtrlID(focus)) : nullptr;
    if (label != nullptr) RedrawLabelArea(label);
    return result;
}

void CSettingsDlg::OnSysColorChange() { RefreshAfterColorChange(m_hWnd); }

void CSettingsDlg::OnSettingChange(UINT flags, const char* section) {
    RefreshAfterSettingChange(m_hWnd, flags, section);
}
