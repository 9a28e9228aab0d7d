/*
 * Checks that a refused request leads the user to the input to correct: each problem in the table
 * is given to FieldOfProblem, and the field that comes back is compared with the row's.
 */
#include "app/failure_field.h"

#include <gtest/gtest.h>


namespace {

TEST(FieldOfProblem, EachRefusalNamesTheFieldToCorrect) {
    struct Case {
        RequestProblem problem;
        RequestField field;
    };
    // Nothing counts these rows, so a new problem needs its row added by hand.
    const Case cases[] = {
        {RequestProblem::NoSource, RequestField::Source},
        {RequestProblem::SourceMissing, RequestField::Source},
        {RequestProblem::NoTarget, RequestField::Target},
        {RequestProblem::SameFile, RequestField::Target},
        {RequestProblem::TargetInUse, RequestField::Target},
        {RequestProblem::TargetNotCreatable, RequestField::Target},
        {RequestProblem::TargetNotRegularFile, RequestField::Target},
        {RequestProblem::NoPassword, RequestField::Password},
        {RequestProblem::PasswordTooLong, RequestField::Password},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.problem));
        EXPECT_EQ(FieldOfProblem(c.problem), c.field);
    }
}

}  // namespace
