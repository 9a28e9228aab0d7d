// Which field of the main dialog a refused request or a failed job is about:
// the keyboard focus goes there once the user has read the message.
#pragma once

#include "app/protect_checks.h"
#include "protect/job_outcome.h"

// Protect: the button, after a job that succeeded.
enum class RequestField { Source, Target, Password, Protect };

// The field a failed check names.
RequestField FieldOfProblem(RequestProblem problem);

// Where the focus goes after a job that came to `outcome`: the field the
// failure is about (protect/job_outcome.h holds the table), the Protect
// button after a success.
RequestField FieldAfterJob(JobOutcome outcome);
