// Unpredictable texts from the system's secure random source.
#pragma once

#include <cstddef>
#include <string>

// `length` letters and digits; throws std::runtime_error when the system has
// no secure random source.
std::string RandomText(std::size_t length);

// The name of a new temporary file of a job: "~sealmoor-", 12 random letters
// and digits, ".tmp". Throws as RandomText does.
std::string NewTempName();
// True for a name NewTempName could have made.
bool IsTempName(const std::string& name);
