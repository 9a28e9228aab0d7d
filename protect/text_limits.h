// The sizes the programs hold their texts to, in one table. Buffers count
// bytes of UTF-8 with the terminating zero; typing limits and password
// lengths count characters (a Greek letter takes two bytes of UTF-8, a
// Japanese one three). A longer path is refused, never cut; a longer
// message is cut.
#pragma once

#include <cstddef>

// Buffers.
constexpr std::size_t kRequestTextSize = 1000;  // a request's path or password as read from its field
constexpr std::size_t kMessageSize = 1000;      // a message built for a box
constexpr std::size_t kIntakePathSize = 520;    // a file chosen in a file dialog, dropped, or named on the command line
constexpr std::size_t kPermissionPasswordSize = 1024;  // the settings record's permission password

// Where an edit field stops taking keys; texts the program puts there are
// not cut by it.
constexpr unsigned kTargetTypingLimit = 256;              // the main dialog's target field
constexpr unsigned kPermissionPasswordTypingLimit = 256;  // Settings' permission password field

// This edition's longest passwords.
constexpr std::size_t kMaxUserPasswordLength = 8;    // the user password, as typed
constexpr std::size_t kPermissionPasswordLimit = 8;  // the permission password, after trimming
