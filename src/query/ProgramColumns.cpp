/*
 * Finds the columns the program computes itself among a query's rows, then fills an in-memory
 * table with the answer plus those columns. PseudoColonneDellaParte picks the conditions and
 * LeggiPseudoColonna takes them apart; CalcolaColonneProgramma then defines the table and fills
 * it. It first offers the work to SommeMentreLegge, which copies raw rows, and falls back to a
 * loop over fields when that declines. Both routes accumulate in one Totale per column and must
 * give the same values. Sums follow the order of the source rows; CampoOrdine is not consulted
 * while filling, so the source must arrive already sorted.
 */
#include "query/ProgramColumns.h"

#include "memdata/MemoryData.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldBuffers.h"
#include "platform/dataset/FieldDefs.h"
#include "platform/firebird/datasets/TIBCustomDataSet.h"
#include "context/utilities/TextRoutines.h"
#include "query/DecimaleScalato.h"
#include "query/SqlExpressions.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace korvaf {

QString ParolaFunzione(PseudoColonna::Tipo Funzione)
{
    return Funzione == PseudoColonna::Tipo::SommaProgressiva ? QStringLiteral("SOMMAPROG")
                                                             : QStringLiteral("INTEROCSD");
}

PseudoColonna LeggiPseudoColonna(const QString &Condizione, PseudoColonna::Tipo Funzione)
{
    PseudoColonna column;
    column.Funzione = Funzione;
    // The lookbehind keeps the end of a longer word, such as "ALIAS ", from passing for the
    // keyword.
    static const QRegularExpression as(QStringLiteral("(?<![\\w$])AS "),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = as.match(Condizione);
    if (match.hasMatch()) {
        const qsizetype from = match.capturedEnd();
        // With no closing parenthesis the name runs to the end of the condition.
        const qsizetype to = Condizione.indexOf(QLatin1Char(')'), from);
        column.Nome = TogliSpazi(Condizione.mid(from, to < 0 ? -1 : to - from));
    } else {
        column.Nome = QStringLiteral("XXXXXX");
    }
    // "SOMMAPROG(IMPORTO, DATA) AS TOTALE" gives Campo IMPORTO, CampoOrdine DATA and Nome TOTALE.
    // If the word or its parenthesis is absent, Campo stays empty.
    const qsizetype word = Condizione.indexOf(ParolaFunzione(Funzione), 0, Qt::CaseInsensitive);
    const qsizetype open = word < 0 ? -1 : Condizione.indexOf(QLatin1Char('('), word);
    if (open >= 0) {
        const qsizetype close = Condizione.indexOf(QLatin1Char(')'), open + 1);
        const QString inside = TogliSpazi(Condizione.mid(open + 1, close < 0 ? -1 : close - open - 1));
        const qsizetype comma = inside.indexOf(QLatin1Char(','));
        column.Campo = comma < 0 ? inside : inside.left(comma);
        if (comma >= 0)
            column.CampoOrdine = inside.mid(comma + 1);
    }
    return column;
}

QList<PseudoColonna> PseudoColonneDellaParte(const QList<RigaQuery> &Righe, PseudoColonna::Tipo Funzione)
{
    QList<PseudoColonna> columns;
    for (const RigaQuery &row : Righe) {
        // A row counts when it is shown as a field and its condition is a calculation; others are
        // passed over even if they contain the word.
        if (!EUnCampo(row.Mostra) || !EUnCalcolo(row.Condizione))
            continue;
        if (EspressioneCalc(row.Condizione).contains(ParolaFunzione(Funzione), Qt::CaseInsensitive))
            columns << LeggiPseudoColonna(row.Condizione, Funzione);
    }
    return columns;
}

namespace {

// An exact decimal in ten-thousandths, when it has at most four places
// (trailing zeros aside).
bool diecimillesimi(DecimaleScalato decimal, __int128 *value)
{
    // Dropping zeros loses nothing: 250000 with 5 decimals becomes 25000 with 4. A value such as
    // 0.00005 keeps its fifth decimal and is refused below.
    while (decimal.Cifre > 4 && decimal.Unita % 10 == 0) {
        decimal.Unita /= 10;
        --decimal.Cifre;
    }
    if (decimal.Cifre > 4)
        return false;
    // Scales up to four places, so 7.3 (73 with 1 decimal) becomes 73000 and values of different
    // scales can be added as integers.
    for (; decimal.Cifre < 4; ++decimal.Cifre)
        decimal.Unita *= 10;
    *value = decimal.Unita;
    return true;
}

bool diecimillesimi(const TField &field, __int128 *value)
{
    DecimaleScalato decimal;
    return LeggiDecimaleScalato(field, &decimal) && diecimillesimi(decimal, value);
}

// A running sum: exact while its values are exact decimals (so that 0.1
// and 0.2 make the double nearest to 0.3), else in extended precision.
class Totale
{
public:
    void aggiungi(const TField &field)
    {
        __int128 v = 0;
        // Integer and floating-point fields fail this test as well, since just BCD types are read
        // as scaled decimals, so their first value ends the exact mode.
        if (m_exact && diecimillesimi(field, &v)) {
            m_scaled += v;
            return;
        }
        aggiungiNumero(field.AsFloat());
    }
    // The value of a BCD buffer, as aggiungi reads the field.
    void aggiungiDecimale(const char *text)
    {
        DecimaleScalato decimal;
        __int128 v = 0;
        // Must accept and refuse the same values as aggiungi, or the two filling routes would
        // differ in their last digits.
        if (m_exact && LeggiTestoDecimale(text, &decimal) && diecimillesimi(decimal, &v)) {
            m_scaled += v;
            return;
        }
        aggiungiNumero(QByteArray(text).toDouble());
    }
    void aggiungiNumero(double value)
    {
        // The first inexact value moves the sum so far into m_extended. The switch is one way:
        // m_scaled is not used again afterwards.
        if (m_exact) {
            m_extended = static_cast<long double>(m_scaled) / 10000.0L;
            m_exact = false;
        }
        m_extended += static_cast<long double>(value);
    }
    double valore() const
    {
        if (!m_exact)
            return double(m_extended);
        // Below 2^53 the integer converts to double without rounding, so the division is the one
        // rounding step: 0.1 and 0.2 add up to 3000, and 3000 / 10000.0 is the double nearest to
        // 0.3.
        constexpr __int128 exactInDouble = __int128(1) << 53;
        if (m_scaled > -exactInDouble && m_scaled < exactInDouble)
            return double(m_scaled) / 10000.0; // one correctly rounded division
        // A larger total is divided in long double first and narrowed to double at the end.
        return double(static_cast<long double>(m_scaled) / 10000.0L);
    }

private:
    bool m_exact = true;
    __int128 m_scaled = 0;
    long double m_extended = 0.0L;
};

} // namespace

namespace {

template <typename T>
T leggi(const char *p)
{
    T value;
    // The value may lie at any address in the row, so it is copied out instead of read through a
    // cast pointer.
    std::memcpy(&value, p, sizeof value);
    return value;
}

// Running sums over a one-way query whose fields all lie in its rows, as
// they are fetched: each row goes straight into a record of the table (no
// cursor of either dataset moves row by row) and the sums are computed on
// it. False, with nothing done, for any other answer or column.
bool SommeMentreLegge(TDataSet &Sorgente, TMemoryData &Destinazione, const QList<PseudoColonna> &Colonne,
                      const QList<TField *> &inputs)
{
    // All the checks come before the first row is read, so that on false the caller can still run
    // its own loop from the start.
    auto *query = qobject_cast<TIBCustomDataSet *>(&Sorgente);
    if (!query || !query->UniDirectional() || !query->Active() || query->State() != dsBrowse)
        return false;
    const QList<TField *> from = Sorgente.FieldList();
    const QList<TField *> to = Destinazione.FieldList();
    // Fields are paired by position, which needs one source field per definition and the
    // pseudo-columns right after them in the destination.
    if (from.size() != Sorgente.FieldDefList().size() || to.size() != from.size() + Colonne.size())
        return false;
    struct Copia
    {
        int da, a, byte;
    };
    std::vector<Copia> copies;
    for (qsizetype i = 0; i < from.size(); ++i) {
        // A negative offset means the field has no place in the raw row or record.
        const int da = query->FieldSlotOffset(from[i]);
        const int a = Destinazione.SlotOffset(to[i]);
        const int bytes = fieldbuf::nativeDataSize(from[i]->DataType(), from[i]->Size());
        if (da < 0 || a < 0 || from[i]->DataType() == ftVariant || bytes <= 0
            || to[i]->DataType() != from[i]->DataType() || to[i]->Size() != from[i]->Size()
            || bytes != TMemoryData::FieldDataLength(to[i]->DataType(), to[i]->Size()))
            return false;
        // The extra byte is the flag in front of each value, nonzero when there is one, so NULLs
        // are copied along with the data.
        copies.push_back({da, a, bytes + 1});
    }
    struct Somma
    {
        int da;
        TFieldType tipo;
        int a;
    };
    std::vector<Somma> sums;
    for (qsizetype c = 0; c < Colonne.size(); ++c) {
        const TFieldType type = inputs[c]->DataType();
        const bool number = type == ftBCD || type == ftSmallint || type == ftInteger || type == ftLargeint
                            || type == ftFloat;
        const int da = query->FieldSlotOffset(inputs[c]);
        const int a = Destinazione.SlotOffset(to[from.size() + c]);
        // One integer-part column, or a sum over another type such as ftFMTBcd, sends the whole
        // answer to the slower loop.
        if (Colonne[c].Funzione != PseudoColonna::Tipo::SommaProgressiva || !number || da < 0 || a < 0)
            return false;
        sums.push_back({da, type, a});
    }
    std::vector<Totale> totals(sums.size());
    Sorgente.First();
    query->ReadRows([&](const char *row) {
        char *record = Destinazione.AppendBlankRecord();
        for (const Copia &copy : copies)
            std::memcpy(record + copy.a, row + copy.da, size_t(copy.byte));
        for (size_t c = 0; c < sums.size(); ++c) {
            const Somma &sum = sums[c];
            Totale &total = totals[c];
            const char *value = row + sum.da + 1;
            // A NULL adds nothing and leaves the total as it was.
            if (row[sum.da] != 0) {
                switch (sum.tipo) {
                case ftBCD: total.aggiungiDecimale(value); break;
                case ftSmallint: total.aggiungiNumero(leggi<qint16>(value)); break;
                case ftInteger: total.aggiungiNumero(leggi<qint32>(value)); break;
                // Converted to double, as AsFloat does for the same field in the other route.
                case ftLargeint: total.aggiungiNumero(double(leggi<qint64>(value))); break;
                default: total.aggiungiNumero(leggi<double>(value)); break;
                }
            }
            // The sum is marked as present on every row, NULL inputs included; before the first
            // value it is 0.
            record[sum.a] = 1;
            const double current = total.valore();
            std::memcpy(record + sum.a + 1, &current, sizeof current);
        }
    });
    return true;
}

} // namespace

void CalcolaColonneProgramma(TDataSet &Sorgente, TMemoryData &Destinazione,
                             const QList<PseudoColonna> &Colonne)
{
    // The table is closed before its definitions are replaced, and its fields are made anew by
    // Open.
    Destinazione.Close();
    Destinazione.FieldDefs().Clear();
    const QList<TFieldDef *> sourceDefs = Sorgente.FieldDefList();
    for (TFieldDef *def : sourceDefs) {
        TFieldDef *copy = Destinazione.FieldDefs().Add(def->Name(), def->DataType(), def->Size(), false);
        copy->SetPrecision(def->Precision());
    }
    QList<TField *> inputs;
    for (const PseudoColonna &column : Colonne) {
        // Looked up before the table is opened and before controls are disabled, so raising here
        // leaves nothing to restore.
        TField *input = Sorgente.FindField(column.Campo);
        if (!input)
            databaseError(QStringLiteral("Il campo \"%1\" di %2 non è nella risposta")
                              .arg(column.Campo, ParolaFunzione(column.Funzione)));
        inputs << input;
        Destinazione.FieldDefs().Add(column.Nome, ftFloat);
    }
    Destinazione.Open();
    const QList<TField *> from = Sorgente.FieldList();
    const QList<TField *> to = Destinazione.FieldList();
    // The fill writes through the fields, which would refuse values while read-only.
    for (TField *field : to)
        field->SetReadOnly(false);

    // A column whose two fields keep the value alike (same type and size)
    // is copied buffer to buffer, with no variant between; the others
    // through their values (decimals through their text, exact).
    std::vector<bool> native, bcd;
    // One buffer serves all the fields, so it is sized for the largest.
    int largest = 0;
    for (qsizetype i = 0; i < from.size() && i < to.size(); ++i) {
        const TField &a = *from[i], &b = *to[i];
        native.push_back(a.DataType() == b.DataType() && a.Size() == b.Size() && !a.IsBlob() && !b.IsBlob()
                         && a.DataType() != ftVariant && a.DataSize() > 0);
        bcd.push_back(a.DataType() == ftBCD || a.DataType() == ftFMTBcd);
        largest = std::max(largest, a.DataSize());
    }
    std::vector<char> buffer(size_t(largest) + 2);
    std::vector<Totale> totals(size_t(Colonne.size()));
    // Keeps attached controls from following each row. Both the normal end and the catch block
    // must enable them again, since the calls come in pairs.
    Sorgente.DisableControls();
    Destinazione.DisableControls();
    try {
        // When this returns true the rows are already in place, and the loop below is skipped.
        const bool read = SommeMentreLegge(Sorgente, Destinazione, Colonne, inputs);
        if (!read)
            Sorgente.First();
        for (; !read && !Sorgente.Eof(); Sorgente.Next()) {
            Destinazione.Append();
            for (qsizetype i = 0; i < qsizetype(native.size()); ++i)
                if (native[size_t(i)]) {
                    // GetData returns false for a NULL, and the field then stays empty as Append
                    // left it.
                    if (from[i]->GetData(buffer.data()))
                        to[i]->SetData(buffer.data());
                } else if (from[i]->IsNull()) {
                    continue;
                } else if (bcd[size_t(i)]) {
                    to[i]->SetAsString(from[i]->AsString());
                } else {
                    to[i]->SetAsVariant(from[i]->AsVariant());
                }
            for (qsizetype c = 0; c < Colonne.size(); ++c) {
                TField *out = to[from.size() + c];
                TField *in = inputs[c];
                if (Colonne[c].Funzione == PseudoColonna::Tipo::SommaProgressiva) {
                    if (!in->IsNull())
                        totals[size_t(c)].aggiungi(*in);
                    // Written even when the input is NULL, so the row repeats the total: 2, NULL,
                    // 3 gives 2, 2, 5.
                    out->SetAsFloat(totals[size_t(c)].valore());
                } else if (!in->IsNull()) {
                    // -2.7 gives -2, where rounding down would give -3.
                    out->SetAsFloat(std::trunc(in->AsFloat()));
                }
            }
            Destinazione.Post();
        }
    } catch (...) {
        // Drops the half-filled record, so the table is not left in insert state when the error
        // goes on to the caller.
        if (Destinazione.State() == dsInsert)
            Destinazione.Cancel();
        Sorgente.EnableControls();
        Destinazione.EnableControls();
        throw;
    }
    Sorgente.EnableControls();
    Destinazione.EnableControls();
    Destinazione.First();
}

} // namespace korvaf
