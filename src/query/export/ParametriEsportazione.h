#pragma once

#include <QString>

namespace korvaf {

class TTabXForm;

// The user parameters of the query window and of its export: through the
// call context when there is one (its user and company), otherwise in the
// program ini file of the host program, section Ditta. A missing value is
// an empty text.
QString CaricaParametroQuery(TTabXForm *Contesto, const QString &Ditta, const QString &Nome);
void SalvaParametroQuery(TTabXForm *Contesto, const QString &Ditta, const QString &Nome, const QString &Valore);

} // namespace korvaf
