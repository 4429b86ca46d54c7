#pragma once

#include "platform/firebird/RelationCatalogue.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvaf {

class TIBDatabase;
class TIBTransaction;

// Identifiers in SQL text and what the catalogue tells of a table, through
// the connection's RelationCatalogue. Every name compared with the
// catalogue goes as a statement parameter.
namespace ibcatalog {

// The table or view a caller names, as the catalogue writes it: a name in
// double quotes is taken as it is, any other is looked for as written and
// then in upper case (as the server reads an unquoted name). Empty when
// there is no such table or view.
QString resolveRelation(TIBDatabase *database, TIBTransaction *transaction,
                        const QString &name);

// The columns of a table or view in their order.
QList<RelationColumn> relationColumns(TIBDatabase *database, TIBTransaction *transaction,
                                      const QString &relation);

// The active indices of a table on columns, in the order they were made.
QList<IndexInfo> relationIndices(TIBDatabase *database, TIBTransaction *transaction,
                                 const QString &relation);

} // namespace ibcatalog

} // namespace korvaf
