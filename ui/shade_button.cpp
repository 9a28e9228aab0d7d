#include "ui/shade_button.h"

#include <string>
#include <vector>

#include "ui/dpi_scale.h"
#include "ui/high_contrast.h"
#include "ui/shade_button_layout.h"

// An owner-drawn button's WM_DRAWITEM goes to its parent; the reflected entry brings it back to
// DrawItem here.
BEGIN_MESSAGE_MAP(CxShadeButton, CButton)
    ON_WM_DRAWITEM_REFLECT()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

void CxShadeButton::PreSubclassWindow() {
    CButton::PreSubclassWindow();
    // Has to be read before the next line: default and owner-drawn share the same type bits of the
    // style, so afterwards the style no longer tells which button is the default.
    isDefault = (GetStyle() & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
}

LRESULT CxShadeButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) {
        // The tooltip takes a whole MSG, so one is put together again from the parts, with the
        // time and screen position of the message last fetched.
        MSG msg{m_hWnd, message, wParam, lParam, static_cast<DWORD>(::GetMessageTime()), {}};
        const DWORD position = ::GetMessagePos();
        // The casts keep the sign: on a monitor left of the primary one, 0xFFFF means -1, not
        // 65535.
        msg.pt = POINT{(short)LOWORD(position), (short)HIWORD(position)};
        toolTip.RelayEvent(&msg);
    }
    switch (message) {
        case WM_GETDLGCODE:
            // Still a push button to the dialog: Enter and the default
            // button's frame follow the focus as for any other.
            return DLGC_BUTTON | (isDefault ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
        case BM_SETSTYLE: {
            // The dialog makes buttons default and back by their style; the
            // button stays owner-drawn and remembers which it is.
            isDefault = (wParam & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
            // The type bits are replaced before the base class sees them. A request for
            // BS_DEFPUSHBUTTON passed on as it is would end the owner drawing, and DrawItem would
            // no longer be called.
            LRESULT result = CButton::WindowProc(message, (wParam & ~BS_TYPEMASK) | BS_OWNERDRAW, lParam);
            Invalidate(FALSE);
            return result;
        }
        case WM_ENABLE:
            // A disabled window gets no mouse input, so the hover is ended here rather than left
            // to a leave message.
            if (wParam == FALSE) hovering = false;
            break;
        case WM_ERASEBKGND:
            return TRUE;  // the face covers everything
        case WM_SYSCOLORCHANGE:
        case WM_SETTINGCHANGE:
            // Forwarded by the dialog: the faces are made of the system's colours.
            if (facesRequest.built) {
                MakeFaces();
                Invalidate(FALSE);
            }
            break;
        default:
            break;
    }
    return CButton::WindowProc(message, wParam, lParam);
}

void CxShadeButton::SetCaptionFont(const char* face, int height, int weight, BOOL italic, BOOL underline) {
    // The height is stored unscaled, so that a later DPI change scales from the requested value
    // and rounding does not add up. A height of 0 selects the default GUI font.
    captionFontRequest = CaptionFontRequest{face != nullptr ? face : "", height, weight, italic, underline};
    MakeCaptionFont();
    Invalidate(FALSE);
}

// A DPI given to UpdateForDpi wins; while none is set, the window is asked.
UINT CxShadeButton::Dpi() const { return dpi != 0 ? dpi : WindowDpi(m_hWnd); }

void CxShadeButton::UpdateForDpi(UINT newDpi) {
    // Stored first, because the font and the icons below read it through Dpi(). The faces take the
    // current client size, so the button should already have its new size when this is called.
    dpi = newDpi;
    MakeCaptionFont();
    LoadFaceIcons();
    if (facesRequest.built) MakeFaces();
    Invalidate(FALSE);
}

void CxShadeButton::MakeCaptionFont() {
    if (captionFontRequest.height == 0) {
        // The default GUI font is made for the system's DPI: on a monitor of
        // another one, a copy at the monitor's.
        captionFont.DeleteObject();
        const UINT systemDpi = WindowDpi(nullptr);
        LOGFONTW logFont{};
        if (Dpi() == systemDpi || ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof logFont, &logFont) == 0)
            return;
        // The sign is kept, and with it the meaning of a negative height as character height: -12
        // at 96 DPI becomes -18 at 144. On the early return above captionFont stays empty, and
        // DrawItem uses the stock font.
        logFont.lfHeight = ::MulDiv(logFont.lfHeight, static_cast<int>(Dpi()), static_cast<int>(systemDpi));
        captionFont.CreateFontIndirect(&logFont);
        return;
    }
    captionFont.CreateFont(ScaleToDpi(captionFontRequest.height, Dpi()), captionFontRequest.weight,
                           captionFontRequest.italic, captionFontRequest.underline, captionFontRequest.face.c_str());
}

void CxShadeButton::LoadFaceIcons() {
    const UINT currentDpi = Dpi();
    const auto load = [currentDpi](CIcon& icon, UINT id) {
        // Destroyed before the id is looked at, so that an id of 0 removes an earlier icon; SizeOf
        // then reports it as absent.
        icon.Destroy();
        if (id == 0) return;
        const std::vector<int> sizes = CIcon::DrawnSizes(id);
        icon.Load(id, NearestDrawnSize(sizes.data(), static_cast<int>(sizes.size()), currentDpi));
    };
    load(normalIcon, normalIconId);
    load(disabledIcon, disabledIconId);
    load(hoverIcon, hoverIconId);
}

void CxShadeButton::SetHoverTip(const char* text) {
    tipText = text != nullptr ? text : "";
    if (toolTip.m_hWnd == nullptr) {
        if (!toolTip.Create(this, TTS_ALWAYSTIP)) return;
        toolTip.SetMaxTipWidth(kTipWidth);
        toolTip.AddTool(this, tipText.c_str());
    } else {
        // The tool covers the whole window and is found again by the window's handle as its id.
        toolTip.UpdateTipText(tipText.c_str(), this, reinterpret_cast<UINT_PTR>(m_hWnd));
    }
}

void CxShadeButton::BuildFaces(int granularity, int highlightPercent, int tintPercent) {
    // Marks the faces as wanted, so that colour and DPI changes remake them with these values.
    // Before the first call DrawItem shows the plain button colour, since an empty picture paints
    // nothing.
    facesRequest = FacesRequest{true, granularity, highlightPercent, tintPercent};
    MakeFaces();
    Invalidate(FALSE);
}

// Uses the client size and the system colours of the moment, so both must be final before the
// call.
void CxShadeButton::MakeFaces() {
    const int granularity = facesRequest.granularity;
    const int highlightPercent = facesRequest.highlightPercent;
    const int tintPercent = facesRequest.tintPercent;
    RECT client{};
    GetClientRect(&client);
    const ShadeColors colors{::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNFACE),
                             ::GetSysColor(COLOR_BTNHIGHLIGHT)};
    BuildShadeFaces(faces, client.right, client.bottom, colors, ::GetSysColor(COLOR_HIGHLIGHT), granularity,
                    highlightPercent, tintPercent);
}

void CxShadeButton::SetIconOnlyName(const char* name) {
    // The name stays the window text for screen readers, but DrawCaption skips it and DrawItem
    // reports no caption to the layout.
    captionHidden = true;
    SetWindowText(name);
    Invalidate(FALSE);
}

void CxShadeButton::SetCaptionColors(COLORREF normal, COLORREF hover) {
    captionColor = normal;
    hoverCaptionColor = hover;
    Invalidate(FALSE);
}

void CxShadeButton::SetFaceIcons(UINT normal, UINT alignment, UINT disabled, UINT hover, int leftOffset) {
    normalIconId = normal;
    disabledIconId = disabled;
    hoverIconId = hover;
    // Reads the three ids from the members, so they have to be stored before this call.
    LoadFaceIcons();
    // An alignment other than BS_LEFT counts as centred.
    iconAlignment = alignment == BS_LEFT ? BS_LEFT : BS_CENTER;
    iconLeftOffset = leftOffset;
    Invalidate(FALSE);
}

// Hover starts at the first move over the button and ends when the pointer
// leaves it.
void CxShadeButton::OnMouseMove(UINT, POINT) {
    Default();
    // While the hover lasts, further moves neither arm the tracking again nor cause a repaint.
    if (hovering || !IsWindowEnabled()) return;
    hovering = true;
    // The system drops this request once it has sent WM_MOUSELEAVE, so it is made anew at the next
    // entry.
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
    ::TrackMouseEvent(&track);
    Invalidate(FALSE);
}

void CxShadeButton::OnMouseLeave() {
    Default();
    hovering = false;
    Invalidate(FALSE);
}

void CxShadeButton::DrawCaption(HDC dc, RECT area, UINT format, bool disabled, bool lit) {
    if (captionHidden) return;
    const std::wstring text = WindowTextWide(m_hWnd);
    if (text.empty()) return;
    ::SetBkMode(dc, TRANSPARENT);
    // The system's colours replace the program's own here, hover colour included. Outside high
    // contrast a disabled caption is drawn twice, first in the highlight colour one pixel right
    // and down, then in grey on top.
    if (HighContrastOn()) {
        ::SetTextColor(dc, ::GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    } else if (disabled) {
        // Etched, as the system draws disabled captions.
        RECT shifted = area;
        ::OffsetRect(&shifted, 1, 1);
        ::SetTextColor(dc, ::GetSysColor(COLOR_BTNHIGHLIGHT));
        ::DrawTextW(dc, text.c_str(), -1, &shifted, format);
        ::SetTextColor(dc, ::GetSysColor(COLOR_GRAYTEXT));
    } else {
        ::SetTextColor(dc, lit ? hoverCaptionColor : captionColor);
    }
    ::DrawTextW(dc, text.c_str(), -1, &area, format);
}

namespace {

RECT ToRect(const FaceRect& rect) { return RECT{rect.left, rect.top, rect.right, rect.bottom}; }
FaceIconSize SizeOf(const CIcon& icon) {
    return static_cast<HICON>(icon) != nullptr ? FaceIconSize{true, icon.Width(), icon.Height()} : FaceIconSize{};
}

}  // namespace

void CxShadeButton::DrawItem(DRAWITEMSTRUCT* item) {
    const RECT bounds = item->rcItem;
    const int width = bounds.right - bounds.left;
    const int height = bounds.bottom - bounds.top;
    if (width <= 0 || height <= 0) return;
    const bool disabled = (item->itemState & ODS_DISABLED) != 0;
    const bool highContrast = HighContrastOn();

    // Drawn off the screen and copied in one piece, so nothing flickers.
    CBitmap bitmap;  // outlives the context it is selected into
    CMemoryDC dc(item->hDC);
    if (dc.m_hDC == nullptr || !bitmap.CreateCompatibleBitmap(item->hDC, width, height)) return;
    dc.SelectObject(bitmap);
    HGDIOBJ font = captionFont.GetSafeHandle() != nullptr ? static_cast<HGDIOBJ>(captionFont.GetSafeHandle())
                                                          : ::GetStockObject(DEFAULT_GUI_FONT);
    dc.SelectObject(font);

    ShadeButtonState state;
    state.width = width;
    state.height = height;
    state.dpi = Dpi();
    state.disabled = disabled;
    state.pressed = (item->itemState & ODS_SELECTED) != 0;
    state.hovering = hovering;
    state.isDefault = isDefault;
    state.focused = (item->itemState & ODS_FOCUS) != 0;
    ShadeButtonContent content;
    content.normalIcon = SizeOf(normalIcon);
    content.hoverIcon = SizeOf(hoverIcon);
    content.disabledIcon = SizeOf(disabledIcon);
    content.iconPlace = iconAlignment == BS_LEFT ? IconPlace::Left : IconPlace::Centre;
    content.iconLeftOffset = iconLeftOffset;
    content.hasCaption = ::GetWindowTextLengthW(m_hWnd) > 0 && !captionHidden;
    if (content.hasCaption && content.iconPlace == IconPlace::Centre) {
        // Only a caption under the icon needs its line's height.
        TEXTMETRICW metrics{};
        ::GetTextMetricsW(dc, &metrics);
        content.captionLineHeight = metrics.tmHeight;
    }
    const ShadeButtonLayout layout = LayOutShadeButton(state, content);

    RECT rect{0, 0, width, height};
    ::FillRect(dc, &rect, ::GetSysColorBrush(COLOR_BTNFACE));
    if (!highContrast) {
        const CIndexedDib& face = layout.picture == FacePicture::Disabled ? faces.disabled
                                  : layout.picture == FacePicture::Hover  ? faces.hover
                                                                          : faces.normal;
        face.PaintAt(dc, 0, 0);
    }
    if (layout.defaultFrame) {
        ::FrameRect(
            dc, &rect,
            highContrast ? ::GetSysColorBrush(COLOR_BTNTEXT) : static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    }
    RECT edge = ToRect(layout.edge);
    if (layout.edgeKind == FaceEdge::Flat) {
        ::FrameRect(dc, &edge, ::GetSysColorBrush(COLOR_BTNSHADOW));
    } else {
        ::DrawEdge(dc, &edge, layout.edgeKind == FaceEdge::Sunken ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    }

    const CIcon* icon = layout.icon == FaceIcon::Disabled ? &disabledIcon
                        : layout.icon == FaceIcon::Hover  ? &hoverIcon
                        : layout.icon == FaceIcon::Normal ? &normalIcon
                                                          : nullptr;
    if (icon != nullptr) {
        if (layout.iconGreyed) {
            ::DrawStateW(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(static_cast<HICON>(*icon)), 0, layout.iconX,
                         layout.iconY, layout.iconWidth, layout.iconHeight, DST_ICON | DSS_DISABLED);
        } else {
            ::DrawIconEx(dc, layout.iconX, layout.iconY, *icon, layout.iconWidth, layout.iconHeight, 0, nullptr,
                         DI_NORMAL);
        }
    }
    const UINT prefix = (item->itemState & ODS_NOACCEL) != 0 ? DT_HIDEPREFIX : 0;
    const UINT format = DT_SINGLELINE | DT_CENTER | (layout.captionAtTop ? DT_TOP : DT_VCENTER) | prefix;
    DrawCaption(dc, ToRect(layout.caption), format, disabled, layout.captionLit);

    if (layout.focusCue) DrawFocusCue(dc, ToRect(layout.focus));
    ::BitBlt(item->hDC, bounds.left, bounds.top, width, height, dc, 0, 0, SRCCOPY);
}
