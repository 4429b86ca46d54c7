#pragma once

// The message of a dataset error, for tests that compare it. Header-only:
// include it from programs that link korvaf_dataset.

#include "platform/dataset/DatabaseError.h"

#include <QString>

#include <functional>

namespace korvaf::test {

// The message of the dataset error the operation raises, or "<no error>".
inline QString errorOf(const std::function<void()> &operation)
{
    try {
        operation();
    } catch (const EDatabaseError &e) {
        return e.Message();
    }
    return QStringLiteral("<no error>");
}

} // namespace korvaf::test
