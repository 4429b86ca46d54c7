#pragma once

#include "query/QueryRows.h"

#include <QString>
#include <QStringList>

namespace korvaf {

class TMemoryData;

// The rules of "Inserisci Formule": the fields offered, the checks at OK
// and the condition text that the window stores.
class Formule
{
public:
    static const QString kFormulaNonImpostata; // "Formula non impostata!"
    // The longest condition a query row holds.
    static constexpr int kMassimoCondizione = kLunghezzaCondizione;
    // The fixed help beside the edits.
    static const QString kAiuto;

    // The Nome of every query row of kind 0 or 1, in row order (the
    // current row stays current).
    static QStringList NomiCampi(TMemoryData &TabIntTmp);
    // Empty when formula and name are accepted, else the message.
    static QString Verifica(const QString &Formula, const QString &Nome);
    // "(CALC (" formula ")" + " AS " name when given + ")".
    static QString TestoCondizione(const QString &Formula, const QString &Nome);
};

} // namespace korvaf
