#include "ui/shade_button_layout.h"

#include "ui/dpi_scale.h"

namespace {

// At 96 DPI: from the edge to the icon or caption, and between the two.
constexpr int kIconMargin = 4;
constexpr int kCaptionGap = 4;
// The focus cue lies this far inside the button's outside, at every DPI.
constexpr int kFocusInset = 4;

FaceRect Offset(FaceRect rect, int by) { return {rect.left + by, rect.top + by, rect.right + by, rect.bottom + by}; }

}  // namespace

ShadeButtonLayout LayOutShadeButton(const ShadeButtonState& state, const ShadeButtonContent& content) {
    const int width = state.width;
    const int height = state.height;
    ShadeButtonLayout layout;
    const bool lit = !state.disabled && (state.pressed || state.hovering);
    layout.picture = state.disabled ? FacePicture::Disabled : lit ? FacePicture::Hover : FacePicture::Normal;
    layout.captionLit = lit;

    layout.defaultFrame = state.isDefault && !state.disabled;
    const int frame = layout.defaultFrame ? 1 : 0;
    layout.edge = FaceRect{frame, frame, width - frame, height - frame};
    layout.edgeKind = state.disabled ? FaceEdge::Flat : state.pressed ? FaceEdge::Sunken : FaceEdge::Raised;

    // A state without an icon of its own shows the normal one, greyed when
    // disabled.
    FaceIcon wanted = state.disabled                       ? FaceIcon::Disabled
                      : (state.hovering && !state.pressed) ? FaceIcon::Hover
                                                           : FaceIcon::Normal;
    FaceIconSize size = wanted == FaceIcon::Disabled ? content.disabledIcon
                        : wanted == FaceIcon::Hover  ? content.hoverIcon
                                                     : content.normalIcon;
    bool greyed = false;
    if (!size.present) {
        greyed = state.disabled;
        wanted = FaceIcon::Normal;
        size = content.normalIcon;
    }

    const int iconMargin = ScaleToDpi(kIconMargin, state.dpi);
    const int captionGap = ScaleToDpi(kCaptionGap, state.dpi);
    FaceRect caption{iconMargin, 0, width - iconMargin, height};
    if (size.present) {
        layout.icon = wanted;
        layout.iconGreyed = greyed;
        layout.iconWidth = size.width;
        layout.iconHeight = size.height;
        int x = 0;
        int y = (height - size.height) / 2;
        if (content.iconPlace == IconPlace::Left) {
            x = iconMargin + ScaleToDpi(content.iconLeftOffset, state.dpi);
            caption.left = x + size.width + captionGap;
        } else {
            x = (width - size.width) / 2;
            if (content.hasCaption) {
                // Icon and caption one above the other, centred together.
                y = (height - size.height - captionGap - content.captionLineHeight) / 2;
                caption.top = y + size.height + captionGap;
                caption.bottom = caption.top + content.captionLineHeight;
                layout.captionAtTop = true;
            }
        }
        const int shift = state.pressed ? 1 : 0;
        layout.iconX = x + shift;
        layout.iconY = y + shift;
    }
    layout.caption = Offset(caption, state.pressed ? 1 : 0);

    layout.focusCue = state.focused;
    layout.focus = FaceRect{kFocusInset, kFocusInset, width - kFocusInset, height - kFocusInset};
    return layout;
}
