// The one test of a file's name that says it is a PDF, for every front end.
#pragma once

#include <string_view>

// True when `name` (a file's name or a whole path) ends in ".pdf" in any
// letter case.
bool IsPdfName(std::string_view name);
