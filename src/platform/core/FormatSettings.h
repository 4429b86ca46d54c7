#pragma once

#include <QChar>
#include <QString>

namespace korvaf {

// The number and date formats every text of the library is written and
// parsed with. They are the library's own, never the system locale: the
// exports force them (forceLibraryFormats) at the start of every call and
// they stay set afterwards.
struct FormatSettings
{
    QChar decimalSeparator = QLatin1Char(',');
    QChar thousandSeparator = QLatin1Char('.');
    QString shortDateFormat = QStringLiteral("dd/MM/yyyy");
    QString longTimeFormat = QStringLiteral("hh:mm:ss");
};

// The process-wide settings.
FormatSettings &formatSettings();

// Decimal separator ",", thousands separator ".", short date "dd/MM/yyyy".
void forceLibraryFormats();

} // namespace korvaf
