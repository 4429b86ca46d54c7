/*
 * Finds which fields identify a row and puts a row's values into one text. CampiChiavePrimaria
 * runs up to two catalogue queries through nomi, which collects the first column of a query whose
 * one parameter is the table name. TestoRigaCorrente then reads the chosen fields from the current
 * record in the order given.
 */
#include "tableforms/RisultatoRicerca.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/firebird/TIBSQLField.h"
#include "platform/firebird/TIBTransaction.h"

namespace korvaf {

namespace {

QStringList nomi(TIBDatabase &Database, TIBTransaction &Transazione, const QStringList &Righe,
                 const QString &Tabella)
{
    // A transaction started here stays open on return; ending it is left to the caller.
    if (!Transazione.InTransaction())
        Transazione.StartTransaction();
    TIBSQL sql;
    sql.SetDatabase(&Database);
    sql.SetTransaction(&Transazione);
    sql.SetSQL(Righe);
    sql.Params(0).SetValue(Tabella);
    sql.ExecQuery();
    QStringList campi;
    // The catalogue stores names in blank-padded columns, so they are trimmed before use as field
    // names.
    for (; !sql.Eof(); sql.Next())
        campi.append(sql.Fields(0).AsString().trimmed());
    sql.Close();
    return campi;
}

} // namespace

QStringList CampiChiavePrimaria(TIBDatabase &Database, TIBTransaction &Transazione,
                                const QString &Tabella)
{
    // By the constraint, not by the index: an unnamed primary key has its
    // index called RDB$PRIMARYn, and foreign keys have indices too.
    const QStringList chiave =
        nomi(Database, Transazione,
             {"SELECT s.RDB$FIELD_NAME AS NOMECAMPO ", "FROM RDB$RELATION_CONSTRAINTS rc ",
              "JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = rc.RDB$INDEX_NAME ",
              "WHERE rc.RDB$RELATION_NAME = ? ", "AND rc.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' ",
              "ORDER BY s.RDB$FIELD_POSITION "},
             Tabella);
    if (!chiave.isEmpty())
        return chiave;
    return nomi(Database, Transazione,
                {"SELECT RDB$FIELD_NAME NOMECAMPO ", "FROM RDB$RELATION_FIELDS ",
                 "WHERE RDB$RELATION_NAME = ? ", "ORDER BY RDB$FIELD_POSITION "},
                Tabella);
}

QString TestoRigaCorrente(const TDataSet &DataSet, const QStringList &Campi)
{
    QStringList valori;
    for (const QString &nome : Campi) {
        const TField *campo = DataSet.FieldByName(nome);
        // NULL keeps its place, so the values still line up with Campi: "A", NULL, "C" gives
        // "A;;C".
        valori.append(campo->IsNull() ? QString() : campo->AsString());
    }
    return valori.join(QLatin1Char(';'));
}

} // namespace korvaf
