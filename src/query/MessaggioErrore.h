#pragma once

#include "platform/dataset/DatabaseError.h"

#include <QString>

#include <exception>

namespace korvaf {

// The text of an error as the user reads it.
inline QString MessaggioErrore(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const EDatabaseError *>(&e))
        return db->Message();
    return QString::fromUtf8(e.what());
}

} // namespace korvaf
