// CxShadeButton: a push button that draws itself on a shaded face, with
// icons per state, caption colours that follow the pointer and a tooltip.
//
// Decisions of this button of its own, beyond the five set-up operations:
// - the pressed face is the hover face with a sunken edge, icon and caption
//   one pixel down and right; the normal face has a raised edge;
// - a disabled button shows the disabled icon on a grey face, a flat frame
//   and an etched grey caption, and shows no hover;
// - the default button has an extra black frame, and the keyboard focus a
//   dotted rectangle inside the edge;
// - hover ends when the pointer leaves (TrackMouseEvent), and the tooltip
//   covers the whole button, wherever it moves;
// - faces are painted unscaled; a button grown after BuildFaces shows the
//   face colour beyond them, and one with no faces built shows it all over;
// - the faces are built again when the system's colours change; in high
//   contrast the button shows the system's button face and text instead,
//   and its focus cue in the highlight colour;
// - the caption's height and the icons are for the DPI the button is drawn
//   at: a height is given as at 96 DPI, and of each icon's drawn sizes the
//   one nearest its smallest scaled to the DPI is shown. UpdateForDpi
//   follows a change of the DPI, and rebuilds built faces at the button's
//   size then.
#pragma once

#include <windows.h>

#include <string>

#include "classlib/ctrl.h"
#include "classlib/gdi.h"
#include "classlib/gdi_objects.h"
#include "classlib/message_map.h"
#include "classlib/wnd.h"
#include "ui/shade_faces.h"

class CxShadeButton : public CButton {
public:
    // The width at which tooltips wrap, in pixels.
    static constexpr int kTipWidth = 300;

    CxShadeButton() = default;
    ~CxShadeButton() override = default;

    // The caption's font; without one the caption is in the default GUI font.
    void SetCaptionFont(const char* face, int height, int weight, BOOL italic, BOOL underline);
    // The tooltip shown while the pointer rests on the button.
    void SetHoverTip(const char* text);
    // Builds the faces once, at the button's present size: the pillow shading
    // of the dialog backgrounds with noise of `granularity`, tinted
    // `tintPercent` toward white, and for hover and pressed
    // `highlightPercent` further toward the system's highlight colour.
    void BuildFaces(int granularity, int highlightPercent, int tintPercent);
    void SetCaptionColors(COLORREF normal, COLORREF hover);
    // After the DPI changed (or the button was resized for it): the caption
    // font, the icons and the faces again, for `dpi`.
    void UpdateForDpi(UINT dpi);
    // The DPI the button draws for: its window's, unless UpdateForDpi said otherwise.
    UINT Dpi() const;

    // Icon resources for the normal (and pressed), disabled and hover states;
    // 0 for none (a missing disabled icon is drawn as the normal one, greyed).
    // `alignment` BS_LEFT places the icon 4 + leftOffset pixels from the left
    // with the caption beside it, BS_CENTER centres it with the caption below.
    void SetFaceIcons(UINT normalIcon, UINT alignment, UINT disabledIcon, UINT hoverIcon, int leftOffset);
    // The name of a button that shows only its icon: its window text, for
    // screen readers and mnemonics, which the button does not draw.
    void SetIconOnlyName(const char* name);

protected:
    // Binding: the button draws itself from now on.
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The button's own WM_DRAWITEM, reflected from the parent.
    void DrawItem(DRAWITEMSTRUCT* item);
    void OnMouseMove(UINT flags, POINT point);
    void OnMouseLeave();

    DECLARE_MESSAGE_MAP()

private:
    void DrawCaption(HDC dc, RECT area, UINT format, bool disabled, bool lit);
    void MakeCaptionFont();
    void LoadFaceIcons();
    void MakeFaces();

    // What the set-up asked for, kept to build it again at another DPI.
    struct CaptionFontRequest {
        std::string face;
        int height = 0;  // at 96 DPI; 0 for no font of its own
        int weight = 0;
        BOOL italic = FALSE;
        BOOL underline = FALSE;
    } captionFontRequest;
    struct FacesRequest {
        bool built = false;
        int granularity = 0;
        int highlightPercent = 0;
        int tintPercent = 0;
    } facesRequest;
    UINT normalIconId = 0;
    UINT disabledIconId = 0;
    UINT hoverIconId = 0;
    UINT dpi = 0;  // 0: the window's

    CFont captionFont;
    CToolTipCtrl toolTip;
    std::string tipText;
    ShadeFaces faces;
    COLORREF captionColor = ::GetSysColor(COLOR_BTNTEXT);
    COLORREF hoverCaptionColor = ::GetSysColor(COLOR_BTNTEXT);
    CIcon normalIcon;
    CIcon disabledIcon;
    CIcon hoverIcon;
    UINT iconAlignment = BS_CENTER;
    int iconLeftOffset = 0;
    bool hovering = false;
    bool isDefault = false;
    bool captionHidden = false;
};
