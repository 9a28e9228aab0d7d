// High contrast: whether the system asks for it, and the focus cue that
// shows in it.
#pragma once

#include <windows.h>

// True while the system's high-contrast mode is on: then every text,
// background, link and button takes the system's colours, and the shading
// steps aside. Wine keeps no such flag (SPI_SETHIGHCONTRAST fails and
// SPI_GETHIGHCONTRAST always answers off); there, and only there, the
// environment variable SEALMOOR_HIGH_CONTRAST=1 stands in for it.
bool HighContrastOn();

// For tests: 1 or 0 decides instead of the system; -1 asks the system again.
void SetHighContrastOverride(int state);

// The keyboard focus cue around `rect`: the dotted rectangle, or in high
// contrast a frame in the system's highlight colour.
void DrawFocusCue(HDC dc, const RECT& rect);

// True when `window`'s dialog shows focus cues: once the keyboard has moved
// the focus in it, unless the system hides them.
bool FocusCuesShown(HWND window);
