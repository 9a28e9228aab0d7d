// What the tests need to know about the Wine host they run on.
#pragma once

#include <string>

// The Windows path of a file in the Unix file system (Wine maps / to Z:).
std::string WindowsPath(std::string unixPath);

// True under Wine. The tests that change the machine's file associations or
// its reported version run only in Wine's throwaway prefixes.
bool UnderWine();
