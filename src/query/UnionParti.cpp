#include "query/UnionParti.h"

#include "memdata/MemoryData.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldDefs.h"

#include <QSet>

namespace korvaf {

namespace {

bool isDecimal(TFieldType type)
{
    return type == ftBCD || type == ftFMTBcd;
}

bool isText(TFieldType type)
{
    return type == ftString || type == ftFixedChar || type == ftWideString || type == ftMemo
           || type == ftFmtMemo;
}

// The text with its accents taken off (e with an accent is e).
QString senzaAccenti(const QString &text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing)
            out += c;
    return out;
}

// The value of a field as the key of a row: equal for the values UNION
// takes for one.
QString keyOf(const TField *field, ConfrontoTesti confronto)
{
    if (field->IsNull())
        return QStringLiteral("\x01");
    const TFieldType type = field->DataType();
    if (isText(type)) {
        QString text = field->AsString();
        qsizetype end = text.size();
        while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
            --end;
        text.truncate(end);
        if (confronto == ConfrontoTesti::SenzaMaiuscoleNeAccenti)
            text = senzaAccenti(text);
        if (confronto != ConfrontoTesti::Esatto)
            text = text.toCaseFolded();
        return QLatin1Char('s') + text;
    }
    if (isDecimal(type))
        return QLatin1Char('d') + field->AsString();
    if (type == ftFloat || type == ftCurrency)
        return QLatin1Char('f') + QString::number(field->AsFloat(), 'g', 17);
    return QLatin1Char('v') + field->AsVariant().toString();
}

void copyValue(const TField *from, TField *to)
{
    if (from->IsNull())
        return;
    // Exact decimals go as text, never through a double.
    if (isDecimal(from->DataType()) || isDecimal(to->DataType()))
        to->SetAsString(from->AsString());
    else
        to->SetAsVariant(from->AsVariant());
}

class ControlliSpenti
{
public:
    explicit ControlliSpenti(TDataSet &data) : m_data(data) { m_data.DisableControls(); }
    ~ControlliSpenti() { m_data.EnableControls(); }
    ControlliSpenti(const ControlliSpenti &) = delete;
    ControlliSpenti &operator=(const ControlliSpenti &) = delete;

private:
    TDataSet &m_data;
};

} // namespace

std::unique_ptr<TMemoryData> UnisciRisposteParti(const QList<TFieldDef *> &ColonneSql,
                                                 const QList<TMemoryData *> &Parti,
                                                 const QList<ConfrontoTesti> &Confronti)
{
    auto joined = std::make_unique<TMemoryData>();
    for (TFieldDef *def : ColonneSql)
        joined->FieldDefs().Add(def->Name(), def->DataType(), def->Size(), false)->SetPrecision(def->Precision());
    if (!Parti.isEmpty()) {
        const QList<TFieldDef *> first = Parti.first()->FieldDefList();
        for (qsizetype i = ColonneSql.size(); i < first.size(); ++i)
            joined->FieldDefs()
                .Add(first[i]->Name(), first[i]->DataType(), first[i]->Size(), false)
                ->SetPrecision(first[i]->Precision());
    }
    joined->Open();
    const QList<TField *> to = joined->FieldList();
    for (TField *field : to)
        field->SetReadOnly(false);

    QSet<QString> taken;
    joined->DisableControls();
    try {
        for (TMemoryData *part : Parti) {
            const QList<TField *> from = part->FieldList();
            if (from.size() != to.size())
                databaseError(QStringLiteral("Le parti della query non hanno lo stesso numero di colonne (%1 e %2)")
                                  .arg(to.size())
                                  .arg(from.size()));
            ControlliSpenti quiet(*part);
            for (part->First(); !part->Eof(); part->Next()) {
                joined->Append();
                for (qsizetype i = 0; i < from.size(); ++i)
                    copyValue(from[i], to[i]);
                // Compared as the answer's columns hold them, so that parts
                // of other types (1.5 and 1.50, 2 and 2.00) meet as UNION
                // makes them meet.
                QString key;
                for (qsizetype i = 0; i < to.size(); ++i) {
                    key += keyOf(to[i], i < Confronti.size() ? Confronti[i] : ConfrontoTesti::Esatto);
                    key += QChar(0);
                }
                if (taken.contains(key)) {
                    joined->Cancel();
                    continue;
                }
                taken.insert(key);
                joined->Post();
            }
        }
    } catch (...) {
        if (joined->State() == dsInsert)
            joined->Cancel();
        joined->EnableControls();
        throw;
    }
    joined->EnableControls();
    joined->First();
    return joined;
}

} // namespace korvaf
