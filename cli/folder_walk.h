// The files beneath a folder, at any depth and path length.
#pragma once

#include <string>
#include <vector>

// Sets `files` to the regular files beneath `root` (UTF-8), each as a path
// relative to `root` with the system's separator, in no particular order.
// Folders reached through a symbolic link or junction are not entered: a
// loop would never end. False with the system's text in `error` when a
// folder cannot be read.
bool ListFilesBeneath(const std::string& root, std::vector<std::string>& files, std::string& error);
