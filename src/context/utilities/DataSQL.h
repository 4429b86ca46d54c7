#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace korvaf {

// A date as an SQL literal, month first and between apostrophes
// ('03/25/2024'), whatever the short date format.
QString DataSQL(QDate Data);
QString DataSQL(const QDateTime &Data);

} // namespace korvaf
