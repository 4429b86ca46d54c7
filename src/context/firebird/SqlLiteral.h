#pragma once

#include <QString>

namespace korvaf {

// A value as it goes between apostrophes in a statement text: every
// apostrophe doubled, so that a name holding one still names itself
// instead of breaking (or changing) the statement.
inline QString sqlLiteralText(const QString &value)
{
    QString text = value;
    return text.replace(QLatin1Char('\''), QLatin1String("''"));
}

} // namespace korvaf
