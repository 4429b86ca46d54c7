/*
 * Keeps one process-wide set of formats, built on first use and shared by reference, so a change
 * reaches later readers.
 */
#include "platform/core/FormatSettings.h"

namespace korvaf {

FormatSettings &formatSettings()
{
    static FormatSettings settings;
    return settings;
}

void forceLibraryFormats()
{
    FormatSettings &s = formatSettings();
    s.decimalSeparator = QLatin1Char(',');
    s.thousandSeparator = QLatin1Char('.');
    s.shortDateFormat = QStringLiteral("dd/MM/yyyy");
}

} // namespace korvaf
