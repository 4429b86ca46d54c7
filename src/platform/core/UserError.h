#pragma once

#include <QString>

namespace korvaf {

// The kinds of failure the windows tell apart; how each one is told is the
// UI's error policy (platform/ui/ErrorPolicy.h).
enum class FailureKind {
    Abort,      // an action stopped on purpose, the user already told: nothing to show
    Database,   // the dataset model, the archive, a condition on the archive's data
    LocalTable, // a Paradox or dBase table
    File,       // a file or folder that cannot be read or written
};

// Beside std::exception, each error class of the library says what kind of
// failure it is and gives the text that tells it to the user, so that
// whoever shows a failure needs no list of the classes.
class UserError
{
public:
    virtual ~UserError() = default;

    virtual FailureKind failureKind() const noexcept = 0;
    // The text for the user (empty for an abort).
    virtual QString userText() const = 0;
    // A failure the program did not word for the user (the archive
    // server's own error): shown as an internal error.
    virtual bool isUnexpected() const noexcept { return false; }
};

} // namespace korvaf
