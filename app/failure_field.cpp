/*
 * Two plain mappings pick the dialog field that gets the keyboard focus after a refused request or
 * a finished job; neither switch has a default label, and the cases that break, like a value no
 * case lists, end at Source.
 */
#include "app/failure_field.h"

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
        // None is listed to keep the switch complete: OnProtectPdfFile asks for a field once a
        // check has failed, so it does not pass None.
        case RequestProblem::None:
        case RequestProblem::NoSource:
        case RequestProblem::SourceMissing:
            break;
    }
    // Stands after the switch so that a value outside the enumerators still gets a field.
    return RequestField::Source;
}

RequestField FieldAfterJob(JobOutcome outcome) {
    switch (outcome) {
        case JobOutcome::Protected:
            return RequestField::Protect;
        case JobOutcome::SameFile:
        case JobOutcome::TargetExists:
        case JobOutcome::TargetNotRegularFile:
        case JobOutcome::TargetFolderMissing:
        case JobOutcome::TargetNotWritable:
        case JobOutcome::WriteFailed:
        case JobOutcome::CopyKeptAside:
            return RequestField::Target;
        // The copy is checked with the passwords as typed; a copy that does
        // not open with them asks first of all for another password.
        case JobOutcome::PasswordNotEncodable:
        case JobOutcome::CopyFailedCheck:
            return RequestField::Password;
        // What is wrong with, or was decided about, the source shares one answer with
        // LibraryError.
        case JobOutcome::SourceMissing:
        case JobOutcome::SourceNotAFile:
        case JobOutcome::SourceUnreadable:
        case JobOutcome::SourceNotPdf:
        case JobOutcome::SourceDamaged:
        case JobOutcome::SourceHasNoPages:
        case JobOutcome::AlreadyProtected:
        case JobOutcome::SignedDeclined:
        case JobOutcome::SignedRefused:
        case JobOutcome::SourceChanged:
        case JobOutcome::LibraryError:
            break;
    }
    return RequestField::Source;
}
