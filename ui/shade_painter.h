// The shaded "pillow" picture of the dialog backgrounds and button faces:
// lighter toward the upper-left corner, darker toward the lower-right, the
// button-face colour over the broad middle, under a fine random grain.
#pragma once

#include "ui/indexed_dib.h"

// The three system colours the colour table is made from.
struct ShadeColors {
    ColorRef shadow;     // COLOR_BTNSHADOW: entry 0
    ColorRef face;       // COLOR_BTNFACE: the middle
    ColorRef highlight;  // COLOR_BTNHIGHLIGHT: entry 255
};

// The colour every background is tinted toward, by kShadeTintPercent.
constexpr ColorRef kShadeTintColor = MakeColorRef(8, 113, 230);
constexpr int kShadeTintPercent = 5;
// The grain of the backgrounds: noise from -8 to +8.
constexpr int kBackgroundGranularity = 8;

// Fills the 256-entry colour table of an 8-bit picture: shadow to face over
// entries 0 to 127, face to highlight over 128 to 255, then the blue tint.
void SetShadePalette(CIndexedDib& picture, const ShadeColors& colors);

// Fills every pixel of an 8-bit picture with the pillow shading and a noise
// of -granularity to +granularity (0 to 127), drawing one NextRandom per
// pixel in stored-row order; without noise (granularity 0) it draws none.
// Row padding is not written.
void FillShading(CIndexedDib& picture, int granularity);

// Allocates `picture` at width x height, 8 bits per pixel, and fills its
// colour table and pixels: the background of a dialog.
void ShadePicture(CIndexedDib& picture, int width, int height, const ShadeColors& colors);

#ifdef _WIN32
// ShadePicture with the current system colours.
void ShadeBackground(CIndexedDib& picture, int width, int height);
#endif
