#include <windows.h>

#include "ui/shade_painter.h"

void ShadeBackground(CIndexedDib& picture, int width, int height) {
    // Read at every call, so that a new colour scheme shows at the next paint.
    const ShadeColors colors{::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNFACE),
                             ::GetSysColor(COLOR_BTNHIGHLIGHT)};
    ShadePicture(picture, width, height, colors);
}
