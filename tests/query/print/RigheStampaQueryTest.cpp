/*
 * Turns query answers held in memory tables into fixed-width text lines, with a bar around each
 * cell, and compares whole lines, so a shift of one blank fails. Each test fills its table through
 * prepara, sets totals and number kinds in a CodiciColonne where it needs them, and then builds a
 * RigheStampaQuery on the two. The order counts: fields are defined, the table opened, widths and
 * visibility set and rows added before the object under test is built.
 */
#include "query/print/RigheStampaQuery.h"

#include "memdata/MemoryData.h"
#include "platform/core/FormatSettings.h"
#include "platform/dataset/Field.h"
#include "query/ColumnCodes.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>

using namespace korvaf;

namespace {

// dimensione goes to the field definition, as the text length for ftString and the decimals for
// ftBCD; larghezza is the display width the printed cell is laid out on.
struct Campo
{
    const char *nome;
    TFieldType tipo;
    int dimensione;
    int larghezza;
    bool visibile = true;
};

// A memory table of the fields, its rows given as values in field order.
void prepara(TMemoryData &Dati, const QList<Campo> &Campi, const QList<QVariantList> &Righe)
{
    // Comes before the rows are read, because their texts use a decimal comma, as in "1234,5".
    forceLibraryFormats();
    for (const Campo &c : Campi)
        Dati.FieldDefs().Add(QString::fromLatin1(c.nome), c.tipo, c.dimensione);
    Dati.Open();
    for (qsizetype i = 0; i < Campi.size(); ++i) {
        Dati.FieldList().at(i)->SetDisplayWidth(Campi.at(i).larghezza);
        Dati.FieldList().at(i)->SetVisible(Campi.at(i).visibile);
    }
    for (const QVariantList &riga : Righe) {
        Dati.Append();
        // A null value is skipped, so its field stays null in the new record. A row must not hold
        // more values than there are fields.
        for (qsizetype i = 0; i < riga.size(); ++i)
            if (!riga.at(i).isNull())
                Dati.FieldList().at(i)->SetAsString(riga.at(i).toString());
        Dati.Post();
    }
}

// Scrivi hands over one line at a time: the rows, then the dashes and the totals if there are any.
// The title line is not among them; LineaTitoli gives it.
QStringList linee(RigheStampaQuery &Righe)
{
    QStringList l;
    Righe.Scrivi([&](const QString &Riga) { l << Riga; });
    return l;
}

struct CasoCella
{
    const char *name;
    TFieldType tipo;
    int decimali;
    int tipoNumero; // the column's number kind
    const char *valore;
    const char *cella;
};

class CelleStampa : public ::testing::TestWithParam<CasoCella>
{
};

TEST_P(CelleStampa, LaCellaSegueIlTipoDiNumero)
{
    const CasoCella &c = GetParam();
    TMemoryData dati;
    prepara(dati, {{"VALORE", c.tipo, c.decimali, 10}}, {{QString::fromUtf8(c.valore)}});
    CodiciColonne codici;
    codici.AggTipoRaggruppamento(0, QString::number(c.tipoNumero));
    RigheStampaQuery righe(dati, codici, false);
    EXPECT_EQ(righe.LineaTitoli(), QStringLiteral("|VALORE    |"));
    EXPECT_EQ(linee(righe), QStringList{QStringLiteral("|") + QString::fromUtf8(c.cella) + QStringLiteral("|")});
}

// Kind 1 groups thousands and shows two decimals, kind 2 rounds to none (1234,5 gives 1.235), and
// kind 0 leaves the text as it is, on the left. A zero of kind 1 or 2 prints as blanks. Half
// rounds away from zero, so -0,005 gives -0,01. What is longer than ten characters is cut on the
// right, and CR and LF become one blank each.
INSTANTIATE_TEST_SUITE_P(
    Casi, CelleStampa,
    ::testing::Values(CasoCella{"DoubleDueDecimali", ftFloat, 0, 1, "1234,5", "  1.234,50"},
                      CasoCella{"DoubleSenzaDecimali", ftFloat, 0, 2, "1234,5", "     1.235"},
                      CasoCella{"DoubleZero", ftFloat, 0, 1, "0", "          "},
                      CasoCella{"DoubleSenzaTipo", ftFloat, 0, 0, "1234,5", "1234,5    "},
                      CasoCella{"NumericDueDecimali", ftBCD, 2, 1, "1234,5", "  1.234,50"},
                      CasoCella{"NumericSenzaDecimali", ftBCD, 2, 2, "1234,56", "     1.235"},
                      CasoCella{"NumericZero", ftBCD, 2, 2, "0", "          "},
                      CasoCella{"NumericNegativo", ftBCD, 4, 1, "-0,005", "     -0,01"},
                      CasoCella{"GrandeIntero", ftLargeint, 0, 1, "123456789012", "123.456.78"},
                      CasoCella{"TestoConACapo", ftString, 20, 1, "riga\r\nseconda", "riga  seco"},
                      CasoCella{"TestoTagliato", ftString, 20, 0, "abcdefghijklmnop", "abcdefghij"}),
    korvaf::test::caseName<CasoCella>);

TEST(RigheStampaQuery, IlMemoEstesoVaSuPiuRighe)
{
    TMemoryData dati;
    prepara(dati, {{"NOME", ftString, 3, 3}, {"NOTE", ftMemo, 0, 6}},
            {{QStringLiteral("x"), QStringLiteral("uno due tre")}, {QStringLiteral("y"), QVariant()}});
    const CodiciColonne codici;
    RigheStampaQuery estese(dati, codici, true);
    // NOME is three wide but prints four, the length of its title. "uno due" has seven characters
    // and breaks at a width of six; the lines that follow leave NOME blank, and the null memo of y
    // still takes one line.
    EXPECT_EQ(linee(estese), (QStringList{"|x   |uno   |", "|    |due   |", "|    |tre   |", "|y   |      |"}));
    // A width of 7 puts two words on the first line.
    dati.FieldByName(QStringLiteral("NOTE"))->SetDisplayWidth(7);
    RigheStampaQuery larghe(dati, codici, true);
    EXPECT_EQ(linee(larghe).mid(0, 2), (QStringList{"|x   |uno due|", "|    |tre    |"}));
}

// A column the line has no room left for is left out whole and named,
// never cut; a narrower one after it still goes on the line.
TEST(RigheStampaQuery, UnaColonnaCheNonEntraVieneLasciataFuoriENominata)
{
    TMemoryData dati;
    // Each column costs its width plus one bar, and one more bar closes the line. A and B make 123
    // characters; C would bring them to 184, over 136, while D brings them to exactly 136.
    prepara(dati, {{"A", ftString, 60, 60}, {"B", ftString, 60, 60}, {"C", ftString, 60, 60}, {"D", ftString, 12, 12}},
            {{QString(60, 'a'), QString(60, 'b'), QString(60, 'c'), QStringLiteral("dd")}});
    const CodiciColonne codici;
    RigheStampaQuery righe(dati, codici, false);
    EXPECT_EQ(righe.ColonneEscluse(), QStringList{"C"});
    const QStringList l = linee(righe);
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l.first(), "|" + QString(60, 'a') + "|" + QString(60, 'b') + "|dd          |");
    EXPECT_LE(l.first().size(), RigheStampaQuery::kLunghezzaMassima);
    EXPECT_EQ(righe.LineaTitoli(), "|A" + QString(59, ' ') + "|B" + QString(59, ' ') + "|D           |");
    EXPECT_EQ(righe.AvvisoColonneEscluse(),
              "Attenzione: la colonna C non entra nella riga di stampa (136 caratteri) e non sarà stampata.\n"
              "Per farla entrare nascondere alcune colonne della risposta (F3).\n"
              "Stampo comunque senza questa colonna?");
    // Two left out: both named.
    dati.FieldByName(QStringLiteral("D"))->SetDisplayWidth(20);
    // With D at 20 the line would be 123 + 21 = 144, so D no longer fits either.
    RigheStampaQuery due(dati, codici, false);
    EXPECT_EQ(due.ColonneEscluse(), (QStringList{"C", "D"}));
    EXPECT_TRUE(due.AvvisoColonneEscluse().startsWith("Attenzione: le colonne C e D non entrano nella riga di stampa"));
    // Every column on the line: nothing to ask.
    dati.FieldByName(QStringLiteral("C"))->SetVisible(false);
    dati.FieldByName(QStringLiteral("D"))->SetDisplayWidth(12);
    RigheStampaQuery tutte(dati, codici, false);
    EXPECT_TRUE(tutte.ColonneEscluse().isEmpty());
    EXPECT_TRUE(tutte.AvvisoColonneEscluse().isEmpty());
}

TEST(RigheStampaQuery, TotaliEsattiEDeiCampiNascosti)
{
    TMemoryData dati;
    prepara(dati, {{"NOME", ftString, 5, 5}, {"IMPORTO", ftBCD, 2, 20}, {"PREZZO", ftFloat, 0, 8, false},
                   {"QTA", ftInteger, 0, 6}},
            {{QStringLiteral("a"), QStringLiteral("99999999999,99"), QStringLiteral("1,5"), QStringLiteral("2")},
             {QStringLiteral("b"), QStringLiteral("0,01"), QStringLiteral("2,5"), QStringLiteral("1000")},
             {QStringLiteral("c"), QVariant(), QVariant(), QStringLiteral("1")}});
    CodiciColonne codici;
    codici.ImpostaTotale(1, true);
    codici.AggTipoRaggruppamento(1, QStringLiteral("1"));
    codici.ImpostaTotale(2, true);
    codici.ImpostaTotale(3, true);
    RigheStampaQuery righe(dati, codici, false);
    ASSERT_TRUE(righe.ConTotali());
    // Three rows, the dashes and the totals make five lines. IMPORTO carries through all its
    // digits, 99999999999,99 + 0,01, and fills 18 of its 20 places. QTA adds 2 + 1000 + 1, and the
    // null cells of the third row add nothing.
    const QStringList l = linee(righe);
    ASSERT_EQ(l.size(), 5);
    EXPECT_EQ(l.at(3), righe.LineaTratteggio());
    // The hidden column is summed but not printed; an integer total is
    // left-aligned without decimals.
    EXPECT_EQ(l.at(4), QStringLiteral("|     |  100.000.000.000,00|1.003 |"));
}

// A total that no visible column can show must not leave a line of dashes with an empty line under
// it: the row alone is printed.
TEST(RigheStampaQuery, SoloUnTotaleNascostoNonStampaTotali)
{
    TMemoryData dati;
    prepara(dati, {{"NOME", ftString, 5, 5}, {"QTA", ftInteger, 0, 6, false}}, {{QStringLiteral("a"), 3}});
    CodiciColonne codici;
    codici.ImpostaTotale(1, true);
    RigheStampaQuery righe(dati, codici, false);
    EXPECT_FALSE(righe.ConTotali());
    EXPECT_EQ(linee(righe), QStringList{"|a    |"});
}

TEST(RigheStampaQuery, TotaliOltreIDuecentocinquantaseiCampi)
{
    QList<Campo> campi;
    // Campo keeps bare pointers into these names, so the list has to outlive campi.
    QList<QByteArray> nomi;
    for (int i = 0; i < 300; ++i)
        nomi << "C" + QByteArray::number(i);
    for (int i = 0; i < 300; ++i)
        campi << Campo{nomi.at(i).constData(), ftInteger, 0, 6, i == 280};
    QVariantList riga;
    for (int i = 0; i < 300; ++i)
        riga << i;
    TMemoryData dati;
    prepara(dati, campi, {riga, riga});
    CodiciColonne codici;
    codici.Azzera(300);
    // Column 280 is the visible one and holds its own index, so two rows give 280 + 280 = 560. An
    // index cut to one byte would read column 24 and give 48. Column 299 is totalled but hidden,
    // so its sum does not show.
    codici.ImpostaTotale(280, true);
    codici.ImpostaTotale(299, true);
    RigheStampaQuery righe(dati, codici, false);
    const QStringList l = linee(righe);
    ASSERT_EQ(l.size(), 4);
    EXPECT_EQ(l.at(3), QStringLiteral("|560   |"));
}

} // namespace
