#pragma once

// Walks over a small in-memory table whose columns are of the kinds a walk
// reads in place (whole numbers, 8-bit and wide texts, floats, dates), with
// nulls and empty texts among the values, and what each step must show.

#include "MemoryDataFixtures.h"
#include "support/QtPrinters.h"

#include <QDate>

#include <memory>
#include <vector>

namespace korvaf::testing {

struct WalkRow
{
    QVariant code;   // integer or null
    QString name;    // null or empty: reads as null
    QString wide;
    QVariant amount; // double or null
    QDate date;      // invalid: null
};

inline const std::vector<WalkRow> &walkRows()
{
    static const std::vector<WalkRow> rows = {
        {7, QStringLiteral("Rossi"), QStringLiteral("Ωmega"), 12.5, QDate(2024, 1, 31)},
        {QVariant(), QStringLiteral(""), QStringLiteral(""), QVariant(), QDate()},
        {-3, QStringLiteral("Perché"), QString(), -0.25, QDate(1999, 12, 31)},
        {2147483647, QStringLiteral("A"), QStringLiteral("B"), 1e9, QDate(2000, 2, 29)},
        {0, QString(), QStringLiteral("Zeta"), 0.0, QDate(2024, 7, 1)},
        {-2147483647 - 1, QStringLiteral("Ultimo record"), QStringLiteral("ü"), -1e-3,
         QDate(1900, 1, 1)},
    };
    return rows;
}

// The fields of the walk table, made persistent so that a case can add
// calculated or blob fields beside them.
struct WalkFields
{
    TField *code = nullptr;
    TField *name = nullptr;
    TField *wide = nullptr;
    TField *amount = nullptr;
    TField *date = nullptr;
};

inline WalkFields addWalkFields(TMemoryData &md)
{
    WalkFields f;
    const auto named = [](TField *field, const char *name) {
        field->SetFieldName(QString::fromLatin1(name));
        return field;
    };
    f.code = named(new TIntegerField(&md), "CODICE");
    f.name = named(new TStringField(&md, 20), "NOME");
    f.wide = named(new TWideStringField(&md, 10), "WS");
    f.amount = named(new TFloatField(&md), "IMPORTO");
    f.date = named(new TDateField(&md), "DATA");
    return f;
}

inline void appendWalkRows(TMemoryData &md, const WalkFields &f)
{
    for (const WalkRow &row : walkRows()) {
        md.Append();
        if (!row.code.isNull())
            f.code->SetAsInteger(row.code.toInt());
        if (!row.name.isNull())
            f.name->SetAsString(row.name);
        if (!row.wide.isNull())
            f.wide->SetAsString(row.wide);
        if (!row.amount.isNull())
            f.amount->SetAsFloat(row.amount.toDouble());
        if (row.date.isValid())
            f.date->SetValue(row.date);
        md.Post();
    }
}

inline QString nullOr(bool isNull, const QString &text)
{
    return isNull ? QStringLiteral("<null>") : text;
}

// The values of a row as the fields must show them.
inline QString expectedValues(const WalkRow &row)
{
    return QStringList{
        nullOr(row.code.isNull(), QString::number(row.code.toInt())),
        nullOr(row.name.isEmpty(), row.name),
        nullOr(row.wide.isEmpty(), row.wide),
        nullOr(row.amount.isNull(), QString::number(row.amount.toDouble(), 'g', 12)),
        nullOr(!row.date.isValid(), row.date.toString(Qt::ISODate)),
    }.join(QLatin1Char('|'));
}

// The values the fields show, each read through its null flag and its
// typed getter.
inline QString shownValues(const WalkFields &f)
{
    return QStringList{
        nullOr(f.code->IsNull(), QString::number(f.code->AsInteger())),
        nullOr(f.name->IsNull(), f.name->AsString()),
        nullOr(f.wide->IsNull(), f.wide->AsString()),
        nullOr(f.amount->IsNull(), QString::number(f.amount->AsFloat(), 'g', 12)),
        nullOr(f.date->IsNull(), f.date->AsDateTime().date().toString(Qt::ISODate)),
    }.join(QLatin1Char('|'));
}

inline QString stepText(int recNo, bool bof, bool eof, const QString &values)
{
    return QStringLiteral("recno %1%2%3 %4")
        .arg(recNo)
        .arg(bof ? QStringLiteral(" bof") : QString())
        .arg(eof ? QStringLiteral(" eof") : QString())
        .arg(values);
}

inline QString shownStep(TMemoryData &md, const WalkFields &f)
{
    return stepText(md.RecNo(), md.Bof(), md.Eof(), shownValues(f));
}

// First, Next to the end and once more; Last, Prior to the start and once
// more; each step as the dataset shows it.
inline QStringList walkBothWays(TMemoryData &md, const WalkFields &f)
{
    QStringList steps;
    md.First();
    steps << shownStep(md, f);
    while (!md.Eof()) {
        md.Next();
        steps << shownStep(md, f);
    }
    md.Next();
    steps << shownStep(md, f);
    md.Last();
    steps << shownStep(md, f);
    while (!md.Bof()) {
        md.Prior();
        steps << shownStep(md, f);
    }
    md.Prior();
    steps << shownStep(md, f);
    return steps;
}

// The same walk as it must be over the rows (more than one).
inline QStringList expectedWalk(const std::vector<WalkRow> &rows)
{
    const int n = int(rows.size());
    QStringList steps;
    for (int i = 0; i < n; ++i)
        steps << stepText(i + 1, i == 0, false, expectedValues(rows[size_t(i)]));
    // Next past the last record, and once more: the last stays current.
    steps << stepText(n, false, true, expectedValues(rows.back()));
    steps << stepText(n, false, true, expectedValues(rows.back()));
    steps << stepText(n, false, true, expectedValues(rows.back()));
    for (int i = n - 2; i >= 0; --i)
        steps << stepText(i + 1, false, false, expectedValues(rows[size_t(i)]));
    steps << stepText(1, true, false, expectedValues(rows.front()));
    steps << stepText(1, true, false, expectedValues(rows.front()));
    return steps;
}

// A link that counts what the dataset tells it.
struct CountingLink : TDataLink
{
    int changed = 0;
    int scrolled = 0;
    void DataSetChanged() override { ++changed; }
    void DataSetScrolled(int) override { ++scrolled; }
};

} // namespace korvaf::testing
