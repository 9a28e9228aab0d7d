// What a screen reader learns of a hyperlink label: the system's accessible
// object for the label's window, told that it is a link, named by the
// label's window text (its text, or the name of a link that shows none),
// whose default action is the label's click.
#pragma once

#include <windows.h>

// The answer of `label` to WM_GETOBJECT (`wParam`, `lParam` as received)
// when it asks for the client object; false, with nothing made, for any
// other object or when none could be made: the default answer then stands.
bool AnswerLinkObjectRequest(HWND label, WPARAM wParam, LPARAM lParam, LRESULT* answer);
