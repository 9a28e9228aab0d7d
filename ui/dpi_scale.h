// Sizes at a display's dots per inch. Every size of the dialogs' own is
// given as it is at 96 DPI (100 %), the scale the pictures were first drawn
// for; a font of 13 pixels there is one of 9.75 points anywhere.
#pragma once

constexpr unsigned kBaseDpi = 96;

// `lengthAt96` at `dpi`, rounded to the nearest pixel (halves away from
// zero). A dpi of 0, which no display reports, is taken as 96.
int ScaleToDpi(int lengthAt96, unsigned dpi);

// The pictures are drawn for 100, 125, 150 and 200 per cent; the percentage
// of the one that suits `dpi` best (halfway between two, the larger).
int NearestPictureScale(unsigned dpi);

// Of `sizes` (the sizes one picture is drawn at, any order), the one
// nearest to the smallest of them scaled to `dpi`; 0 when there are none.
// Halfway between two, the larger.
int NearestDrawnSize(const int* sizes, int count, unsigned dpi);
