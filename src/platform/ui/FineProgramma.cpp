/*
 * Reads the host's ending flag from an application property; no application or no property gives
 * false.
 */
#include "platform/ui/FineProgramma.h"

#include "KorvaF.h"

#include <QCoreApplication>
#include <QVariant>

namespace korvaf::ui {

bool FineProgramma()
{
    const QCoreApplication *applicazione = QCoreApplication::instance();
    return applicazione && applicazione->property(KORVAF_FINE_PROGRAMMA).toBool();
}

} // namespace korvaf::ui
