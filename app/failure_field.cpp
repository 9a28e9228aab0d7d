#include "app/failure_field.h"

#include <cstring>

#include "protect/failure_message.h"

RequestField FieldOfProblem(RequestProblem problem) {
    switch (problem) {
        case RequestProblem::NoTarget:
        case RequestProblem::SameFile:
        case RequestProblem::TargetNotRegularFile:
        case RequestProblem::TargetInUse:
        case RequestProblem::TargetNotCreatable:
            return RequestField::Target;
        case RequestProblem::NoPassword:
        case RequestProblem::PasswordTooLong:
            return RequestField::Password;
        case RequestProblem::None:
        case RequestProblem::NoSource:
        case RequestProblem::SourceMissing:
            break;
    }
    return RequestField::Source;
}

RequestField FieldOfJobFailure(const char* message) {
    if (message != nullptr && std::strcmp(message, kTargetNotWritableMessage) == 0) return RequestField::Target;
    return RequestField::Source;
}
