// A check box whose words stand beside it in a label of their own (drawn on
// the shaded background). The box answers those words as its window text,
// so that screen readers name it and its mnemonic works, but it never draws
// them: its own text stays empty, and while it paints it reads that.
#pragma once

#include <string>

#include "classlib/ctrl.h"

class CNamedCheckBox : public CButton {
public:
    // `name` in UTF-8, with an ampersand before a mnemonic.
    void SetName(const char* name);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    std::wstring name;
    // How deep the box is in its own messages: what it asks for itself (to
    // paint) gets its own, empty text.
    int depth = 0;
};
