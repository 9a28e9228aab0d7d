// Which field of the main dialog a refused request or a failed job is about:
// the keyboard focus goes there once the user has read the message.
#pragma once

#include "app/protect_checks.h"

enum class RequestField { Source, Target, Password };

// The field a failed check names.
RequestField FieldOfProblem(RequestProblem problem);

// The field a failed job's message (protect/failure_message.h) is about:
// the target when it could not be written, else the source that was read.
RequestField FieldOfJobFailure(const char* message);
