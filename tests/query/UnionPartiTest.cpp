// The parts of a UNION read into memory and joined as the server joins
// them: parts in turn, a row equal to one already taken left out.

#include "memdata/MemoryData.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldDefs.h"
#include "query/UnionParti.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>
#include <vector>

using namespace korvaf;

namespace {

struct Colonna
{
    const char *nome;
    TFieldType tipo;
    int dimensione;
    int precisione;
};

// A part of one row per entry; each value is a text ("" = null), numbers
// written with a point.
std::unique_ptr<TMemoryData> parte(const std::vector<Colonna> &colonne,
                                   const std::vector<QStringList> &righe)
{
    auto md = std::make_unique<TMemoryData>();
    for (const Colonna &c : colonne)
        md->FieldDefs().Add(c.nome, c.tipo, c.dimensione, false)->SetPrecision(c.precisione);
    md->Open();
    for (const QStringList &riga : righe) {
        md->Append();
        for (qsizetype i = 0; i < riga.size(); ++i) {
            if (riga[i].isEmpty())
                continue;
            TField *f = md->Fields()[i];
            if (f->DataType() == ftBCD)
                f->SetAsFloat(riga[i].toDouble());
            else
                f->SetAsString(riga[i]);
        }
        md->Post();
    }
    return md;
}

QStringList righe(TMemoryData &md)
{
    QStringList tutte;
    for (md.First(); !md.Eof(); md.Next()) {
        QStringList valori;
        for (TField *f : md.FieldList())
            valori << (f->IsNull() ? QStringLiteral("null") : f->AsString());
        tutte << valori.join(QLatin1Char('|'));
    }
    return tutte;
}

TEST(UnionParti, RowsEqualAsTheAnswersColumnsHoldThemAreTakenOnce)
{
    // The answer's columns, as the server types the UNION: a number with
    // two decimals and a text wide enough for both parts.
    TMemoryData definizioni;
    definizioni.FieldDefs().Add("IMPORTO", ftBCD, 2, false)->SetPrecision(18);
    definizioni.FieldDefs().Add("NOME", ftString, 20, false);
    const QList<TFieldDef *> colonneSql{definizioni.FieldDefs().Items(0),
                                        definizioni.FieldDefs().Items(1)};

    auto prima = parte({{"IMPORTO", ftBCD, 2, 10}, {"NOME", ftString, 10, 0}},
                       {{"1.50", "Rossi"}, {"2.00", "Bianchi"}, {"", "Verdi"}, {"1.50", "Rossi"}});
    // Whole numbers meet the decimals of the same value.
    auto seconda = parte({{"IMPORTO", ftInteger, 0, 0}, {"NOME", ftString, 20, 0}},
                         {{"2", "Bianchi"}, {"", "Verdi"}, {"3", "Neri"}});
    // Trailing blanks do not count; case does.
    auto terza = parte({{"IMPORTO", ftBCD, 1, 10}, {"NOME", ftString, 20, 0}},
                       {{"1.5", "Rossi   "}, {"1.5", "rossi"}, {"3.1", "Neri"}});
    const std::unique_ptr<TMemoryData> unione =
        UnisciRisposteParti(colonneSql, {prima.get(), seconda.get(), terza.get()});
    QStringList lette = righe(*unione);
    lette.replaceInStrings(QStringLiteral("."), QStringLiteral(","));
    EXPECT_EQ(lette.join(" / ").toStdString(),
              "1,5|Rossi / 2|Bianchi / null|Verdi / 3|Neri / 1,5|rossi / 3,1|Neri");
}

} // namespace
