/*
 * Compares the quick ways of writing print cells with slower reference ones, so few expected texts
 * are spelled out. Single cells from CelleStampa::Scrivi must equal Generale, and scaled integers
 * from FormattaScalato must equal what DecimaleEsatto formats. The last test then builds an answer
 * with eleven kinds of column, writes its lines through RigheStampaQuery and again cell by cell,
 * and compares the lines, the totals and finally the table files TGenTabStForm makes from them.
 */
#include "query/print/CelleStampa.h"

#include "memdata/MemoryData.h"
#include "platform/core/FormatSettings.h"
#include "platform/dataset/Field.h"
#include "query/ColumnCodes.h"
#include "query/TextFormatting.h"
#include "query/print/DecimaleEsatto.h"
#include "query/print/RigheStampaQuery.h"
#include "query/print/TGenTabStForm.h"

#include "support/CaseName.h"
#include "support/TempDir.h"

#include <QDate>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace korvaf;

namespace {

// A value given as a date is written as one; any other as its text.
void imposta(TField &Campo, const QVariant &Valore)
{
    // Null is tested first, so an empty QVariant clears the field instead of storing an empty
    // text. A date is stored as midnight UTC, which keeps the day from depending on the machine's
    // time zone. Numbers also pass through their text: 123456 is stored from "123456".
    if (Valore.isNull())
        Campo.Clear();
    else if (Valore.typeId() == QMetaType::QDate)
        Campo.SetAsDateTime(Valore.toDate().startOfDay(Qt::UTC));
    else
        Campo.SetAsString(Valore.toString());
}

// One cell to write: dimensione goes to the field definition (a length for ftString, the decimals
// for ftBCD), while tipoNumero and larghezza go to CelleStampa. An empty valore stands for a null
// field.
struct CasoCella
{
    const char *name;
    TFieldType tipo;
    int dimensione;
    int tipoNumero;
    int larghezza;
    QVariant valore;
};

class CelleAMano : public ::testing::TestWithParam<CasoCella>
{
};

// The cell written by hand is the one the field's own texts give.
TEST_P(CelleAMano, ScriveLaStessaCellaDeiTestiDelCampo)
{
    const CasoCella &c = GetParam();
    // The formats are set before any value becomes text, because the decimal cases below are
    // written with a comma, as in "1234,5".
    forceLibraryFormats();
    TMemoryData dati;
    dati.FieldDefs().Add(QStringLiteral("V"), c.tipo, c.dimensione);
    dati.Open();
    dati.Append();
    imposta(*dati.FieldList().at(0), c.valore);
    dati.Post();
    const CelleStampa celle(*dati.FieldList().at(0), c.larghezza, c.tipoNumero);
    // Rules out the general mode: a column that fell back to it could pass the comparison below by
    // setting Generale against itself.
    EXPECT_NE(celle.modo(), CelleStampa::Modo::Generale);
    // A text left from another cell is replaced.
    QString cella = QStringLiteral("resto di un'altra cella");
    celle.Scrivi(cella);
    EXPECT_EQ(cella, celle.Generale());
}

// A leap day, so the date cases also cover 29 February.
const QDate kData(2024, 2, 29);

// The cases sit at the edges of each kind: the ends of the integer ranges, the first and last days
// of a century and of the calendar, and halves to round. Several values are longer than their
// cell, such as -2147483647, eleven characters in a width of 5, to check that both ways cut alike.
// Nulls and a width of zero are covered too.
INSTANTIATE_TEST_SUITE_P(
    Casi, CelleAMano,
    ::testing::Values(
        CasoCella{"Testo", ftString, 20, 0, 10, QStringLiteral("Movimento 1")},
        CasoCella{"TestoCorto", ftString, 20, 0, 10, QStringLiteral("ab")},
        CasoCella{"TestoConACapo", ftString, 20, 0, 12, QStringLiteral("riga\r\nseconda")},
        CasoCella{"TestoAccentatoEdEuro", ftString, 20, 0, 10, QStringLiteral("perché 5 € “x”")},
        CasoCella{"TestoNullo", ftString, 20, 0, 10, QVariant()},
        CasoCella{"TestoLarghezzaZero", ftString, 20, 0, 0, QStringLiteral("abc")},
        CasoCella{"Intero", ftInteger, 0, 0, 10, 123456},
        CasoCella{"InteroNegativoTagliato", ftInteger, 0, 0, 5, -2147483647},
        CasoCella{"InteroZero", ftInteger, 0, 0, 6, 0},
        CasoCella{"InteroNullo", ftInteger, 0, 0, 6, QVariant()},
        CasoCella{"Corto", ftSmallint, 0, 0, 6, -32768},
        CasoCella{"Parola", ftWord, 0, 0, 6, 65535},
        CasoCella{"GrandeInteroComeTesto", ftLargeint, 0, 0, 20, QStringLiteral("-9223372036854775807")},
        CasoCella{"GrandeInteroDueDecimali", ftLargeint, 0, 1, 30, QStringLiteral("-9223372036854775807")},
        CasoCella{"GrandeInteroZero", ftLargeint, 0, 2, 8, 0},
        CasoCella{"Data", ftDate, 0, 0, 10, kData},
        CasoCella{"DataTagliata", ftDate, 0, 0, 6, kData},
        CasoCella{"DataPrimoGiornoDellAnnoUno", ftDate, 0, 0, 10, QDate(1, 1, 1)},
        CasoCella{"DataAnno999", ftDate, 0, 0, 10, QDate(999, 12, 31)},
        CasoCella{"DataGiornoZeroDelleDateNumeriche", ftDate, 0, 0, 10, QDate(1899, 12, 30)},
        CasoCella{"DataUltimoGiornoDel1999", ftDate, 0, 0, 10, QDate(1999, 12, 31)},
        CasoCella{"DataPrimoGiornoDel2000", ftDate, 0, 0, 10, QDate(2000, 1, 1)},
        CasoCella{"DataUltimoGiornoDellAnno9999", ftDate, 0, 0, 12, QDate(9999, 12, 31)},
        CasoCella{"DataNulla", ftDate, 0, 0, 10, QVariant()},
        CasoCella{"DecimaleDueDecimali", ftBCD, 2, 1, 14, QStringLiteral("1234,5")},
        CasoCella{"DecimaleSenzaDecimali", ftBCD, 2, 2, 14, QStringLiteral("1234,56")},
        CasoCella{"DecimaleZero", ftBCD, 2, 1, 14, QStringLiteral("0")},
        CasoCella{"DecimaleNegativo", ftBCD, 2, 1, 14, QStringLiteral("-1234567,89")},
        CasoCella{"DecimaleMezzoCentesimoInSu", ftBCD, 4, 1, 14, QStringLiteral("0,005")},
        CasoCella{"DecimaleMezzoCentesimoInGiu", ftBCD, 4, 1, 14, QStringLiteral("-0,005")},
        CasoCella{"DecimaleSottoMezzoCentesimo", ftBCD, 4, 1, 14, QStringLiteral("-0,0049")},
        CasoCella{"DecimaleMezzaUnitaSenzaDecimali", ftBCD, 4, 2, 14, QStringLiteral("-2,5")},
        CasoCella{"DecimaleScalaOtto", ftBCD, 8, 1, 20, QStringLiteral("12345678,99999999")},
        CasoCella{"DecimaleScalaZero", ftBCD, 0, 1, 20, QStringLiteral("1000000")},
        CasoCella{"DecimaleDiciottoCifre", ftBCD, 4, 1, 40, QStringLiteral("99999999999999,9999")},
        CasoCella{"DecimaleTagliato", ftBCD, 2, 1, 5, QStringLiteral("1234567,8")},
        CasoCella{"DecimaleNullo", ftBCD, 2, 1, 14, QVariant()}),
    korvaf::test::caseName<CasoCella>);

// A decimal held as a whole number of units and a scale: "123456789" with scale 2 is 1234567,89.
// The units are kept as text because C++ has no literals for __int128.
struct CasoScalato
{
    const char *name;
    const char *unita; // decimal digits with an optional sign
    int scala;
};

class DecimaliScalati : public ::testing::TestWithParam<CasoScalato>
{
};

// Reads the digits from left to right, multiplying by ten at each step: "-15" gives 1, then 15,
// then -15. It expects one optional minus and then digits, checks nothing else, and gives 0 for an
// empty text.
__int128 daCifre(const char *Testo)
{
    const bool negativo = *Testo == '-';
    __int128 v = 0;
    for (const char *p = Testo + (negativo ? 1 : 0); *p; ++p)
        v = v * 10 + (*p - '0');
    return negativo ? -v : v;
}

TEST_P(DecimaliScalati, ComeLaSommaEsattaLiFormatta)
{
    const CasoScalato &c = GetParam();
    // The reference value: the same units and scale, formatted by the class that sums the exact
    // totals.
    const DecimaleEsatto d = DecimaleEsatto::DaScalato(daCifre(c.unita), c.scala);
    // Each case is tried with fewer, as many and more decimals than its scale where the list
    // allows. With scale 2, asking for 0 or 1 drops digits and forces rounding, while 3 and 6 must
    // add zeros.
    for (int decimali : {0, 1, 2, 3, 6}) {
        char16_t testo[CelleStampa::kCifreMassime];
        const int n = CelleStampa::FormattaScalato(daCifre(c.unita), c.scala, decimali, testo);
        // The text is built from the returned length n, so the buffer needs no terminator. QChar
        // has the layout of a char16_t, which allows the cast.
        EXPECT_EQ(QString(reinterpret_cast<const QChar *>(testo), n), d.Formatta(decimali)) << decimali;
    }
}

// "1" with scale 30 has 29 zeros between the comma and its digit, and at 6 decimals nothing of it
// is left. The two last cases hold more digits than a 64-bit integer can, so a step done in 64
// bits would show.
INSTANTIATE_TEST_SUITE_P(
    Casi, DecimaliScalati,
    ::testing::Values(CasoScalato{"Zero", "0", 2}, CasoScalato{"UnCentesimo", "1", 2},
                      CasoScalato{"MenoUnCentesimo", "-1", 2}, CasoScalato{"MezzoInSu", "5", 1},
                      CasoScalato{"MezzoInGiuNegativo", "-5", 1}, CasoScalato{"Migliaia", "123456789", 2},
                      CasoScalato{"MilioniNegativi", "-100000000000", 4}, CasoScalato{"ScalaZero", "1000", 0},
                      CasoScalato{"ScalaDiciotto", "123456789012345678", 18},
                      CasoScalato{"ScalaTrenta", "1", 30},
                      CasoScalato{"OltreISessantaquattroBit", "-1701411834604692317316873037158841", 2},
                      CasoScalato{"OltreISessantaquattroBitConScala", "99999999999999999999999999", 20}),
    korvaf::test::caseName<CasoScalato>);

// The print tables written from an answer with every kind of column are
// the ones written from the lines the field's own texts give.
TEST(CelleStampa, LeTabelleDiStampaRestanoUgualiByteAByte)
{
    forceLibraryFormats();
    TMemoryData dati;
    dati.FieldDefs().Add(QStringLiteral("ID"), ftInteger);
    dati.FieldDefs().Add(QStringLiteral("N"), ftSmallint);
    dati.FieldDefs().Add(QStringLiteral("GRANDE"), ftLargeint);
    dati.FieldDefs().Add(QStringLiteral("DATA"), ftDate);
    dati.FieldDefs().Add(QStringLiteral("ORA"), ftDateTime);
    dati.FieldDefs().Add(QStringLiteral("IMPORTO"), ftBCD, 2);
    dati.FieldDefs().Add(QStringLiteral("QUOTA"), ftBCD, 4);
    dati.FieldDefs().Add(QStringLiteral("PREZZO"), ftFloat);
    dati.FieldDefs().Add(QStringLiteral("OK"), ftBoolean);
    dati.FieldDefs().Add(QStringLiteral("DESCR"), ftString, 30);
    dati.FieldDefs().Add(QStringLiteral("NOTE"), ftMemo);
    dati.Open();
    // The same width as the 10 used below for the hand-made cells and for finding the totals in
    // their line.
    for (TField *f : dati.FieldList())
        f->SetDisplayWidth(10);
    // A plain text, one with an accent, a line break and the euro sign, and an empty one, taken in
    // turn by row.
    const QStringList descrizioni{QStringLiteral("uno"), QStringLiteral("perché\r\n€"), QString()};
    for (int i = 0; i < 120; ++i) {
        dati.Append();
        const QList<TField *> c = dati.FieldList();
        // Rows 3, 10, 17 and so on up to 115 are posted with no value set, so 17 of the 120 rows
        // are null in every column.
        if (i % 7 != 3) {
            c.at(0)->SetAsInteger(i - 60);
            c.at(1)->SetAsInteger(-i);
            // Passes the 32-bit range from row 5 on: 5 * 1000000007 - 5 is 5000000030.
            c.at(2)->SetAsLargeInt(qint64(i) * 1000000007LL - 5);
            // The dates start a week before 2000, so row 7 falls on 1 January 2000.
            c.at(3)->SetAsDateTime(QDate(1999, 12, 25).addDays(i).startOfDay(Qt::UTC));
            c.at(4)->SetAsDateTime(QDateTime(QDate(2000, 1, 1), QTime(i % 24, 5), Qt::UTC));
            // QString::number writes a point, replaced here by the decimal comma: row 57 gives
            // 12345.67 and so "12345,67". Rows before 50 are negative.
            c.at(5)->SetAsString(QString::number((i - 50) * 12345.67 / 7, 'f', 2).replace('.', ','));
            c.at(6)->SetAsString(QString::number((i - 50) * 0.0005, 'f', 4).replace('.', ','));
            c.at(7)->SetAsFloat((i - 50) * 2.505);
            c.at(8)->SetAsBoolean(i % 2 == 0);
            c.at(9)->SetAsString(descrizioni.at(i % 3));
            c.at(10)->SetAsString(QStringLiteral("nota %1").arg(i));
        }
        dati.Post();
    }
    CodiciColonne codici;
    codici.Azzera(11);
    // Totals are asked for GRANDE, IMPORTO, QUOTA and PREZZO. QUOTA alone gets number kind 2,
    // whose total is checked below without decimals; IMPORTO, with kind 1, is checked with two.
    for (int i : {2, 5, 6, 7}) {
        codici.ImpostaTotale(i, true);
        codici.AggTipoRaggruppamento(i, i == 6 ? QStringLiteral("2") : QStringLiteral("1"));
    }
    const test::TempDir cartella;
    // The lines the field's own texts give, joined as the print joins them,
    // with the totals line the print wrote.
    QStringList attese;
    QStringList scritte;
    {
        // The writer lives in this block alone, so it is gone before the loops below move the same
        // dataset.
        RigheStampaQuery righe(dati, codici, false);
        righe.Scrivi([&](const QString &Riga) { scritte << Riga; });
    }
    const CodiciColonne &c = codici;
    for (dati.First(); !dati.Eof(); dati.Next()) {
        QString linea = QStringLiteral("|");
        for (int i = 0; i < dati.FieldList().size(); ++i) {
            TField *campo = dati.FieldList().at(i);
            // The column's number kind is passed on just for the fields CampoVirgolaMobile
            // accepts; the others are written with kind 0.
            const int tipo = CampoVirgolaMobile(*campo) ? c.TipoRaggruppamento(i) : 0;
            RigheStampaQuery::UnisciCella(linea, CelleStampa(*campo, 10, tipo).Generale(), 10);
        }
        attese << linea;
    }
    // The writer gives two lines beyond the 120 rows, the last of them being the totals.
    ASSERT_EQ(scritte.size(), attese.size() + 2);
    // The exact totals, summed from the decimals' texts.
    DecimaleEsatto importo, quota;
    for (dati.First(); !dati.Eof(); dati.Next()) {
        // A text that DaTesto refuses, such as the empty one, counts as zero in the sum.
        importo.Aggiungi(DecimaleEsatto::DaTesto(dati.FieldByName("IMPORTO")->AsString()).value_or(DecimaleEsatto()));
        quota.Aggiungi(DecimaleEsatto::DaTesto(dati.FieldByName("QUOTA")->AsString()).value_or(DecimaleEsatto()));
    }
    const QString totali = scritte.last();
    // A line opens with one "|", and each column takes 10 characters and a separator. Column 5
    // therefore starts at 1 + 5 * 11 = 56, and column 6 at 67.
    EXPECT_EQ(totali.mid(1 + 5 * 11, 10), AllineaADestra(importo.Formatta(2), 10));
    EXPECT_EQ(totali.mid(1 + 6 * 11, 10), AllineaADestra(quota.Formatta(0), 10));
    // Formatta gives an empty text for zero, so this makes sure the check of IMPORTO compared a
    // real number and not blanks.
    EXPECT_FALSE(importo.Formatta(2).isEmpty());
    // The two closing lines are taken from the written ones, so the comparison that follows tests
    // the data rows; the totals were checked apart above.
    attese << scritte.mid(attese.size());
    EXPECT_EQ(scritte, attese);
    // Both ways through the tables: the files are the same bytes.
    const QString uno = cartella.file(QStringLiteral("uno"));
    const QString due = cartella.file(QStringLiteral("due"));
    {
        // The first folder gets its lines straight from the writer, the second from the expected
        // list. Heading, company and the last argument are the same, so a difference in the files
        // can come from the lines alone. Each block ends before the files are read.
        RigheStampaQuery righe(dati, codici, false);
        TGenTabStForm tabelle(uno, QStringLiteral("DITTA"), true, righe.Intestazione("T", "N"), 20);
        righe.Scrivi([&](const QString &Riga) { tabelle.AggiungiRiga(Riga); });
        tabelle.TerminaUltimaPagina();
    }
    {
        RigheStampaQuery righe(dati, codici, false);
        TGenTabStForm tabelle(due, QStringLiteral("DITTA"), true, righe.Intestazione("T", "N"), 20);
        for (const QString &l : attese)
            tabelle.AggiungiRiga(l);
        tabelle.TerminaUltimaPagina();
    }
    for (const char *file : {"STAMPE/TEXT/RIGHET/RIGHET.DB", "STAMPE/TEXT/TESTATT/TESTATT.DB"}) {
        QFile a(QDir(uno).filePath(QString::fromLatin1(file)));
        QFile b(QDir(due).filePath(QString::fromLatin1(file)));
        ASSERT_TRUE(a.open(QIODevice::ReadOnly)) << file;
        ASSERT_TRUE(b.open(QIODevice::ReadOnly)) << file;
        const QByteArray byteA = a.readAll();
        const QByteArray byteB = b.readAll();
        // The header holds the writer's memory addresses of the moment; the
        // blocks after it hold the rows.
        const int testata = quint8(byteA.at(2)) | quint8(byteA.at(3)) << 8;
        // The length of the header is read from bytes 2 and 3, low byte first: 0x00 and 0x08 make
        // 8 * 256 = 2048.
        EXPECT_EQ(testata, 2048) << file;
        // With nothing after the header both remainders would be empty, and the comparison of the
        // rows would pass without testing them.
        ASSERT_GT(byteA.size(), testata) << file;
        EXPECT_EQ(byteA.size(), byteB.size()) << file;
        EXPECT_TRUE(byteA.mid(testata) == byteB.mid(testata)) << file;
        // The number of rows, at the head of the header.
        EXPECT_TRUE(byteA.left(16) == byteB.left(16)) << file;
    }
}

} // namespace
