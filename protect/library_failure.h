// Tells the PDF library's failures apart: its texts, meant for developers,
// name the few failures a user can act on. Kinds only: the words for them
// are the edges' (protect/dialog_message.h, cli/outcome_text.h).
#pragma once

#include <exception>

#include "protect/job_outcome.h"

// The kind of failure the library text `what` names: a wrong password
// (AlreadyProtected), a refused access (TargetNotWritable), a missing file
// (SourceMissing), searched in that order in its lower-cased form;
// LibraryError for any other text.
JobOutcome KindOfLibraryText(const char* what);

// The same for an exception of the library: its kind of failure (a wrong
// password, an encryption it cannot open, a system error's number) decides first, and only what has no
// known kind is recognised from `what`, the text shown for it.
JobOutcome KindOfLibraryFailure(const std::exception& error, const char* what);
