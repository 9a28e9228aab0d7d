// Where a shaded button's face puts its parts: the picture, the frames, the
// icon, the caption and the focus cue, worked out from the button's size,
// state and contents alone. The button paints what this gives.
#pragma once

struct FaceRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Which of the three face pictures shows.
enum class FacePicture { Normal, Hover, Disabled };
// The edge inside the default frame: raised, sunken while pressed, and a
// flat frame in the shadow colour while disabled.
enum class FaceEdge { Raised, Sunken, Flat };
// Which of the icons is drawn.
enum class FaceIcon { None, Normal, Hover, Disabled };
// Left: the icon at the left with the caption beside it; Centre: the icon
// in the middle with the caption below it.
enum class IconPlace { Left, Centre };

struct ShadeButtonState {
    int width = 0;
    int height = 0;
    unsigned dpi = 96;
    bool disabled = false;
    bool pressed = false;
    bool hovering = false;
    bool isDefault = false;
    bool focused = false;
};

// An icon as loaded, if one is.
struct FaceIconSize {
    bool present = false;
    int width = 0;
    int height = 0;
};

struct ShadeButtonContent {
    FaceIconSize normalIcon;
    FaceIconSize hoverIcon;
    FaceIconSize disabledIcon;
    IconPlace iconPlace = IconPlace::Centre;
    int iconLeftOffset = 0;  // at 96 DPI, beyond the margin, for IconPlace::Left
    bool hasCaption = false;
    int captionLineHeight = 0;  // the caption font's line height; read for IconPlace::Centre only
};

struct ShadeButtonLayout {
    FacePicture picture = FacePicture::Normal;
    // The caption in its hover colour.
    bool captionLit = false;
    // The default button's frame along the button's outside.
    bool defaultFrame = false;
    FaceRect edge;
    FaceEdge edgeKind = FaceEdge::Raised;
    FaceIcon icon = FaceIcon::None;
    // Drawn greyed, for a disabled button without an icon of its own.
    bool iconGreyed = false;
    int iconX = 0;
    int iconY = 0;
    int iconWidth = 0;
    int iconHeight = 0;
    // Where the caption is drawn, on one line, centred across; at its top
    // when `captionAtTop`, else centred up and down.
    FaceRect caption;
    bool captionAtTop = false;
    bool focusCue = false;
    FaceRect focus;
};

// The face of a button of state.width x state.height pixels (both above 0)
// drawn at state.dpi. Pressed, icon and caption move one pixel down and right.
ShadeButtonLayout LayOutShadeButton(const ShadeButtonState& state, const ShadeButtonContent& content);
