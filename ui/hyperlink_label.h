// A static text of a dialog made into a link: hand cursor, hover colour,
// tooltip, and on a click either the web page opens or the parent is told.
// With the keyboard focus it shows a focus cue, and Enter or Space does
// what a click does. In high contrast it takes the system's hot-track
// colour on the window colour. Screen readers know it as a link named by
// its window text, whose default action is its click.
#pragma once

#include <windows.h>

#include "classlib/cstring.h"
#include "classlib/ctrl.h"
#include "classlib/gdi.h"
#include "classlib/message_map.h"
#include "classlib/wnd.h"

// Sent by a label in notify mode to its parent: wParam is the label's
// control id, lParam 0. The answer is not looked at.
constexpr UINT WM_LINKCLICKED = WM_USER + 101;

class CStaticHyperLink : public CStatic {
public:
    // The id of the one tool of the label's tooltip.
    static constexpr UINT_PTR kToolId = 1001;

    CStaticHyperLink() = default;
    ~CStaticHyperLink() override = default;

    void SetLinkAddress(const CString& address) { linkAddress = address; }
    CString GetLinkAddress() const { return linkAddress; }
    void SetLinkText(const CString& text);
    CString GetLinkText() const { return linkText; }
    // The name of a link that shows no text (a clickable area): its window
    // text, for screen readers, which the label does not draw.
    void SetHiddenName(const char* name);
    // With TRUE a click sends WM_LINKCLICKED to the parent instead of
    // opening the address.
    void SetNotifyParent(BOOL notify) { notifyParent = notify != FALSE; }
    // New colours show at the next repaint.
    void SetNormalColor(COLORREF color) { normalColor = color; }
    void SetHoverColor(COLORREF color) { hoverColor = color; }
    BOOL SetToolTipEnabled(BOOL enabled);
    // Replaces the tooltip's text, but only while the tooltip is enabled.
    void SetToolTipText(const char* text);
    void SetToolTipBkColor(COLORREF color) { toolTip.SetTipBkColor(color); }
    void SetToolTipTextColor(COLORREF color) { toolTip.SetTipTextColor(color); }

    // Shows an underlined copy of `font` (the system font when null), as
    // binding does with the label's font; for a dialog whose font was made
    // again for another DPI.
    void UnderlineFont(HFONT font);

    // Shows the tooltip the pointer's messages; never consumes a message.
    virtual BOOL PreTranslateMessage(MSG* msg);

protected:
    // Binding: notify style, underlined font, hand cursor, tooltip.
    void PreSubclassWindow() override;
    // The dialog's own message loop has no pre-translation step: the label
    // hands its pointer messages to PreTranslateMessage as they arrive.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    void OnMouseMove(UINT flags, POINT point);
    BOOL OnSetCursor(HWND wnd, UINT hitTest, UINT mouseMessage);
    // The label's own WM_CTLCOLORSTATIC, reflected from the parent.
    HBRUSH CtlColor(HDC dc, UINT ctlColor);
    // The label's own STN_CLICKED, reflected from the parent.
    void OnClicked();

    DECLARE_MESSAGE_MAP()

private:
    void RedrawNow();
    // Paints the label (or only its cue when its name is hidden) and the
    // focus cue while it has the focus.
    void Paint();
    // Where the focus cue goes: around the text, within the label.
    RECT FocusCueRect(HDC dc) const;
    // Repaints the parent's background under the label and then the label,
    // so that a cue that was drawn disappears.
    void RedrawWithBackground();

    bool notifyParent = false;
    HCURSOR linkCursor = nullptr;
    bool toolTipEnabled = false;
    bool hovering = false;
    CFont underlineFont;
    CToolTipCtrl toolTip;
    CString linkText;
    CString linkAddress;
    COLORREF hoverColor = RGB(255, 255, 255);
    COLORREF normalColor = RGB(0, 0, 0);
    bool nameHidden = false;
};
