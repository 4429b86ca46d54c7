/*
 * Copies an answer row by row into a new Paradox or dBase table on disk. Each field is first
 * mapped to a local type, and the list of types built there later decides how each value is read,
 * so both lists keep the order of the reader's fields. The checks on fields and table name come
 * before the folder or the table is made. After that, a failure while creating or filling closes
 * the table, deletes it if this call created it, and passes the original exception on.
 */
#include "query/export/CopiaTabellaLocale.h"

#include "platform/dataset/Field.h"
#include "platform/localtables/ELocalTableError.h"
#include "platform/localtables/TTable.h"
#include "query/export/LettoreRisposta.h"

#include <QDir>

namespace korvaf {

namespace {

// Characters of a memo kept in the Paradox row; the rest goes to the memo file.
constexpr int kMemoNellaRiga = 20;

// Because it never returns, tipoLocale can call it in a switch case without a break or a return
// after it.
[[noreturn]] void rifiuta(const QString &campo, const QString &motivo)
{
    throw ELocalTableError(ELocalTableError::Kind::Invalid,
                           QStringLiteral("Il campo \"%1\" non può essere copiato nella tabella: %2").arg(campo, motivo));
}

TLocalFieldType tipoLocale(const TField &campo, bool dbase)
{
    switch (campo.DataType()) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
        // The limit is 254 characters for dBase and 255 for Paradox: a field of exactly 255 is
        // accepted for Paradox and refused for dBase.
        if (campo.Size() > 254 + (dbase ? 0 : 1))
            rifiuta(campo.FieldName(), QStringLiteral("testo di %1 caratteri (al massimo %2)")
                                           .arg(campo.Size())
                                           .arg(dbase ? 254 : 255));
        return TLocalFieldType::String;
    case ftSmallint: return TLocalFieldType::Smallint;
    case ftInteger:
    case ftWord:
    case ftAutoInc: return TLocalFieldType::Integer;
    // 64-bit integers and decimals share the floating-point type, so an integer beyond 2^53 may
    // lose its last digits in the copy.
    case ftFloat:
    case ftLargeint:
    case ftBCD:
    case ftFMTBcd: return TLocalFieldType::Float;
    case ftCurrency: return TLocalFieldType::Currency;
    case ftBoolean: return TLocalFieldType::Boolean;
    case ftDate:
    case ftDateTime:
    case ftTimeStamp: return TLocalFieldType::Date;
    case ftTime:
        if (dbase)
            rifiuta(campo.FieldName(), QStringLiteral("una tabella dBase non ha campi ora"));
        return TLocalFieldType::Time;
    case ftMemo:
    case ftFmtMemo:
        if (dbase)
            rifiuta(campo.FieldName(), QStringLiteral("i campi memo non sono copiati in una tabella dBase"));
        return TLocalFieldType::Memo;
    case ftBlob:
        rifiuta(campo.FieldName(), QStringLiteral("i campi blob non sono copiati"));
    default:
        rifiuta(campo.FieldName(), QStringLiteral("tipo %1 non gestito")
                                       .arg(QString::fromLatin1(fieldTypeName(campo.DataType()))));
    }
}

QVariant valoreLocale(const TField &campo, TLocalFieldType tipo)
{
    // An invalid QVariant stands for null, so a null number is not turned into 0 nor a null text
    // into an empty one at this point.
    if (campo.IsNull())
        return {};
    // The choice follows the type of the target column, not that of the source: a BCD field mapped
    // to Float is read with AsFloat, and a timestamp mapped to Date loses its time of day.
    // Smallint, Integer and Boolean go through as variants.
    switch (tipo) {
    case TLocalFieldType::Float:
    case TLocalFieldType::Currency:
        return campo.AsFloat();
    case TLocalFieldType::Date:
        return campo.AsDateTime().date();
    case TLocalFieldType::Time:
        return campo.AsDateTime().time();
    case TLocalFieldType::String:
    case TLocalFieldType::Memo:
        return campo.AsString();
    default:
        return campo.AsVariant();
    }
}

} // namespace

qint64 CreaCopiaTabellaExport(LettoreRisposta &Lettore, const QString &Tipo, const QString &NomeTabella,
                              const QString &Percorso)
{
    // Any Tipo other than exactly "DBF" gives a Paradox table.
    const bool dbase = Tipo == QLatin1String("DBF");
    const QList<TField *> &campi = Lettore.Campi();
    QList<TLocalFieldType> tipi;
    QList<TLocalFieldDef> definizioni;
    for (TField *campo : campi) {
        const TLocalFieldType tipo = tipoLocale(*campo, dbase);
        if (dbase && campo->FieldName().size() > 10)
            rifiuta(campo->FieldName(), QStringLiteral("un nome di campo dBase ha al massimo 10 caratteri"));
        if (!dbase && campo->FieldName().size() > 25)
            rifiuta(campo->FieldName(), QStringLiteral("un nome di campo Paradox ha al massimo 25 caratteri"));
        tipi << tipo;
        TLocalFieldDef definizione;
        definizione.Name = campo->FieldName();
        definizione.DataType = tipo;
        // A text field that declares size 0 still gets a column of one character. Types other than
        // text and memo are given size 0.
        definizione.Size = tipo == TLocalFieldType::String ? qMax(1, campo->Size())
                           : tipo == TLocalFieldType::Memo ? kMemoNellaRiga
                                                           : 0;
        definizioni << definizione;
    }
    // A slash is refused because the name is meant to be a table inside Percorso, not a path
    // leading elsewhere.
    if (NomeTabella.trimmed().isEmpty() || NomeTabella.contains(QLatin1Char('/')))
        throw ELocalTableError(ELocalTableError::Kind::Invalid,
                               QStringLiteral("Nome tabella \"%1\" non valido").arg(NomeTabella));
    if (!QDir().mkpath(Percorso))
        throw ELocalTableError(ELocalTableError::Kind::IO,
                               QStringLiteral("Impossibile creare la cartella \"%1\"").arg(Percorso));

    TTable tabella;
    tabella.SetDatabaseName(Percorso);
    tabella.SetTableName(NomeTabella);
    tabella.SetTableType(dbase ? TTableType::DBase : TTableType::Paradox);
    tabella.SetFieldDefs(definizioni);
    qint64 righe = 0;
    bool creata = false;
    try {
        tabella.CreateTable();
        // Set only once CreateTable has returned. If creation itself throws, the handler deletes
        // nothing, so a table this call did not make is left alone.
        creata = true;
        tabella.Open();
        Lettore.Apri();
        TLocalRecord riga;
        riga.reserve(campi.size());
        while (!Lettore.Fine()) {
            riga.clear();
            for (int i = 0; i < campi.size(); ++i)
                riga << valoreLocale(Lettore.Valore(i), tipi[i]);
            tabella.AppendRecord(riga);
            ++righe;
            Lettore.Avanti();
        }
        tabella.Close();
    } catch (...) {
        // No table half filled stays behind.
        tabella.Close();
        if (creata) {
            // An error while deleting is swallowed so that the rethrow below still reports the
            // failure that stopped the copy.
            try {
                tabella.DeleteTable();
            } catch (...) {
            }
        }
        throw;
    }
    return righe;
}

} // namespace korvaf
