// Where the shaded button's face puts its parts, for the sizes, DPIs and
// states the dialogs use and a few they do not.
#include <gtest/gtest.h>

#include <ostream>

#include "ui/shade_button_layout.h"

// Beside FaceRect, where the assertions look for them.
static bool operator==(const FaceRect& a, const FaceRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
// Lets a failed comparison print the four edges, for example {42, 0, 146, 40}, where GoogleTest
// would otherwise fall back to dumping the bytes of the struct.
static std::ostream& operator<<(std::ostream& out, const FaceRect& r) {
    return out << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

namespace {

// Sets the size and DPI only; the state flags keep their defaults, and the tests then set the ones
// they are about. The default of 96 DPI is 100 % scaling, where the 4 pixel margin stays 4.
ShadeButtonState Sized(int width, int height, unsigned dpi = 96) {
    ShadeButtonState state;
    state.width = width;
    state.height = height;
    state.dpi = dpi;
    return state;
}

TEST(LayOutShadeButton, PlacesIconAndCaption) {
    struct Case {
        const char* name;
        int width, height;
        unsigned dpi;
        IconPlace place;
        // Given for 96 DPI and scaled by the layout, like the margin. At 144 DPI the margin of 4
        // becomes 6 and the offset of 8 becomes 12, which puts the icon at x = 18.
        int leftOffset;
        // Already in pixels of the row's DPI: the layout uses it unscaled, so the rows for higher
        // DPIs pass a larger icon.
        int iconSize;  // square; 0 for none
        bool hasCaption;
        // Also in final pixels. It affects the result only where the caption stands below the
        // icon: in the 150 % row the caption runs from 62 to 62 + 20 = 82.
        int lineHeight;
        // A pressed button moves its icon and its caption by one pixel right and down, so each
        // pressed row is the row of the same size with 1 added to those coordinates.
        bool pressed;
        // A centred position is half the space left over, with the fraction dropped: (31 - 16) / 2
        // gives 7. An icon and a caption stacked are centred as one block: 32 + 4 + 13 = 49 of 60
        // pixels leaves 11, so the icon starts at y = 5. Rows without an icon hold 0 here, which
        // is not compared.
        int iconX, iconY;
        // Beside a left icon the caption begins one margin after it, 12 + 26 + 4 = 42, and ends
        // one margin before the right side, 150 - 4 = 146. Without a left icon it spans the width
        // between the margins. The rectangle is compared even in rows that have no caption.
        FaceRect caption;
        // True for the stacked rows, whose rectangle is just one line high, from 5 + 32 + 4 = 41
        // to 54. In the other rows the rectangle has the full height of the button.
        bool captionAtTop;
    };
    const Case cases[] = {
        // The Protect button: the icon 4 + 8 pixels in, the caption beside it.
        {"left", 150, 40, 96, IconPlace::Left, 8, 26, true, 19, false, 12, 7, {42, 0, 146, 40}, false},
        {"left pressed", 150, 40, 96, IconPlace::Left, 8, 26, true, 19, true, 13, 8, {43, 1, 147, 41}, false},
        {"left 125 %", 188, 50, 120, IconPlace::Left, 8, 33, true, 24, false, 15, 8, {53, 0, 183, 50}, false},
        {"left 150 %", 225, 60, 144, IconPlace::Left, 8, 39, true, 29, false, 18, 10, {63, 0, 219, 60}, false},
        // The browse and settings buttons: the icon alone, in the middle.
        {"centre alone", 30, 30, 96, IconPlace::Centre, 0, 16, false, 13, false, 7, 7, {4, 0, 26, 30}, false},
        {"centre alone odd", 31, 31, 96, IconPlace::Centre, 0, 16, false, 13, false, 7, 7, {4, 0, 27, 31}, false},
        {"centre alone pressed", 30, 30, 96, IconPlace::Centre, 0, 16, false, 13, true, 8, 8, {5, 1, 27, 31}, false},
        // Icon above caption, the two centred together.
        {"centre captioned", 80, 60, 96, IconPlace::Centre, 0, 32, true, 13, false, 24, 5, {4, 41, 76, 54}, true},
        {"centre captioned pressed",
         80,
         60,
         96,
         IconPlace::Centre,
         0,
         32,
         true,
         13,
         true,
         25,
         6,
         {5, 42, 77, 55},
         true},
        {"centre captioned 150 %",
         120,
         90,
         144,
         IconPlace::Centre,
         0,
         48,
         true,
         20,
         false,
         36,
         8,
         {6, 62, 114, 82},
         true},
        // Save and Cancel: a caption and no icon, centred in the margins.
        {"caption only", 75, 23, 96, IconPlace::Centre, 0, 0, true, 13, false, 0, 0, {4, 0, 71, 23}, false},
        {"caption only 200 %", 150, 46, 192, IconPlace::Left, 8, 0, true, 26, false, 0, 0, {8, 0, 142, 46}, false},
        // An icon larger than its button hangs over on both sides.
        {"icon over the edge", 20, 20, 96, IconPlace::Centre, 0, 26, false, 13, false, -3, -3, {4, 0, 16, 20}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShadeButtonState state = Sized(c.width, c.height, c.dpi);
        state.pressed = c.pressed;
        ShadeButtonContent content;
        // The first member tells whether there is an icon at all, so a size of 0 in the table
        // becomes an absent icon.
        content.normalIcon = FaceIconSize{c.iconSize != 0, c.iconSize, c.iconSize};
        content.iconPlace = c.place;
        content.iconLeftOffset = c.leftOffset;
        content.hasCaption = c.hasCaption;
        content.captionLineHeight = c.lineHeight;
        const ShadeButtonLayout layout = LayOutShadeButton(state, content);
        if (c.iconSize == 0) {
            EXPECT_EQ(layout.icon, FaceIcon::None);
        } else {
            EXPECT_EQ(layout.icon, FaceIcon::Normal);
            EXPECT_EQ(layout.iconX, c.iconX);
            EXPECT_EQ(layout.iconY, c.iconY);
            EXPECT_EQ(layout.iconWidth, c.iconSize);
            EXPECT_EQ(layout.iconHeight, c.iconSize);
        }
        EXPECT_EQ(layout.caption, c.caption);
        EXPECT_EQ(layout.captionAtTop, c.captionAtTop);
    }
}

TEST(LayOutShadeButton, FramesAndPictureFollowTheState) {
    struct Case {
        const char* name;
        bool disabled, pressed, hovering, isDefault;
        // Disabled wins over the other flags; after that, pressed or hovering gives the Hover
        // picture, and anything else the Normal one.
        FacePicture picture;
        bool lit;
        bool defaultFrame;
        // The default frame takes the outermost pixel on each side, so the edge moves in by one:
        // {0, 0, 100, 30} becomes {1, 1, 99, 29}. A disabled default button has no such frame and
        // keeps its edge on the outside.
        FaceRect edge;
        FaceEdge edgeKind;
    };
    const Case cases[] = {
        {"plain", false, false, false, false, FacePicture::Normal, false, false, {0, 0, 100, 30}, FaceEdge::Raised},
        {"default", false, false, false, true, FacePicture::Normal, false, true, {1, 1, 99, 29}, FaceEdge::Raised},
        {"hovering", false, false, true, false, FacePicture::Hover, true, false, {0, 0, 100, 30}, FaceEdge::Raised},
        // Pressed with the keyboard: lit although the pointer is elsewhere.
        {"pressed", false, true, false, false, FacePicture::Hover, true, false, {0, 0, 100, 30}, FaceEdge::Sunken},
        {"default pressed", false, true, true, true, FacePicture::Hover, true, true, {1, 1, 99, 29}, FaceEdge::Sunken},
        // Disabled: no default frame, a flat frame, never lit.
        {"disabled default",
         true,
         false,
         false,
         true,
         FacePicture::Disabled,
         false,
         false,
         {0, 0, 100, 30},
         FaceEdge::Flat},
        {"disabled hovering",
         true,
         true,
         true,
         false,
         FacePicture::Disabled,
         false,
         false,
         {0, 0, 100, 30},
         FaceEdge::Flat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShadeButtonState state = Sized(100, 30);
        state.disabled = c.disabled;
        state.pressed = c.pressed;
        state.hovering = c.hovering;
        state.isDefault = c.isDefault;
        // The content is left empty because the frames and the picture are expected to follow from
        // the state alone.
        const ShadeButtonLayout layout = LayOutShadeButton(state, ShadeButtonContent{});
        EXPECT_EQ(layout.picture, c.picture);
        EXPECT_EQ(layout.captionLit, c.lit);
        EXPECT_EQ(layout.defaultFrame, c.defaultFrame);
        EXPECT_EQ(layout.edge, c.edge);
        EXPECT_EQ(layout.edgeKind, c.edgeKind);
    }
}

// Each icon of a different size here, so that a fallback shows in the size.
TEST(LayOutShadeButton, ChoosesTheIconOfTheState) {
    const FaceIconSize none{};
    const FaceIconSize normal{true, 26, 26};
    const FaceIconSize hover{true, 30, 30};
    const FaceIconSize disabled{true, 20, 20};
    struct Case {
        const char* name;
        FaceIconSize normalIcon, hoverIcon, disabledIcon;
        bool isDisabled, pressed, hovering;
        // The hover icon is used only while the pointer is over an enabled button that is not
        // pressed; pressing goes back to the normal icon. A missing hover or disabled icon is
        // replaced by the normal one, but a disabled icon never stands in on an enabled button.
        FaceIcon icon;
        // True only when the normal icon stands in for a missing disabled icon; a disabled icon of
        // its own is drawn as it is.
        bool greyed;
        int size;
    };
    const Case cases[] = {
        {"normal", normal, hover, disabled, false, false, false, FaceIcon::Normal, false, 26},
        {"hovering", normal, hover, disabled, false, false, true, FaceIcon::Hover, false, 30},
        {"pressed under the pointer", normal, hover, disabled, false, true, true, FaceIcon::Normal, false, 26},
        {"disabled", normal, hover, disabled, true, false, false, FaceIcon::Disabled, false, 20},
        {"disabled under the pointer", normal, hover, disabled, true, false, true, FaceIcon::Disabled, false, 20},
        {"disabled without its icon", normal, hover, none, true, false, false, FaceIcon::Normal, true, 26},
        {"hovering without its icon", normal, none, disabled, false, false, true, FaceIcon::Normal, false, 26},
        {"only a disabled icon, enabled", none, none, disabled, false, false, false, FaceIcon::None, false, 0},
        {"only a disabled icon, disabled", none, none, disabled, true, false, false, FaceIcon::Disabled, false, 20},
        {"no icons, disabled", none, none, none, true, false, false, FaceIcon::None, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShadeButtonState state = Sized(60, 60);
        state.disabled = c.isDisabled;
        state.pressed = c.pressed;
        state.hovering = c.hovering;
        ShadeButtonContent content;
        content.normalIcon = c.normalIcon;
        content.hoverIcon = c.hoverIcon;
        content.disabledIcon = c.disabledIcon;
        const ShadeButtonLayout layout = LayOutShadeButton(state, content);
        EXPECT_EQ(layout.icon, c.icon);
        EXPECT_EQ(layout.iconGreyed, c.greyed);
        if (c.icon != FaceIcon::None) {
            EXPECT_EQ(layout.iconWidth, c.size);
            // Relies on the default content centring the icon. For the 26 pixel icon that is (60 -
            // 26) / 2 = 17, or 18 when pressed. The sizes are all even, so no rounding is
            // involved.
            EXPECT_EQ(layout.iconX, (60 - c.size) / 2 + (c.pressed ? 1 : 0));
        }
    }
}

// The focus cue keeps 4 pixels from the outside at every DPI.
TEST(LayOutShadeButton, FocusCueInsideTheEdge) {
    for (unsigned dpi : {96u, 144u, 192u}) {
        SCOPED_TRACE(dpi);
        ShadeButtonState state = Sized(100, 30, dpi);
        // Checked before the focus is set, to show that the cue depends on it.
        EXPECT_FALSE(LayOutShadeButton(state, ShadeButtonContent{}).focusCue);
        state.focused = true;
        // Pressed as well, because the cue must stay put while the icon and caption move by a
        // pixel. The expected rectangle is therefore the same 4 pixels in from each side of 100 by
        // 30, whatever the DPI.
        state.pressed = true;
        const ShadeButtonLayout layout = LayOutShadeButton(state, ShadeButtonContent{});
        EXPECT_TRUE(layout.focusCue);
        EXPECT_EQ(layout.focus, (FaceRect{4, 4, 96, 26}));
    }
}

}  // namespace
