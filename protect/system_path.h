// Paths in the form the system's file calls take at any length. Windows
// refuses a plain path of 260 characters or more (248 for a folder) unless
// it is in the extended-length form, which the system takes as it is:
// full, with backslashes only and nothing left to resolve.
#pragma once

#include <string>

// The extended-length form of a full Windows path ("\\?\C:\...",
// "\\?\UNC\server\share\...") when it is 248 characters or longer; shorter
// paths, paths already in that form, device paths and paths that are not
// full come back as they are.
std::wstring ExtendedLengthPath(const std::wstring& fullPath);

// The full form of `path` (UTF-8): a relative path starts at the current
// folder, "." and ".." are resolved by their text. `path` as it is when the
// system cannot say.
std::string FullPath(const std::string& path);

// `path` (UTF-8) as the file calls take it. On Windows a path whose full
// form is long becomes that form (relative paths start at the current
// folder, "." and ".." are resolved), extended; other paths stay as given,
// so that texts that name them stay the user's. Elsewhere `path` as it is.
std::string SystemPath(const std::string& path);
