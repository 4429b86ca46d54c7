/*
 * Holds the answer of a query in one of two sources, a live Firebird query or an in-memory table,
 * and lets callers read and sort it without knowing which. m_inMemory picks the source, and
 * UsaQuery and UsaTabella switch it. Sorting reopens the query with new ORDER BY lines, while the
 * table is sorted in place or, when a key is an exact decimal, replaced by a sorted copy; field
 * pointers taken before such a sort are then no longer valid.
 */
#include "query/RispostaQuery.h"

#include "platform/dataset/Collation.h"
#include "platform/dataset/Field.h"
#include "query/ColumnCodes.h"
#include "query/DecimalText.h"

#include <algorithm>

namespace korvaf {

namespace {

bool isDecimal(const TField *field)
{
    return field->DataType() == ftBCD || field->DataType() == ftFMTBcd;
}

int compareKey(const TField *field, const QVariant &a, const QVariant &b)
{
    // With a null and b set this gives 0 - 1 = -1, so the null comes first; two nulls give 0 and
    // the next key decides.
    if (a.isNull() || b.isNull())
        return int(!a.isNull()) - int(!b.isNull()); // null first
    if (isDecimal(field))
        return ConfrontaDecimali(a.toString(), b.toString());
    if (a.typeId() == QMetaType::QString)
        return QString::compare(a.toString(), b.toString());
    // Values that QVariant cannot order against each other count as equal, which leaves the
    // decision to the next key.
    return QVariant::compare(a, b) == QPartialOrdering::Less ? -1 : (QVariant::compare(a, b) == QPartialOrdering::Greater ? 1 : 0);
}

// The rows of table in the order of the key fields, copied into a new
// table of the same fields (exact decimals, which the in-memory sort
// leaves out, compare by value).
std::unique_ptr<TMemoryData> sortedCopy(TMemoryData &table, const QList<TField *> &keys, bool descending)
{
    struct Row
    {
        QList<QVariant> keys;
        QList<QVariant> values;
    };
    const QList<TField *> fields = table.FieldList();
    std::vector<Row> rows;
    rows.reserve(size_t(table.RecordCount()));
    table.DisableControls();
    for (table.First(); !table.Eof(); table.Next()) {
        Row row;
        // Decimals are carried as text, the form compareKey hands to ConfrontaDecimali. Nulls
        // become an invalid QVariant, which compareKey sees as null.
        for (TField *key : keys)
            row.keys << (key->IsNull() ? QVariant() : isDecimal(key) ? QVariant(key->AsString()) : key->AsVariant());
        for (TField *field : fields)
            row.values << (field->IsNull() ? QVariant() : isDecimal(field) ? QVariant(field->AsString()) : field->AsVariant());
        rows.push_back(std::move(row));
    }
    table.EnableControls();
    // The stable sort keeps rows with equal keys in their former order. Descending turns the test
    // round, so nulls then come last.
    std::stable_sort(rows.begin(), rows.end(), [&](const Row &a, const Row &b) {
        for (qsizetype k = 0; k < keys.size(); ++k) {
            const int c = compareKey(keys[k], a.keys[k], b.keys[k]);
            if (c != 0)
                return descending ? c > 0 : c < 0;
        }
        return false;
    });
    auto sorted = std::make_unique<TMemoryData>();
    // The definitions are copied in their order, because value i of a row is written to field i of
    // the new table.
    for (TFieldDef *def : table.FieldDefList())
        sorted->FieldDefs().Add(def->Name(), def->DataType(), def->Size(), false)->SetPrecision(def->Precision());
    sorted->Open();
    const QList<TField *> out = sorted->FieldList();
    sorted->DisableControls();
    for (const Row &row : rows) {
        sorted->Append();
        for (qsizetype i = 0; i < out.size(); ++i)
            if (!row.values[i].isNull())
                out[i]->SetAsVariant(row.values[i]);
        sorted->Post();
    }
    sorted->EnableControls();
    sorted->First();
    return sorted;
}

} // namespace

RispostaQuery::RispostaQuery() : m_table(std::make_unique<TMemoryData>())
{
    m_query.SetParamCheck(false);
    // The first screen shows as soon as its rows are read: a condition
    // that few rows meet would otherwise have the server read many more
    // before the answer opens.
    m_query.SetBufferChunks(kRigheLettePerVolta);
}

TDataSet &RispostaQuery::DataSet()
{
    if (m_inMemory)
        return *m_table;
    return m_query;
}

bool RispostaQuery::Attiva()
{
    return DataSet().Active();
}

void RispostaQuery::UsaQuery()
{
    m_table = std::make_unique<TMemoryData>();
    m_inMemory = false;
    m_workFile.clear();
}

void RispostaQuery::UsaTabella(std::unique_ptr<TMemoryData> Tabella, const QString &FileTabellaLavoro)
{
    m_query.Close();
    m_table = std::move(Tabella);
    m_inMemory = true;
    m_workFile = FileTabellaLavoro;
    if (m_table->Active())
        m_table->First();
}

void RispostaQuery::Chiudi()
{
    m_query.Close();
    m_table->Close();
}

void RispostaQuery::OrdinaPerColonne(const QList<int> &Colonne, bool Discendente, bool OrdineAggiunto)
{
    if (Colonne.isEmpty())
        return;
    if (m_inMemory) {
        const QList<TFieldDef *> defs = m_table->FieldDefList();
        QStringList names;
        QList<TField *> keys;
        bool decimals = false;
        for (int column : Colonne) {
            // Column numbers outside the definitions are skipped: with three of them, 0 and 4 are
            // ignored and 3 reads defs[2].
            if (column < 1 || column > defs.size())
                continue;
            names << defs[column - 1]->Name();
            keys << m_table->FieldByName(names.last());
            decimals = decimals || isDecimal(keys.last());
        }
        if (keys.isEmpty())
            return;
        // One decimal key is enough to send the whole sort through the copy. The assignment
        // destroys the old table, so the pointers in keys must not be used after it.
        if (decimals)
            m_table = sortedCopy(*m_table, keys, Discendente);
        else
            m_table->SortOnFields(names.join(QLatin1Char(';')), false, Discendente);
        m_table->First();
        return;
    }
    // The query is closed while its text changes. Lines from an earlier sort come off before the
    // new ones go on, since a statement cannot have two ORDER BY clauses.
    m_query.Close();
    QStringList lines = m_query.SQL();
    if (OrdineAggiunto)
        TogliOrderBy(lines);
    lines << LineeOrderBy(Colonne, Discendente);
    m_query.SetSQL(lines);
    m_query.Open();
}

} // namespace korvaf
