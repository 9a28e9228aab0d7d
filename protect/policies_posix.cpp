#include "protect/policies.h"

// No registry here: no administrator sets anything.
Policies ReadPolicies() { return Policies(); }
