#pragma once

#include "platform/firebird/SqlColumn.h"

#include <QList>
#include <QString>

#include <map>

namespace korvaf {

class TIBDatabase;
class TIBTransaction;

// A table a Copia names, as the archive's catalogue has it: its name, the
// name quoted for a statement, and its columns in their order with their
// types.
struct TabellaCatalogo
{
    QString Nome;
    QString NomeSQL;
    QList<SqlColumn> Colonne;

    // The index of the column a request names (as written, then in upper
    // case as the server reads an unquoted name; a name in double quotes
    // only as it is); -1 when the table has no such column.
    int IndiceColonna(const QString &NomeRichiesto) const;
    // The same, raising (std::invalid_argument, an Italian message) for a
    // column the table lacks.
    int Colonna(const QString &NomeRichiesto) const;
};

// The tables met by one copy, each looked up once.
class TabelleCatalogo
{
public:
    TabelleCatalogo(TIBDatabase *Database, TIBTransaction *Transazione);

    // Raises std::invalid_argument (an Italian message) for a table or view
    // the archive lacks.
    const TabellaCatalogo &Tabella(const QString &NomeRichiesto);

private:
    TIBDatabase *m_database;
    TIBTransaction *m_transazione;
    // A map: what Tabella returned stays in place while others are added.
    std::map<QString, TabellaCatalogo> m_tabelle;
};

// The identifier quoted for a statement.
QString NomeSQL(const QString &NomeCatalogo);

} // namespace korvaf
