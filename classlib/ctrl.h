// Controls: the system's static, button, edit and combo box classes, the
// common-controls library's tooltip, and their binding to dialog members.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "classlib/wnd.h"

// Binding of dialog controls to member objects.
class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}
    CWnd* m_pDlgWnd;
    BOOL m_bSaveAndValidate;
};

// Subclasses control `id` of the dialog with `control`, once.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);

// The system's static control; the hyperlink label builds on it.
class CStatic : public CWnd {};

class CButton : public CWnd {
public:
    // BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
    int GetCheck() const;
    void SetCheck(int state);
};

class CEdit : public CWnd {
public:
    void SetLimitText(UINT limit);
};

class CComboBox : public CWnd {
public:
    void ResetContent();
    // `text` in UTF-8.
    int AddString(const char* text);
    int GetCurSel() const;
    int SetCurSel(int index);
    // The number an item carries beside its text; CB_ERR for no such item.
    DWORD_PTR GetItemData(int index) const;
    int SetItemData(int index, DWORD_PTR data);
};

// A tooltip window. The object owns its window and destroys it when it ends.
class CToolTipCtrl : public CWnd {
public:
    CToolTipCtrl() = default;
    ~CToolTipCtrl() override;

    // Creates the tooltip window with `owner` as its owner and `style`
    // (TTS_*) added to WS_POPUP.
    BOOL Create(CWnd* owner, DWORD style = 0);
    // Adds tool `id` of `wnd` over `rect` (client coordinates of `wnd`); with
    // no rectangle the tool is the whole window, found by its handle. Tips
    // are UTF-8.
    BOOL AddTool(CWnd* wnd, const char* text, const RECT* rect = nullptr, UINT_PTR id = 0);
    void UpdateTipText(const char* text, CWnd* wnd, UINT_PTR id = 0);
    // Hands a message of a tool's window to the tooltip, so that it sees
    // the pointer.
    void RelayEvent(MSG* msg);
    // The text of tool `id` of `wnd`, at most `size` - 1 bytes, never cut
    // inside a character; the bytes copied.
    int GetText(char* buffer, int size, CWnd* wnd, UINT_PTR id = 0) const;
    int SetMaxTipWidth(int width);
    void SetTipBkColor(COLORREF color);
    void SetTipTextColor(COLORREF color);

private:
    TOOLINFOW ToolInfo(CWnd* wnd, UINT_PTR id) const;
};
