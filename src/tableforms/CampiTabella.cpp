/*
 * Reads a table's columns and the fields that identify its rows from the Firebird catalogue,
 * inside the transaction the caller passes, which is neither started nor ended here. The column
 * query yields type name, computed flag and text length; the two key queries return bare names
 * through a shared helper. The fallback to every field is kept apart from the plain key lookup, so
 * a caller can tell whether a real key exists.
 */
#include "tableforms/CampiTabella.h"

#include "platform/firebird/TIBSQL.h"
#include "platform/firebird/TIBTransaction.h"

namespace korvaf {

namespace {

// The lines in Righe must name their column NOMECAMPO and take the parameter :NOMETABELLA, since
// both are looked up by name here.
QStringList nomiDaQuery(TIBTransaction &Transazione, const QStringList &Righe,
                        const QString &NomeTabella)
{
    TIBSQL sql;
    sql.SetDatabase(Transazione.DefaultDatabase());
    sql.SetTransaction(&Transazione);
    sql.SQL() = Righe;
    sql.ParamByName(QStringLiteral("NOMETABELLA")).SetAsString(NomeTabella);
    QStringList nomi;
    for (sql.ExecQuery(); !sql.Eof(); sql.Next()) {
        // Catalogue names can come back padded with blanks, which would spoil later comparisons
        // and quoting.
        const QString nome = sql.FieldByName(QStringLiteral("NOMECAMPO")).AsString().trimmed();
        if (!nomi.contains(nome))
            nomi << nome;
    }
    sql.Close();
    return nomi;
}

} // namespace

// A VARCHAR of 30 characters gives 30, an INTEGER or a BLOB gives 0. The names compared are those
// RigheQueryTipiCampo produces.
int CampoTabella::LunghezzaTesto() const
{
    const bool testo = Tipo == QLatin1String("CHAR") || Tipo == QLatin1String("VARCHAR")
                       || Tipo == QLatin1String("CSTRING");
    return testo ? Lunghezza : 0;
}

// The type is the storage type, so a NUMERIC column shows as the integer type that holds it, and a
// code not listed gives UNKNOWN. The table name is compared exactly as the catalogue stores it, in
// upper case for a table created without quotes.
QStringList RigheQueryTipiCampo()
{
    return {
        QStringLiteral("SELECT r.RDB$FIELD_NAME AS NOMECAMPO, "),
        QStringLiteral("CASE f.RDB$FIELD_TYPE "),
        QStringLiteral("WHEN 261 THEN 'BLOB' "),
        QStringLiteral("WHEN 14 THEN 'CHAR' "),
        QStringLiteral("WHEN 40 THEN 'CSTRING' "),
        QStringLiteral("WHEN 11 THEN 'D_FLOAT' "),
        QStringLiteral("WHEN 27 THEN 'DOUBLE' "),
        QStringLiteral("WHEN 10 THEN 'FLOAT' "),
        QStringLiteral("WHEN 16 THEN 'INT64' "),
        QStringLiteral("WHEN 8 THEN 'INTEGER' "),
        QStringLiteral("WHEN 9 THEN 'QUAD' "),
        QStringLiteral("WHEN 7 THEN 'SMALLINT' "),
        QStringLiteral("WHEN 12 THEN 'DATE' "),
        QStringLiteral("WHEN 13 THEN 'TIME' "),
        QStringLiteral("WHEN 35 THEN 'TIMESTAMP' "),
        QStringLiteral("WHEN 37 THEN 'VARCHAR' "),
        QStringLiteral("ELSE 'UNKNOWN' "),
        QStringLiteral("END AS TIPOCAMPO, "),
        // A computed column takes no value in an INSERT.
        QStringLiteral("CASE WHEN f.RDB$COMPUTED_BLR IS NULL THEN 0 ELSE 1 END AS CALCOLATO, "),
        // The characters a text column holds, which its editor allows.
        QStringLiteral("COALESCE(f.RDB$CHARACTER_LENGTH, 0) AS LUNGHEZZA "),
        QStringLiteral("FROM RDB$RELATION_FIELDS r  "),
        QStringLiteral("LEFT JOIN RDB$FIELDS f ON r.RDB$FIELD_SOURCE = f.RDB$FIELD_NAME  "),
        QStringLiteral("WHERE r.RDB$RELATION_NAME=:NOMETABELLA  "),
        QStringLiteral("ORDER BY r.RDB$FIELD_POSITION "),
    };
}

QList<CampoTabella> LeggiCampiTabella(TIBTransaction &Transazione, const QString &NomeTabella)
{
    TIBSQL sql;
    sql.SetDatabase(Transazione.DefaultDatabase());
    sql.SetTransaction(&Transazione);
    sql.SQL() = RigheQueryTipiCampo();
    sql.ParamByName(QStringLiteral("NOMETABELLA")).SetAsString(NomeTabella);
    QList<CampoTabella> campi;
    for (sql.ExecQuery(); !sql.Eof(); sql.Next()) {
        // The values follow the declaration order of CampoTabella: Nome, Tipo, Calcolato,
        // Lunghezza.
        campi.append({sql.FieldByName(QStringLiteral("NOMECAMPO")).AsString().trimmed(),
                      sql.FieldByName(QStringLiteral("TIPOCAMPO")).AsString().trimmed(),
                      sql.FieldByName(QStringLiteral("CALCOLATO")).AsInteger() != 0,
                      sql.FieldByName(QStringLiteral("LUNGHEZZA")).AsInteger()});
    }
    sql.Close();
    return campi;
}

// A table has at most one primary key, so the inner select gives one index name or null; null
// matches no segment and the list stays empty.
QStringList LeggiChiavePrimaria(TIBTransaction &Transazione, const QString &NomeTabella)
{
    return nomiDaQuery(Transazione,
                       {QStringLiteral("select RDB$FIELD_POSITION,RDB$FIELD_NAME NOMECAMPO"),
                        QStringLiteral("from rdb$index_segments "),
                        QStringLiteral("where RDB$INDEX_NAME = ( "),
                        QStringLiteral("select RDB$INDEX_NAME "),
                        QStringLiteral("from RDB$RELATION_CONSTRAINTS "),
                        QStringLiteral("where rdb$relation_name = :NOMETABELLA"),
                        QStringLiteral("and RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "),
                        QStringLiteral(") "),
                        QStringLiteral("order by RDB$FIELD_POSITION ")},
                       NomeTabella);
}

QStringList GetCampiChiavePrimaria(TIBTransaction &Transazione, const QString &NomeTabella)
{
    const QStringList chiave = LeggiChiavePrimaria(Transazione, NomeTabella);
    if (!chiave.isEmpty())
        return chiave;
    // Without a key the list takes in computed and BLOB columns too.
    return nomiDaQuery(Transazione,
                       {QStringLiteral("SELECT RDB$FIELD_NAME NOMECAMPO "),
                        QStringLiteral("FROM RDB$RELATION_FIELDS "),
                        QStringLiteral("WHERE RDB$RELATION_NAME=:NOMETABELLA"),
                        QStringLiteral("ORDER BY RDB$FIELD_POSITION")},
                       NomeTabella);
}

} // namespace korvaf
