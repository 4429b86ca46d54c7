/*
 * Reads one user's grid settings for one project in a short local transaction and lays them over
 * the defaults of ImpostazioniGriglia. LeggiImpostazioniGriglia passes each colour's default to
 * colour as the fallback, while switchOn decides from the column alone. Without a row the
 * structure is returned untouched.
 */
#include "context/gridtables/ImpostazioniGriglia.h"

#include "platform/firebird/SqlIdentifier.h"
#include "platform/firebird/TIBSQL.h"

namespace korvaf {

namespace {

// A colour column: its value, or the default when it is 0 or NULL.
quint32 colour(TIBSQL &query, const QString &column, quint32 fallback)
{
    const TIBSQLField &field = query.FieldByName(column);
    // The column is a signed Integer, so system colours come back negative: -2147483647 converts
    // to 0x80000001.
    const quint32 value = field.IsNull() ? 0 : quint32(field.AsInteger());
    return value == 0 ? fallback : value;
}

bool switchOn(TIBSQL &query, const QString &column)
{
    const TIBSQLField &field = query.FieldByName(column);
    // NULL counts as off, so once a row exists a NULL ABILITATIMERRIC turns off a switch whose
    // default is on.
    return !field.IsNull() && field.AsInteger() == 1;
}

} // namespace

ImpostazioniGriglia LeggiImpostazioniGriglia(TIBDatabase &Database,
                                             const QString &TabellaAspettoGriglie, int Utente,
                                             int CodiceProgetto)
{
    const QString table =
        TabellaAspettoGriglie.isEmpty() ? QStringLiteral("SETGRID") : TabellaAspettoGriglie;
    TIBTransaction transaction;
    transaction.SetDefaultDatabase(&Database);
    transaction.StartTransaction();
    TIBSQL query;
    query.SetDatabase(&Database);
    query.SetTransaction(&transaction);
    // A table name cannot be a statement parameter, so it is quoted into the text; quoting also
    // makes its case significant.
    query.SQL() << QStringLiteral("SELECT * FROM ") + quoteIdentifier(table)
                << QStringLiteral("WHERE (CodiceUtente=:Utente)")
                << QStringLiteral("AND (CodiceProgetto=:CodiceProgetto)");
    query.ParamByName(QStringLiteral("Utente")).SetAsInteger(Utente);
    query.ParamByName(QStringLiteral("CodiceProgetto")).SetAsInteger(CodiceProgetto);
    query.ExecQuery();

    ImpostazioniGriglia settings;
    if (!query.Eof()) {
        settings.ColoreRecordSelez =
            colour(query, QStringLiteral("COLORERECORDSELEZ"), settings.ColoreRecordSelez);
        settings.ColoreCampiIndic =
            colour(query, QStringLiteral("COLORECAMPIINDIC"), settings.ColoreCampiIndic);
        settings.ColoreCampoOrd =
            colour(query, QStringLiteral("COLORECAMPOORD"), settings.ColoreCampoOrd);
        settings.AbilitaTimerRic = switchOn(query, QStringLiteral("ABILITATIMERRIC"));
        settings.AbilitaRicF5Sempre = switchOn(query, QStringLiteral("ABILITARICF5SEMPRE"));
    }
    query.Close();
    transaction.Commit();
    return settings;
}

} // namespace korvaf
