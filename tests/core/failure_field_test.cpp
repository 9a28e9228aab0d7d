#include "app/failure_field.h"

#include <gtest/gtest.h>

#include "protect/failure_message.h"

namespace {

TEST(FieldOfProblem, EachRefusalNamesTheFieldToCorrect) {
    struct Case {
        RequestProblem problem;
        RequestField field;
    };
    const Case cases[] = {
        {RequestProblem::NoSource, RequestField::Source},        {RequestProblem::SourceMissing, RequestField::Source},
        {RequestProblem::NoTarget, RequestField::Target},        {RequestProblem::SameFile, RequestField::Target},
        {RequestProblem::TargetInUse, RequestField::Target},     {RequestProblem::TargetNotCreatable, RequestField::Target},
        {RequestProblem::TargetNotRegularFile, RequestField::Target},
        {RequestProblem::NoPassword, RequestField::Password},    {RequestProblem::PasswordTooLong, RequestField::Password},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.problem));
        EXPECT_EQ(FieldOfProblem(c.problem), c.field);
    }
}

// The job's messages as the library's failures become them.
TEST(FieldOfJobFailure, TargetOnlyWhenItCouldNotBeWritten) {
    char message[1000];
    struct Case {
        const char* libraryText;
        RequestField field;
    };
    const Case cases[] = {
        {"out.pdf: Permission denied", RequestField::Target},
        {"in.pdf: No such file or directory", RequestField::Source},
        {"in.pdf: invalid password", RequestField::Source},
        {"in.pdf: not a PDF file", RequestField::Source},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.libraryText);
        WriteFailureMessage(c.libraryText, message, sizeof message);
        EXPECT_EQ(FieldOfJobFailure(message), c.field);
    }
    EXPECT_EQ(FieldOfJobFailure(nullptr), RequestField::Source);
}

}  // namespace
