#include "query/WorkTable.h"

#include "context/utilities/WorkTables.h"
#include "memdata/MemoryData.h"
#include "platform/dataset/Field.h"
#include "platform/localtables/ELocalTableError.h"
#include "platform/localtables/TTable.h"
#include "query/DecimaleScalato.h"

#include <QDir>

#include <cmath>

namespace korvaf {

namespace {

constexpr int kMaxAlpha = 255;
constexpr double kExactInteger = 9007199254740992.0; // 2^53

[[noreturn]] void refuse(const QString &field, const QString &why)
{
    throw ELocalTableError(ELocalTableError::Kind::Invalid,
                           QStringLiteral("Il campo \"%1\" non può essere scritto nella tabella di lavoro: %2")
                               .arg(field, why));
}

TLocalFieldType localType(const TField &field)
{
    switch (field.DataType()) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
        if (field.Size() > kMaxAlpha)
            refuse(field.FieldName(), QStringLiteral("testo di %1 caratteri (al massimo %2)")
                                          .arg(field.Size())
                                          .arg(kMaxAlpha));
        return TLocalFieldType::String;
    case ftSmallint:
        return TLocalFieldType::Smallint;
    case ftInteger:
    case ftWord:
    case ftAutoInc:
        return TLocalFieldType::Integer;
    case ftFloat:
    case ftLargeint:
    case ftBCD:
    case ftFMTBcd:
        return TLocalFieldType::Float;
    case ftCurrency:
        return TLocalFieldType::Currency;
    case ftBoolean:
        return TLocalFieldType::Boolean;
    case ftDate:
        return TLocalFieldType::Date;
    case ftTime:
        return TLocalFieldType::Time;
    case ftDateTime:
    case ftTimeStamp:
        return TLocalFieldType::DateTime;
    default:
        refuse(field.FieldName(), QStringLiteral("tipo %1 non gestito").arg(QString::fromLatin1(fieldTypeName(field.DataType()))));
    }
}

// The value as the table keeps it; an exact number a double would change
// stops the step.
QVariant localValue(const TField &field, TLocalFieldType type)
{
    if (field.IsNull())
        return {};
    switch (field.DataType()) {
    case ftLargeint: {
        const qint64 v = field.AsLargeInt();
        if (double(std::llabs(v)) > kExactInteger)
            refuse(field.FieldName(), QStringLiteral("il valore %1 è troppo grande").arg(v));
        return double(v);
    }
    case ftBCD:
    case ftFMTBcd: {
        // Up to fifteen digits a double keeps any decimal: the one rounded
        // division gives the double nearest to the value.
        static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9,
                                             1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
        DecimaleScalato decimal;
        constexpr __int128 kFifteenDigits = 1000000000000000;
        if (LeggiDecimaleScalato(field, &decimal) && decimal.Unita > -kFifteenDigits
            && decimal.Unita < kFifteenDigits && decimal.Cifre <= 18)
            return double(decimal.Unita) / kPowers[decimal.Cifre];
        QString text = field.AsString();
        text.replace(QLatin1Char(','), QLatin1Char('.'));
        const double v = text.toDouble();
        // The decimal text must come back from the double unchanged.
        const qsizetype point = text.indexOf(QLatin1Char('.'));
        const int decimals = point < 0 ? 0 : int(text.size() - point - 1);
        if (QString::number(v, 'f', decimals) != text)
            refuse(field.FieldName(), QStringLiteral("il valore %1 ha troppe cifre").arg(text));
        return v;
    }
    default:
        break;
    }
    Q_UNUSED(type);
    return field.AsVariant();
}

} // namespace

QString CartellaLavoro(const QString &CartellaBase, const QString &Sottocartella)
{
    return QDir::cleanPath(QDir(CartellaBase).filePath(Sottocartella));
}

QString ScriviTabellaLavoro(TMemoryData &Dati, const QString &Cartella, const QString &Nome)
{
    const QList<TField *> fields = Dati.FieldList();
    QList<TLocalFieldType> types;
    QList<TLocalFieldDef> defs;
    for (TField *field : fields) {
        const TLocalFieldType type = localType(*field);
        types << type;
        TLocalFieldDef def;
        def.Name = field->FieldName();
        def.DataType = type;
        def.Size = type == TLocalFieldType::String ? qMax(1, field->Size()) : 0;
        def.Required = field->Required();
        defs << def;
    }
    if (!QDir().mkpath(Cartella))
        throw ELocalTableError(ELocalTableError::Kind::IO,
                               QStringLiteral("Impossibile creare la cartella \"%1\"").arg(Cartella));
    TTable table;
    table.SetDatabaseName(Cartella);
    table.SetTableName(Nome);
    table.SetTableType(TTableType::Paradox);
    const QString state = StatoTabella(table);
    table.Close();
    if (state == kTabellaEsisteLibera)
        table.DeleteTable();
    table.SetExclusive(false);
    table.SetFieldDefs(defs);
    table.CreateTable();
    table.Open();
    Dati.DisableControls();
    try {
        TLocalRecord record;
        record.reserve(fields.size());
        for (Dati.First(); !Dati.Eof(); Dati.Next()) {
            record.clear();
            for (qsizetype i = 0; i < fields.size(); ++i)
                record << localValue(*fields[i], types[i]);
            table.AppendRecord(record);
        }
    } catch (...) {
        Dati.EnableControls();
        table.Close();
        throw;
    }
    Dati.EnableControls();
    Dati.First();
    const QString path = table.FilePath();
    table.Close();
    return path;
}

} // namespace korvaf
