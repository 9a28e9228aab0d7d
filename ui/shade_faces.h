// The face pictures of a shaded button: one grain, three colour tables.
#pragma once

#include "ui/indexed_dib.h"
#include "ui/shade_painter.h"

struct ShadeFaces {
    CIndexedDib normal;    // the background's colours, tinted toward white
    CIndexedDib hover;     // the normal ones tinted further toward the highlight
    CIndexedDib disabled;  // the normal ones in grey, washed out
};

// Builds the three faces at width x height: the pillow shading with noise of
// `granularity`, drawn once (width x height random numbers) and shared.
// Percentages outside 0 to 100 are taken as the nearest end.
void BuildShadeFaces(ShadeFaces& faces, int width, int height, const ShadeColors& colors, ColorRef highlightColor,
                     int granularity, int highlightPercent, int tintPercent);
