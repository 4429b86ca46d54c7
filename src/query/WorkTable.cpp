#include "query/WorkTable.h"

#include "context/utilities/WorkTables.h"
#include "memdata/MemoryData.h"
#include "platform/dataset/Field.h"
#include "memdata/MemoryRecord.h"
#include "platform/dataset/FieldBuffers.h"
#include "platform/localtables/ELocalTableError.h"
#include "platform/localtables/LocalRowAppender.h"
#include "platform/localtables/TTable.h"
#include "platform/text/Win1252.h"

#include <QDir>

#include <cmath>
#include <cstring>
#include <vector>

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

// Writes one column of a stored row into the row being appended: the
// value read from its slot in the row's data (the dataset's native buffer
// format), with no variant between. An empty value leaves the field empty.
// An exact number a double would change stops the step.
class ScrittoreColonna
{
public:
    ScrittoreColonna(const TField &field, int column) : m_field(&field), m_column(column) {}

    // data: the stored row, or null for the field's current value.
    void scrivi(const char *data, LocalRowAppender &row) const
    {
        // Every native value fits this buffer: texts of at most 255
        // characters (wide ones twice as long), decimals in 34 bytes.
        alignas(8) char value[2 * (kMaxAlpha + 1) + 8];
        if (!(data ? m_field->ReadNotedValue(data, value) : m_field->GetData(value)))
            return;
        switch (m_field->DataType()) {
        case ftString:
        case ftFixedChar:
            row.setText(m_column, QByteArrayView(value, qsizetype(::strnlen(value, size_t(m_field->Size())))));
            break;
        case ftWideString: {
            const auto *text = reinterpret_cast<const char16_t *>(value);
            qsizetype n = 0;
            while (n < m_field->Size() && text[n] != 0)
                ++n;
            row.setText(m_column, toWin1252(QStringView(text, n)));
            break;
        }
        case ftSmallint:
            row.setInteger(m_column, leggi<qint16>(value));
            break;
        case ftWord:
            row.setInteger(m_column, leggi<quint16>(value));
            break;
        case ftInteger:
        case ftAutoInc:
            row.setInteger(m_column, leggi<qint32>(value));
            break;
        case ftBoolean:
            row.setBoolean(m_column, leggi<qint16>(value) != 0);
            break;
        case ftFloat:
        case ftCurrency:
            row.setFloat(m_column, leggi<double>(value));
            break;
        case ftLargeint: {
            const qint64 v = leggi<qint64>(value);
            if (double(std::llabs(v)) > kExactInteger)
                refuse(m_field->FieldName(), QStringLiteral("il valore %1 è troppo grande").arg(v));
            row.setFloat(m_column, double(v));
            break;
        }
        case ftBCD:
        case ftFMTBcd:
            row.setFloat(m_column, decimale(value));
            break;
        case ftDate:
            row.setDate(m_column, fieldbuf::nativeToDate(leggi<qint32>(value)));
            break;
        case ftTime:
            row.setTime(m_column, leggi<qint32>(value));
            break;
        case ftDateTime:
        case ftTimeStamp: {
            const QDateTime dt = fieldbuf::nativeToDateTime(leggi<double>(value));
            row.setDateTime(m_column, dt.date(), dt.time().isValid() ? dt.time().msecsSinceStartOfDay() : -1);
            break;
        }
        default:
            refuse(m_field->FieldName(), QStringLiteral("tipo %1 non gestito")
                                             .arg(QString::fromLatin1(fieldTypeName(m_field->DataType()))));
        }
    }

private:
    template <typename T>
    static T leggi(const char *value)
    {
        T v;
        std::memcpy(&v, value, sizeof v);
        return v;
    }

    // An exact decimal ("[-]digits[.digits]"): up to fifteen digits a
    // double keeps any of them, and the one rounded division gives the
    // double nearest to the value; a longer one must come back from the
    // double unchanged, written as a number is (no trailing zeros).
    double decimale(const char *text) const
    {
        static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9,
                                             1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
        constexpr __int128 kFifteenDigits = 1000000000000000;
        const char *p = text;
        const bool negative = *p == '-';
        if (*p == '-' || *p == '+')
            ++p;
        __int128 units = 0;
        int digits = 0, decimals = 0;
        bool point = false, plain = true;
        for (; *p && plain; ++p) {
            if (*p == '.' && !point) {
                point = true;
            } else if (*p >= '0' && *p <= '9' && digits < 36) {
                units = units * 10 + (*p - '0');
                ++digits;
                decimals += point ? 1 : 0;
            } else {
                plain = false;
            }
        }
        if (plain && digits > 0 && units < kFifteenDigits && decimals <= 18)
            return double(negative ? -units : units) / kPowers[decimals];
        QString number = QString::fromLatin1(text);
        if (number.contains(QLatin1Char('.'))) {
            while (number.endsWith(QLatin1Char('0')))
                number.chop(1);
            if (number.endsWith(QLatin1Char('.')))
                number.chop(1);
        }
        const double v = number.toDouble();
        const qsizetype at = number.indexOf(QLatin1Char('.'));
        const int places = at < 0 ? 0 : int(number.size() - at - 1);
        if (QString::number(v, 'f', places) != number)
            refuse(m_field->FieldName(), QStringLiteral("il valore %1 ha troppe cifre").arg(number));
        return v;
    }

    const TField *m_field;
    int m_column;
};

} // namespace

QString CartellaLavoro(const QString &CartellaBase, const QString &Sottocartella)
{
    return QDir::cleanPath(QDir(CartellaBase).filePath(Sottocartella));
}

QString ScriviTabellaLavoro(TMemoryData &Dati, const QString &Cartella, const QString &Nome)
{
    const QList<TField *> fields = Dati.FieldList();
    QList<TLocalFieldDef> defs;
    // The rows are read straight from the stored records when every field
    // is a stored one; otherwise through the cursor.
    bool direct = true;
    for (TField *field : fields) {
        const TLocalFieldType type = localType(*field);
        direct = direct && field->FieldKind() == fkData && field->BufferOffset() >= 0;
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
    // A free table of the name is deleted; a held one gives way to the next
    // free numbered name.
    EliminaTabellaSeLibera(table);
    table.SetExclusive(false);
    table.SetFieldDefs(defs);
    // Made again at every run: a crash loses nothing the next run needs.
    table.SetDurable(false);
    table.CreateTable();
    table.Open();
    Dati.CheckBrowseMode();
    std::vector<ScrittoreColonna> writers;
    writers.reserve(size_t(fields.size()));
    for (qsizetype i = 0; i < fields.size(); ++i)
        writers.emplace_back(*fields[i], int(i));
    try {
        const std::unique_ptr<LocalRowAppender> rows = table.BeginAppend();
        auto append = [&](const char *data) {
            rows->beginRow();
            for (const ScrittoreColonna &writer : writers)
                writer.scrivi(data, *rows);
            rows->endRow();
        };
        if (direct) {
            const int count = Dati.RowPositionCount();
            for (int position = 0; position < count; ++position)
                if (Dati.RowPositionAccepted(position))
                    append(Dati.Records(position)->Data());
        } else {
            Dati.DisableControls();
            struct Enable
            {
                TMemoryData &data;
                ~Enable() { data.EnableControls(); }
            } enable{Dati};
            for (Dati.First(); !Dati.Eof(); Dati.Next())
                append(nullptr);
        }
        rows->finish();
    } catch (...) {
        table.Close();
        throw;
    }
    Dati.First();
    const QString path = table.FilePath();
    table.Close();
    return path;
}

} // namespace korvaf
