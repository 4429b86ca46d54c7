/*
 * Turns dates into quoted SQL text; a QDateTime loses its time of day.
 */
#include "context/utilities/DataSQL.h"

namespace korvaf {

QString DataSQL(QDate Data)
{
    return QLatin1Char('\'') + Data.toString(QStringLiteral("MM/dd/yyyy")) + QLatin1Char('\'');
}

QString DataSQL(const QDateTime &Data)
{
    return DataSQL(Data.date());
}

} // namespace korvaf
