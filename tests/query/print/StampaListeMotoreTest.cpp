// The list prints of a query's answer through the list print engine's
// stand-in, loaded by name from the program folder: what it records and
// the PDF it draws (kept in $KORVAF_TEST_ARTEFATTI when it is set).
#include "AmbienteCrpe.h"

#include "memdata/MemoryData.h"
#include "platform/core/FormatSettings.h"
#include "platform/dataset/Field.h"
#include "platform/ini/TIniFile.h"
#include "platform/ui/ScriptedUiService.h"
#include "query/ColumnCodes.h"
#include "query/print/GruppoScelte.h"
#include "query/print/MotoreCrpe.h"
#include "query/print/OpzioniStampaQuery.h"
#include "query/print/StampaQuery.h"
#include "query/print/TTitStForm.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>

#include "support/CaseName.h"

#include <gtest/gtest.h>

using namespace korvaf;

namespace {

// Returns what the program writes on its standard output, waiting up to a minute. A program that
// cannot be started gives an empty text, so the caller's check on the content fails.
QString esegui(const QString &Programma, const QStringList &Argomenti)
{
    QProcess p;
    p.start(Programma, Argomenti);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A record of the values given as texts, field by field.
void aggiungi(TDataSet &Dati, const QStringList &Valori)
{
    Dati.Append();
    // A null QString leaves the field null, while an empty one that is not null would be assigned.
    // RispostaVuota passes QString() to get a record with no value.
    for (qsizetype i = 0; i < Valori.size(); ++i)
        if (!Valori.at(i).isNull())
            Dati.FieldList().at(i)->SetAsString(Valori.at(i));
    Dati.Post();
}

// Holds a three-column answer and a StampaQuery ready to print it; tests add rows with righe,
// queue the dialog's answer with risposta, click, and then read the engine's log and the PDF. The
// report engine m_crpe is not opened here, so the advanced and standard kinds have to work without
// it.
class StampaListeMotore : public ::testing::Test, public test::AmbienteCrpe
{
protected:
    void SetUp() override
    {
        // With false the report engine's library is left out of the program folder: RispostaVuota
        // copies it there itself, and QFile::copy fails when the target exists.
        prepara(false);
        // A failed ASSERT in SetUp skips the test body, but TearDown still runs.
        ASSERT_TRUE(QFile::copy(QStringLiteral(CM32L6_FILE), programma.file("libCM32L6.so")));
        // The two variables tell the list engine where to write its log, which registro reads
        // back, and where to put its PDF. They are set before the first print and removed in
        // TearDown, so that later tests do not inherit paths of this one's folders.
        qputenv("CM32L6_LOG", QFile::encodeName(lavoro.file("cm32l6.log")));
        qputenv("CM32L6_PDF_DIR", QFile::encodeName(uscita.path()));
        ui::install(&m_ui);
        forceLibraryFormats();
        m_dati.FieldDefs().Add(QStringLiteral("NUMERO"), ftInteger);
        m_dati.FieldDefs().Add(QStringLiteral("CLIENTE"), ftString, 20);
        m_dati.FieldDefs().Add(QStringLiteral("TOTALE"), ftBCD, 2);
        m_dati.Open();
        m_dati.FieldByName(QStringLiteral("NUMERO"))->SetDisplayWidth(6);
        m_dati.FieldByName(QStringLiteral("CLIENTE"))->SetDisplayWidth(20);
        m_dati.FieldByName(QStringLiteral("TOTALE"))->SetDisplayWidth(12);
        // Index 2 is TOTALE: it is summed, and printed as kind 1, with grouped thousands and two
        // decimals.
        m_codici.ImpostaTotale(2, true);
        m_codici.AggTipoRaggruppamento(2, QStringLiteral("1"));
        // StampaQuery is given addresses, so an answer or codes that a test puts in their place
        // must live until ButtonStampaClick has returned.
        m_stampa.Risposta = &m_dati;
        m_stampa.Codici = &m_codici;
        m_stampa.BinDir = bin();
        m_stampa.DirLavoro = lavoro.path();
        m_stampa.Ditta = QStringLiteral("DEMO");
        m_stampa.NomeTabella = QStringLiteral("ORDINI");
    }
    void TearDown() override
    {
        // The service is taken out before m_ui is destroyed with the fixture, so that no pointer
        // to it stays installed.
        ui::install(nullptr);
        qunsetenv("CM32L6_LOG");
        qunsetenv("CM32L6_PDF_DIR");
        chiudi();
    }
    // The first record is worth 1234,56 and the others 10,50, so the total is 1234,56 + (Quante -
    // 1) * 10,5: 1.255,56 for 3 records and 2.484,06 for 120. Even records carry a name with an
    // apostrophe.
    void righe(int Quante)
    {
        for (int i = 1; i <= Quante; ++i) {
            m_dati.Append();
            m_dati.FieldByName("NUMERO")->SetAsString(QString::number(i));
            m_dati.FieldByName("CLIENTE")->SetAsString(i % 2 ? QStringLiteral("Rossi") : QStringLiteral("D'Angelo"));
            m_dati.FieldByName("TOTALE")->SetAsString(i == 1 ? QStringLiteral("1234,56") : QStringLiteral("10,5"));
            m_dati.Post();
        }
    }
    void risposta(int Tipo, const QString &Nome = {})
    {
        // The handler runs later, when the click opens the dialog, so it copies Tipo and Nome.
        // Call this before ButtonStampaClick. The cast to a reference throws if some other window
        // is opened.
        m_ui.modalHandlers.enqueue([=](QWidget &w) {
            auto &d = dynamic_cast<TTitStForm &>(w);
            // The kind is chosen before the name is written, because choosing a kind replaces what
            // is in the name box.
            d.RadioGroup1->Scegli(Tipo);
            d.EditNomeReport->setText(Nome);
            d.EditNumeroRigheStQuery->setText("50");
            d.OKBtn->click();
            return d.result();
        });
    }
    // Reads the log afresh at each call, so it shows the calls made so far. It is empty when the
    // engine was never called, which RispostaVuota checks.
    QStringList registro() const
    {
        return QString::fromUtf8(test::readBytes(lavoro.file("cm32l6.log"))).split('\n', Qt::SkipEmptyParts);
    }
    // The PDF the print made, from the log.
    QString pdfStampato() const
    {
        // The line reads "--- pdf PATH pagine N"; split on blanks, the path is piece 2 and the
        // page count piece 4, so the path must hold no blank. With several prints the last one
        // counts.
        const QStringList r = registro().filter(QRegularExpression("^--- pdf "));
        return r.isEmpty() ? QString() : r.last().section(' ', 2, 2);
    }

    ui::ScriptedUiService m_ui;
    TMemoryData m_dati;
    CodiciColonne m_codici;
    MotoreCrpe m_crpe;
    // Built from m_crpe, so it has to be declared after it; members are constructed in the order
    // of declaration and destroyed in reverse.
    StampaQuery m_stampa{m_crpe};
};

TEST_F(StampaListeMotore, AdvancedPrintDrawsHeadingValuesAndTotal)
{
    righe(3);
    risposta(0);
    m_stampa.ButtonStampaClick();
    EXPECT_TRUE(m_ui.messages().isEmpty()) << m_ui.messages().join("\n").toStdString();
    const QString pdf = pdfStampato();
    ASSERT_FALSE(pdf.isEmpty()) << registro().join("\n").toStdString();
    conserva(pdf);
    EXPECT_TRUE(registro().contains(QStringLiteral("--- pdf %1 pagine 1").arg(pdf)));
    const QString testo = testoPdf(pdf);
    EXPECT_TRUE(testo.contains("Ditta: DEMO Tabella: ORDINI")) << testo.toStdString();
    // NUMERO has six letters in a column six wide, so in the extracted text it may touch CLIENTE;
    // that is why no blank is required between the two.
    EXPECT_TRUE(testo.contains(QRegularExpression("NUMERO\\s*CLIENTE\\s+TOTALE"))) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QRegularExpression("1\\s+Rossi\\s+1.234,56"))) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QRegularExpression("2\\s+D'Angelo\\s+10,50"))) << testo.toStdString();
    // The totals line: the sum of the three, alone on its line.
    EXPECT_TRUE(testo.contains(QRegularExpression("\\n\\s+1.255,56\\s*\\n"))) << testo.toStdString();
    EXPECT_TRUE(testo.contains("Pagina n° 1")) << testo.toStdString();
    // pdffonts lists the fonts of the PDF. Both names are accepted because a system without Arial
    // may supply Liberation Sans for it.
    const QString fonts = esegui("pdffonts", {pdf});
    EXPECT_TRUE(fonts.contains(QRegularExpression("Arial|LiberationSans")))
        << fonts.toStdString();
    // The totals are bold.
    EXPECT_TRUE(fonts.contains(QRegularExpression("(Arial|LiberationSans)-?Bold"))) << fonts.toStdString();
}

TEST_F(StampaListeMotore, ALongAnswerFillsSeveralPages)
{
    righe(120);
    risposta(0);
    m_stampa.ButtonStampaClick();
    EXPECT_TRUE(m_ui.messages().isEmpty()) << m_ui.messages().join("\n").toStdString();
    const QStringList r = registro();
    // Each logged LlPrintFields that returns -998 is counted as one filled page, so the PDF must
    // have one page more than that. The count is taken from the log and not fixed, since it
    // depends on the fonts of the system.
    const int piene = int(r.filter("LlPrintFields 1 -> -998").size());
    // Without at least one page change the checks below would say nothing about several pages.
    EXPECT_GE(piene, 1);
    const QString pdf = pdfStampato();
    EXPECT_TRUE(r.contains(QStringLiteral("--- pdf %1 pagine %2").arg(pdf).arg(piene + 1)));
    const QString testo = testoPdf(pdf);
    // Every page has the heading; the last record and the total are there.
    EXPECT_EQ(testo.count(QRegularExpression("NUMERO\\s*CLIENTE\\s+TOTALE")), piene + 1);
    EXPECT_TRUE(testo.contains(QRegularExpression("120\\s+D'Angelo\\s+10,50")));
    EXPECT_TRUE(testo.contains("2.484,06")) << testo.toStdString();
}

TEST_F(StampaListeMotore, StandardPrintDrawsTheTextLines)
{
    righe(3);
    risposta(1);
    m_stampa.ButtonStampaClick();
    EXPECT_TRUE(m_ui.messages().isEmpty()) << m_ui.messages().join("\n").toStdString();
    const QString pdf = pdfStampato();
    ASSERT_FALSE(pdf.isEmpty()) << registro().join("\n").toStdString();
    conserva(pdf);
    const QString testo = testoPdf(pdf);
    // In the text kind the title NUMERO fills its six places, so the bar follows at once; amounts
    // are right-aligned and end against their bar.
    EXPECT_TRUE(testo.contains("|NUMERO|CLIENTE")) << testo.toStdString();
    EXPECT_TRUE(testo.contains("1.234,56|")) << testo.toStdString();
    EXPECT_TRUE(testo.contains("1.255,56|")) << testo.toStdString();
    EXPECT_TRUE(testo.contains("Pagina N° 1")) << testo.toStdString();
    // Courier New, or the font the system gives for it.
    EXPECT_TRUE(esegui("pdffonts", {pdf}).contains(QRegularExpression("Courier|LiberationMono")))
        << esegui("pdffonts", {pdf}).toStdString();
}

TEST_F(StampaListeMotore, AProjectThatReadsAnUnknownFieldIsRefused)
{
    righe(1);
    QDir().mkpath(programma.file("Report"));
    QFile f(programma.file("Report/Altro.lst"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Object]\r\n ObjectID=6\r\n Rect=(0,0,100000,100000)\r\n [Columns]\r\n  {\r\n"
            "  ,Width=20000,Text=\xa8IMPORTO\xa8\r\n  }\r\n");
    // Closed before the print so that the bytes are on disk when the project is read.
    f.close();
    risposta(0, "Altro");
    m_stampa.ButtonStampaClick();
    ASSERT_EQ(m_ui.messages().size(), 1);
    EXPECT_TRUE(m_ui.messages().first().contains("non è un report valido per questa query"));
    EXPECT_TRUE(registro().contains("--- errore nome sconosciuto IMPORTO"));
    // The refused project belongs to the user, so it must still be there afterwards, unlike the
    // temporary one that a print makes for itself.
    EXPECT_TRUE(QFile::exists(programma.file("Report/Altro.lst")));
    // The blank after LlPrint keeps other calls that begin the same way, such as LlPrintFields,
    // out of the match.
    EXPECT_TRUE(registro().filter("LlPrint ").isEmpty());
}

// An answer without rows: whatever kind the options hold (and in the
// one-record view), one message says why nothing is printed, before the
// options are asked; no engine is called and no page is made.
struct CasoVuota
{
    const char *name;
    int tipo;
    bool unRecord;
};

class RispostaVuota : public StampaListeMotore, public ::testing::WithParamInterface<CasoVuota>
{
};

TEST_P(RispostaVuota, OgniTipoDiceCheNonCeNullaDaStampare)
{
    // The report engine is present and open, so the absence of a print job further down shows that
    // the print stopped by itself and not for want of a library.
    ASSERT_TRUE(QFile::copy(QStringLiteral(CRPE_FILE), programma.file("libcrpe32.so")));
    m_crpe.Apri();
    // The section is the fixture's Ditta, so the stored kind is the one this print would start
    // from.
    TIniFile(OpzioniStampaQuery::FileIni()).WriteInteger("DEMO", "TipoStampa", GetParam().tipo);
    TMemoryData unRecord;
    unRecord.FieldDefs().Add(QStringLiteral("NomeCampo"), ftString, 40);
    unRecord.FieldDefs().Add(QStringLiteral("Dato"), ftString, 100);
    unRecord.Open();
    // The one-record table does have a row, the column's name with no value. The message must
    // therefore depend on the answer having no rows, not on this table.
    aggiungi(unRecord, {QStringLiteral("NUMERO"), QString()});
    if (GetParam().unRecord) {
        m_stampa.TabellaUnRecord = &unRecord;
        m_stampa.VistaUnRecord = true;
    }
    // Queued so that it can be found unused: one handler left in the queue means that the dialog
    // never opened.
    risposta(GetParam().tipo);
    m_stampa.ButtonStampaClick();
    EXPECT_EQ(m_ui.messages("warning"), QStringList{StampaQuery::kRispostaSenzaRighe});
    EXPECT_EQ(m_ui.messages().size(), 1);
    EXPECT_EQ(m_ui.modalHandlers.size(), 1) << "the options were asked";
    EXPECT_TRUE(registro().isEmpty()) << registro().join("\n").toStdString();
    // Opening the engine is itself a logged call, so the check looks for print jobs and not for an
    // empty log.
    EXPECT_TRUE(chiamate().filter("PEOpenPrintJob").isEmpty()) << chiamate().join("\n").toStdString();
    EXPECT_TRUE(QDir(uscita.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Casi, RispostaVuota,
                         ::testing::Values(CasoVuota{"avanzato", 0, false}, CasoVuota{"semplice", 1, false},
                                           CasoVuota{"veloce", 2, false}, CasoVuota{"avanzato_un_record", 0, true},
                                           CasoVuota{"veloce_un_record", 2, true}),
                         korvaf::test::caseName<CasoVuota>);

// The advanced print of an answer wider than the page: the columns left
// out are named in a question before anything is printed; "Sì" prints
// without them, "No" prints nothing; the landscape page takes them all
// and asks nothing.
struct CasoLarga
{
    const char *name;
    int orientamento;
    // Queued in each case; in the landscape case no question comes and it stays unused.
    ui::Answer risposta;
    bool domanda;
    bool stampato;
    // Whether the column RAGIONESOCIALE, title and values, is expected in the PDF.
    bool conNomi;
};

class RispostaLarga : public StampaListeMotore, public ::testing::WithParamInterface<CasoLarga>
{
};

TEST_P(RispostaLarga, LeColonneEscluseSonoNominate)
{
    const CasoLarga &c = GetParam();
    // The orders of 2024 totalled per customer, with the customer's name.
    TMemoryData totali;
    totali.FieldDefs().Add(QStringLiteral("CODICECLIENTE"), ftString, 10);
    totali.FieldDefs().Add(QStringLiteral("TOTALE2024"), ftBCD, 2);
    // Eighty characters at the field's own width: this is the column that does not fit the upright
    // page but fits the landscape one.
    totali.FieldDefs().Add(QStringLiteral("RAGIONESOCIALE"), ftString, 80);
    totali.Open();
    totali.FieldByName("TOTALE2024")->SetDisplayWidth(14);
    aggiungi(totali, {QStringLiteral("C0042"), QStringLiteral("12108,5"), QStringLiteral("Ferramenta Rossi S.r.l.")});
    aggiungi(totali, {QStringLiteral("C0007"), QStringLiteral("360,5"), QStringLiteral("Bianchi Mario")});
    CodiciColonne codici;
    // The total that has to survive the loss of a column is 12108,5 + 360,5 = 12.469,00.
    codici.ImpostaTotale(1, true);
    codici.AggTipoRaggruppamento(1, QStringLiteral("1"));
    m_stampa.Risposta = &totali;
    m_stampa.Codici = &codici;
    m_ui.answers.enqueue(c.risposta);
    m_ui.modalHandlers.enqueue([orientamento = c.orientamento](QWidget &w) {
        auto &d = dynamic_cast<TTitStForm &>(w);
        d.RadioGroup1->Scegli(0);
        d.RadioGroup2->SetItemIndex(orientamento);
        d.OKBtn->click();
        return d.result();
    });
    m_stampa.ButtonStampaClick();
    const QStringList domande = m_ui.messages("confirmation");
    if (c.domanda) {
        ASSERT_EQ(domande.size(), 1);
        EXPECT_EQ(domande.first(), "Attenzione: la colonna RAGIONESOCIALE non entra nella larghezza della pagina "
                                   "verticale e non sarà stampata.\nCon \"Stampa Orizzontale\" entrano tutte le "
                                   "colonne.\nStampo comunque senza questa colonna?");
    } else {
        EXPECT_TRUE(domande.isEmpty()) << domande.join("\n").toStdString();
    }
    // Any message other than the question, such as an error, makes the two counts differ.
    EXPECT_EQ(m_ui.messages().size(), domande.size());
    const QString pdf = pdfStampato();
    // An answer of "No" must leave no PDF in the log, and the test ends early there because it has
    // no text to read.
    ASSERT_EQ(!pdf.isEmpty(), c.stampato) << registro().join("\n").toStdString();
    // The temporary project goes with the print, or is never written.
    EXPECT_FALSE(QFile::exists(m_stampa.ProgettoTemporaneo()));
    if (!c.stampato)
        return;
    conserva(pdf);
    const QString testo = testoPdf(pdf);
    EXPECT_TRUE(testo.contains(QRegularExpression("CODICECLIENTE\\s+TOTALE2024"))) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QRegularExpression("C0042\\s+12.108,50"))) << testo.toStdString();
    EXPECT_TRUE(testo.contains("12.469,00")) << testo.toStdString();
    // Title and value are checked together: a column is either printed or left out whole, never a
    // title over nothing.
    EXPECT_EQ(testo.contains("RAGIONESOCIALE"), c.conNomi) << testo.toStdString();
    EXPECT_EQ(testo.contains("Ferramenta Rossi S.r.l."), c.conNomi) << testo.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Casi, RispostaLarga,
    ::testing::Values(CasoLarga{"verticale_stampa_senza", 0, ui::Answer::Yes, true, true, false},
                      CasoLarga{"verticale_non_stampa", 0, ui::Answer::No, true, false, false},
                      CasoLarga{"orizzontale_stampa_tutte", 1, ui::Answer::Yes, false, true, true}),
    korvaf::test::caseName<CasoLarga>);

// A memo with "Stampa campi memo estesi" goes on over as many lines as it
// needs in its column, as the text kinds print it; without, it is one line
// cut at its column. A memo longer than a page goes on to the next.
struct CasoMemo
{
    const char *name;
    bool estesi;
    int parole;        // words of the memo
    bool tutte;        // every word printed
    // A lower limit and not an exact count, because the line breaks depend on the font's measures.
    int pagineMinime;
};

class MemoAvanzato : public StampaListeMotore, public ::testing::WithParamInterface<CasoMemo>
{
};

TEST_P(MemoAvanzato, SiDisponeSuPiuRighe)
{
    const CasoMemo &c = GetParam();
    TMemoryData articoli;
    articoli.FieldDefs().Add(QStringLiteral("CODICE"), ftString, 10);
    articoli.FieldDefs().Add(QStringLiteral("SCHEDA"), ftMemo);
    articoli.FieldDefs().Add(QStringLiteral("PREZZO"), ftBCD, 2);
    articoli.Open();
    articoli.FieldByName("SCHEDA")->SetDisplayWidth(30);
    QStringList parole;
    // Numbered words are all different, so the PDF can be searched for each one, its place and its
    // repetitions.
    for (int i = 1; i <= c.parole; ++i)
        parole << QStringLiteral("parola%1").arg(i);
    // The text as a user types it: lines ended by CR LF.
    const QString scheda = parole.mid(0, 3).join(' ') + QStringLiteral("\r\n") + parole.mid(3).join(' ');
    aggiungi(articoli, {QStringLiteral("ART00005"), scheda, QStringLiteral("12,5")});
    aggiungi(articoli, {QStringLiteral("ART00010"), QStringLiteral("breve"), QStringLiteral("7")});
    m_stampa.Risposta = &articoli;
    // A print without column codes must work too; there are then no totals to draw.
    m_stampa.Codici = nullptr;
    m_ui.modalHandlers.enqueue([estesi = c.estesi](QWidget &w) {
        auto &d = dynamic_cast<TTitStForm &>(w);
        d.RadioGroup1->Scegli(0);
        d.CheckStampaMemoEstesi->setChecked(estesi);
        d.OKBtn->click();
        return d.result();
    });
    m_stampa.ButtonStampaClick();
    EXPECT_TRUE(m_ui.messages().isEmpty()) << m_ui.messages().join("\n").toStdString();
    const QString pdf = pdfStampato();
    ASSERT_FALSE(pdf.isEmpty()) << registro().join("\n").toStdString();
    conserva(pdf);
    const QString testo = testoPdf(pdf);
    // Every word once, in order, when the memo goes on over lines; else
    // the first words only, on the article's line.
    qsizetype dopo = 0;
    int trovate = 0;
    for (const QString &p : parole) {
        // The word boundaries keep parola1 from being found inside parola10 or parola1500.
        const QRegularExpression parola("\\b" + p + "\\b");
        const qsizetype qui = testo.indexOf(parola, dopo);
        // Each search starts where the last word was found, so the loop counts the leading words
        // printed in order and stops at the first that is missing or out of place.
        if (qui < 0)
            break;
        EXPECT_EQ(testo.count(parola), 1) << p.toStdString();
        dopo = qui;
        ++trovate;
    }
    // Three words take 23 characters and a fourth would end past the column's 30, so a single line
    // shows about three. The limit of 6 leaves room for a font with narrow letters.
    if (c.tutte)
        EXPECT_EQ(trovate, c.parole) << testo.toStdString();
    else
        EXPECT_LT(trovate, 6) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QRegularExpression("ART00005\\s+parola1 parola2"))) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QRegularExpression("ART00010\\s+breve\\s+7"))) << testo.toStdString();
    const QStringList r = registro();
    // Piece 4 of the log line is the page count. Without such a line the text is empty, toInt
    // gives 0 and the check fails.
    const QString pagine = r.filter(QRegularExpression("^--- pdf ")).value(0).section(' ', 4, 4);
    EXPECT_GE(pagine.toInt(), c.pagineMinime) << r.filter("--- pdf").join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Casi, MemoAvanzato,
                         ::testing::Values(CasoMemo{"estesa", true, 40, true, 1},
                                           CasoMemo{"su_una_riga", false, 40, false, 1},
                                           CasoMemo{"piu_lunga_di_una_pagina", true, 1500, true, 2}),
                         korvaf::test::caseName<CasoMemo>);

} // namespace
