/*
 * Reads table and column names from the Firebird catalogue. Both public functions obtain their
 * transaction from one helper, which starts the default one if it is idle. It is left open
 * afterwards, since neither function commits or rolls back.
 */
#include "query/window/dialogs/ElencoTabelle.h"

#include "platform/dataset/DatabaseError.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/firebird/TIBTransaction.h"
#include "platform/firebird/datasets/IBCatalog.h"

namespace korvaf::elencotabelle {

namespace {

// Null when the database has no default transaction; one already running is joined as it stands.
TIBTransaction *transazione(TIBDatabase &Database)
{
    TIBTransaction *t = Database.DefaultTransaction();
    if (t && !t->InTransaction())
        t->StartTransaction();
    return t;
}

} // namespace

QStringList TabelleUtente(TIBDatabase &Database)
{
    TIBSQL sql;
    sql.SetDatabase(&Database);
    sql.SetTransaction(transazione(Database));
    // Catalogue names can be padded with blanks, hence TRIM; a null system flag counts as 0, and
    // only views carry RDB$VIEW_BLR.
    sql.SQL() << QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS")
              << QStringLiteral("WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL")
              << QStringLiteral("ORDER BY RDB$RELATION_NAME");
    sql.ExecQuery();
    QStringList tabelle;
    for (; !sql.Eof(); sql.Next())
        tabelle << sql.Fields(0).AsString();
    return tabelle;
}

QStringList CampiTabella(TIBDatabase &Database, const QString &Tabella)
{
    TIBTransaction *t = transazione(Database);
    // The columns are read under the resolved name, while the error quotes the name as it was
    // asked for.
    const QString nome = ibcatalog::resolveRelation(&Database, t, Tabella);
    if (nome.isEmpty())
        throw EDatabaseError(QStringLiteral("Attenzione: la tabella %1 non esiste nell'archivio.").arg(Tabella));
    QStringList campi;
    for (const ibcatalog::RelationColumn &colonna : ibcatalog::relationColumns(&Database, t, nome))
        campi << colonna.name;
    return campi;
}

} // namespace korvaf::elencotabelle
