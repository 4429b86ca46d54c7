#pragma once

#include <QString>
#include <QStringList>

namespace korvaf {

class TDataSet;
class TIBDatabase;
class TIBTransaction;

// The key fields of a table, for a search that names no return fields:
// the fields of its primary-key constraint in key order; for a table
// without one, all its columns in position order.
QStringList CampiChiavePrimaria(TIBDatabase &Database, TIBTransaction &Transazione,
                                const QString &Tabella);

// The text of the current row for the caller: the values of Campi (their
// text forms under the library's formats, a NULL as nothing) joined by
// ";". A name that is not a field of the dataset raises.
QString TestoRigaCorrente(const TDataSet &DataSet, const QStringList &Campi);

} // namespace korvaf
