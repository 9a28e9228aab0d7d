// Opening web pages.
#pragma once

// Opens `address` (UTF-8) in the default browser; when the shell refuses it,
// starts Edge, or Internet Explorer when Edge is missing. Reports nothing.
void OpenWebPage(const char* address);
