// The paste of a copied document as a new customer order (IncollaFtE).

#include "../copia/CopiaFixture.h"
#include "copypaste/incolla/IncollaRecord.h"
#include "copypaste/incolla/TIncollaForm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace korvaf;
using namespace korvaf::test;

namespace {

// Pastes a copied invoice as a customer order through IncollaFtE and checks the dialog, the
// messages and the rows written. SetUp creates ORDC and RIGHEORDC, sets the key generator to 40
// and leaves a three-line invoice on the clipboard, so a test mainly supplies a driver for the
// dialog. The driver runs while IncollaFtE is in progress: it types the references, presses OK and
// returns the dialog's result. SetUp runs once per test, so the cases of a loop share one archive
// and their orders add up. The names below become VARCHAR(40) columns of ORDC.
const char *const colonneOrdc[] = {
    "LINEA", "NDOCUMENTO", "TIPODOCUMENTO", "CODICECLIENTE", "AGENTE", "CODICEBANCA", "BANCA",
    "CODICEBANCAABI", "CODICESPORTELLOCAB", "NCONTOCORRENTE", "CODICEPAGAMENTO",
    "DECORRENZAPAGAMENTO", "NOTE", "INFO1", "INFO2", "DIVISA", "CAMBIO", "MOSTRAINVALUTA",
    "RAGSOCDEST", "INDIRIZZODEST", "CAPDEST", "CITTADEST", "PROVINCIADEST", "NAZIONEDEST",
    "ORAINIZIOTRASP", "TRASPORTOACURA", "VETTORE", "PORTO", "PESO", "COLLI", "ASPETTOBENI",
    "OPERATORE", "SPESETRASPORTO", "SPESEIMBALLO", "PROTOCOLLOESAGENZIAENTRATE"};

class DocumentoTest : public CopiaTest
{
protected:
    // The base SetUp comes first because the tables and the clipboard build on what it prepares.
    // The clipboard is filled last; a test that needs another document overwrites it before
    // pasting.
    void SetUp() override
    {
        CopiaTest::SetUp();
        RegistraIncollaRecord();
        // The statement stays open here: the loop appends the text columns with their leading
        // commas, and the call to tabelle adds the closing parenthesis. NDOCUMENTO is one of those
        // text columns, so queries compare it with a quoted value.
        QString ordc = QStringLiteral("CREATE TABLE ORDC (ID INTEGER NOT NULL PRIMARY KEY, "
                                      "DATADOCUMENTO DATE, DATAINIZIOTRASP DATE, "
                                      "DATAPROTESAGENZIAENTRATE DATE, FATTURATO SMALLINT, "
                                      "STAMPATO SMALLINT, SCARICATO SMALLINT, "
                                      "GENERARENOTEESENZIONE SMALLINT, "
                                      "TOTALEIMPONIBILE NUMERIC(15,2)");
        for (const char *c : colonneOrdc)
            ordc += QStringLiteral(", %1 VARCHAR(40)").arg(QString::fromLatin1(c));
        tabelle({ordc + QLatin1Char(')'),
                 "CREATE TABLE RIGHEORDC (CODICEDOCUMENTO INTEGER, NRIGA INTEGER, "
                 "CODICEARTICOLO VARCHAR(20), ESTENSIONECODICE VARCHAR(5), "
                 "CODICEARTICOLOCLIFOR VARCHAR(20), DESCRIZIONE VARCHAR(60), UDM VARCHAR(5), "
                 "QUANTITAINCIFRE NUMERIC(15,4), PREZZOUNITARIO NUMERIC(15,4), "
                 "SCONTO NUMERIC(5,2), SCONTO2 NUMERIC(5,2), SCONTO3 NUMERIC(5,2), "
                 "IMPORTO NUMERIC(15,2), CODIVA VARCHAR(5), NOTE VARCHAR(60), "
                 "PERCPROVVIGIONE NUMERIC(5,2), AGENTE VARCHAR(10), SERIALE VARCHAR(20), "
                 "UBICAZIONE VARCHAR(20), DATASCADENZA DATE)",
                 "CREATE GENERATOR IDORDCCOUNTER", "SET GENERATOR IDORDCCOUNTER TO 40"});
        // The amounts add up to 10.5 + 2.25 = 12.75, the third being empty. The empty quantity,
        // amount and dates must reach the order lines as null. Righe is declared further down,
        // which works because a member function body sees the whole class.
        ui::setClipboardText(copiaDocumento({Righe{
            {"NRIGA=1", "CODICEARTICOLO=A1", "QUANTITA=2", "IMPORTO=10.5",
             "DATASCADENZA=31/12/2024"},
            {"NRIGA=2", "CODICEARTICOLO=A2", "QUANTITA=", "IMPORTO=2.25", "DATASCADENZA="},
            {"NRIGA=3", "CODICEARTICOLO=A3", "QUANTITA=1", "IMPORTO=", "DATASCADENZA="}}}));
    }

    // The rows of a copied detail table, each a list of "NOME=valore" texts.
    using Righe = QList<QStringList>;

    // A copied invoice: its header and its detail tables.
    static QString copiaDocumento(const QList<Righe> &tabelleDettagli)
    {
        TXMLCopiaType c = NewCopia();
        c.SetTabellaMaster(QStringLiteral("FATTURE"));
        // The lower-case ragsocdest must still fill RAGSOCDEST. The two apostrophes fare
        // differently: the one in ragsocdest is expected as an acute accent, the one in INFO1
        // unchanged.
        const QStringList testata = {"ID=5", "CODICECLIENTE=C01", "CODICEAGENTE=",
                                     "ragsocdest=L'Emporio", "INFO1=l'info",
                                     "DATAINIZIOTRASP=05/03/2024"};
        // The cut is at the first equals sign, so a value may hold further ones. "CODICEAGENTE="
        // yields a field with an empty value, not a missing field.
        for (const QString &t : testata) {
            TXMLCampoMasterType m = c.CampiMaster().Add();
            m.SetNome(t.section(QLatin1Char('='), 0, 0));
            m.SetValore(t.section(QLatin1Char('='), 1));
        }
        int t = 0;
        for (const Righe &righeTesti : tabelleDettagli) {
            TXMLTabellaDettagliType righe = c.TabelleDettagli().Add();
            // The first table is named RIGHEFT and any later one SCADENZEFT. The increment sits in
            // the condition and so happens once per table.
            righe.SetNome(t++ == 0 ? QStringLiteral("RIGHEFT") : QStringLiteral("SCADENZEFT"));
            int n = 0;
            for (const QStringList &r : righeTesti) {
                TXMLCampiDettagliType riga = righe.CampiDettagli().Add();
                // Riga counts from 0 within its table, while the NRIGA field in the test data
                // counts from 1.
                riga.SetRiga(n++);
                for (const QString &testo : r) {
                    TXMLCampoDettagliType f = riga.CampoDettagli().Add();
                    f.SetNome(testo.section(QLatin1Char('='), 0, 0));
                    f.SetValore(testo.section(QLatin1Char('='), 1));
                }
            }
        }
        return c.XML();
    }

    // IncollaFtE on a request with a row for each of Campi (the four
    // references unless told otherwise); the test types and presses OK as
    // Guida says.
    int incollaDocumento(const std::function<int(TIncollaForm &)> &Guida,
                         const QStringList &Campi = {"DATADOCUMENTO|Data", "NDOCUMENTO|Numero",
                                                     "LINEA|Linea", "TIPODOCUMENTO|Tipo"})
    {
        // The driver must be queued before IncollaFtE is called, because that call runs the dialog
        // and returns only after it. The cast is unchecked, so the next modal window has to be the
        // paste form.
        scripted.modalHandlers.enqueue(
            [Guida](QWidget &w) { return Guida(static_cast<TIncollaForm &>(w)); });
        QString xml = QStringLiteral("<Incolla><TabellaMasterI>ORDC</TabellaMasterI><CampiPersI>");
        // The two-string arg fills both places in one pass, so a percent sign in a name is not
        // taken for a place marker. The texts go in without XML escaping and must hold no
        // ampersand or angle bracket. "LINEA|Linea" gives CampoI LINEA and EtichettaI Linea.
        for (const QString &c : Campi)
            xml += QStringLiteral("<CampoPersI><CampoI>%1</CampoI><EtichettaI>%2</EtichettaI>"
                                  "</CampoPersI>")
                       .arg(c.section(QLatin1Char('|'), 0, 0), c.section(QLatin1Char('|'), 1));
        xml += QStringLiteral("</CampiPersI></Incolla>");
        return IncollaFtE(1, xml.toUtf8().constData());
    }

    // Finds the edit by its object name, "IB" plus the column. The result is null when the request
    // had no row for that column, so callers that may meet this test it first.
    static QLineEdit *edit(TIncollaForm &d, const char *campo)
    {
        return d.PanelLav->findChild<QLineEdit *>(QStringLiteral("IB") + QString::fromLatin1(campo));
    }

    // Types date, number, line and type in the edits the dialog has.
    static void riferimenti(TIncollaForm &d, const QStringList &valori)
    {
        const char *campi[] = {"DATADOCUMENTO", "NDOCUMENTO", "LINEA", "TIPODOCUMENTO"};
        // A reference without an edit is skipped, which lets a request with fewer rows use the
        // same helper. value(i) gives an empty text past the end of a short list.
        for (int i = 0; i < 4; ++i)
            if (QLineEdit *e = edit(d, campi[i]))
                e->setText(valori.value(i));
    }
    // Reads in the order in which riferimenti writes, so the result compares directly with the
    // list that was typed. An absent edit shows up as "(manca)" instead of being dereferenced.
    static QStringList digitati(TIncollaForm &d)
    {
        QStringList testi;
        for (const char *c : {"DATADOCUMENTO", "NDOCUMENTO", "LINEA", "TIPODOCUMENTO"})
            testi << (edit(d, c) ? edit(d, c)->text() : QStringLiteral("(manca)"));
        return testi;
    }
    // The result is set to -1 before the click so that an open dialog can be told from a closed
    // one. Closing overwrites it, with 1 on success; a warning that keeps the dialog open leaves
    // -1 in place.
    static int ok(TIncollaForm &d)
    {
        d.setResult(-1);
        d.BitBtnOk->click();
        return d.result();
    }
};

} // namespace

TEST_F(DocumentoTest, TheDocumentBecomesAnOrderWithItsLinesAndTotal)
{
    EXPECT_EQ(incollaDocumento([](TIncollaForm &d) {
                  EXPECT_EQ(d.PanelTop->text(), QStringLiteral("Incolla documento da fatture"));
                  riferimenti(d, {"01/06/2024", "12", "A", "OC"});
                  return ok(d);
              }),
              1);
    // Key 41 is the generator's 40 plus one, and 12,75 is the sum of the line amounts. The agent
    // was copied with an empty value and must be null, while FATTURATO must be 0.
    EXPECT_EQ(archiveRows(QStringLiteral(
                  "SELECT ID, LINEA, DATADOCUMENTO, NDOCUMENTO, TIPODOCUMENTO, CODICECLIENTE, "
                  "AGENTE, RAGSOCDEST, INFO1, DATAINIZIOTRASP, FATTURATO, "
                  "PROTOCOLLOESAGENZIAENTRATE, DATAPROTESAGENZIAENTRATE, GENERARENOTEESENZIONE, "
                  "TOTALEIMPONIBILE FROM ORDC")),
              QStringList{QStringLiteral("41|A|01/06/2024|12|OC|C01|null|L\u00b4Emporio|l'info|"
                                         "05/03/2024|0|null|null|0|12,75")});
    // CODICEDOCUMENTO repeats the order's key 41 and ties the lines to it. The copied QUANTITA
    // lands in QUANTITAINCIFRE, and the empty values come back as null instead of 0.
    EXPECT_EQ(archiveRows(QStringLiteral("SELECT CODICEDOCUMENTO, NRIGA, CODICEARTICOLO, "
                                         "QUANTITAINCIFRE, IMPORTO, DATASCADENZA FROM RIGHEORDC "
                                         "ORDER BY NRIGA")),
              (QStringList{"41|1|A1|2|10,5|31/12/2024", "41|2|A2|null|2,25|null",
                           "41|3|A3|1|null|null"}));
}

TEST_F(DocumentoTest, MissingReferencesAreToldInOrderAndTheDialogKeepsWhatWasTyped)
{
    QStringList esiti;
    EXPECT_EQ(incollaDocumento([&](TIncollaForm &d) {
                  // Number and line are both empty, but only the number is told, because a press
                  // of OK reports just the first problem.
                  riferimenti(d, {"01/06/2024", "", "", "OC"});
                  esiti << QString::number(ok(d));
                  // 31 February has the right shape but is no calendar date, so it passes the test
                  // for missing values and fails the one for validity.
                  riferimenti(d, {"31/02/2024", "12", "A", "OC"});
                  esiti << QString::number(ok(d));
                  riferimenti(d, {"01/06/2024", "12", "A", "OC"});
                  esiti << QString::number(ok(d));
                  return d.result();
              }),
              1);
    EXPECT_EQ(esiti, (QStringList{"-1", "-1", "1"}));
    EXPECT_EQ(scripted.messages(QStringLiteral("warning")),
              (QStringList{"Attenzione: è necessario impostare il numero",
                           "Attenzione: la data \"31/02/2024\" non è una data valida (gg/mm/aaaa)"}));
    EXPECT_EQ(archiveRows(QStringLiteral("SELECT COUNT(*) FROM ORDC")), QStringList{"1"});
}

// The first paste is asserted, since without its order there would be nothing for the second to
// collide with. Both read the same clipboard and type the same four references.
TEST_F(DocumentoTest, ASecondOrderWithTheSameReferencesIsRefused)
{
    ASSERT_EQ(incollaDocumento([](TIncollaForm &d) {
                  riferimenti(d, {"01/06/2024", "12", "A", "OC"});
                  return ok(d);
              }),
              1);
    EXPECT_EQ(incollaDocumento([](TIncollaForm &d) {
                  riferimenti(d, {"01/06/2024", "12", "A", "OC"});
                  const int r = ok(d);
                  // -1 only means that the dialog is still open; the driver has to end it, and 0
                  // does so as a cancel.
                  return r == -1 ? 0 : r;
              }),
              0);
    EXPECT_EQ(scripted.messages(QStringLiteral("warning")),
              QStringList{"Attenzione: esiste già un documento con questi riferimenti"});
    EXPECT_EQ(archiveRows(QStringLiteral("SELECT COUNT(*) FROM ORDC")), QStringList{"1"});
}

TEST_F(DocumentoTest, ARejectedOrderLeavesErroreSqlAndNothingWritten)
{
    ASSERT_TRUE(QDir(programFolder()).mkpath(QStringLiteral("ini_log_err")));
    // The dialog accepts the line "AB", but its length of 2 breaks the constraint, so the failure
    // comes from the database during the insert.
    runOn(archive(), {"ALTER TABLE ORDC ADD CONSTRAINT LINEA_CORTA CHECK (CHAR_LENGTH(LINEA) < 2)"});
    const QString vecchia = QDir::currentPath();
    // The current folder is moved to a known place, so a file written relative to it would be
    // found by the check below. It is restored before the assertions, as a failed ASSERT would
    // leave the test early.
    QDir::setCurrent(dir.path());
    const int esito = incollaDocumento([](TIncollaForm &d) {
        riferimenti(d, {"01/06/2024", "12", "AB", "OC"});
        return ok(d);
    });
    QDir::setCurrent(vecchia);
    EXPECT_EQ(esito, 0);
    const QStringList errori = scripted.messages(QStringLiteral("error"));
    ASSERT_EQ(errori.size(), 1);
    EXPECT_TRUE(errori[0].startsWith(QStringLiteral(
        "Errore interno durante l'operazione: impossibile copiare correttamente il documento\r")));
    // The program's log folder, never the folder the host was started in.
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("Errore.sql"))));
    QFile file(dir.file(QStringLiteral("programma/ini_log_err/Errore.sql")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString testo = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(testo.startsWith(QStringLiteral("INSERT INTO ORDC(\r\n\"ID\",\r\n\"LINEA\",")));
    // The date typed as 01/06/2024, day first, appears in the statement month first as 06/01/2024.
    // The comment before each of these values names its column.
    EXPECT_TRUE(testo.contains(QStringLiteral("--LINEA\r\n'AB',\r\n--DATADOCUMENTO\r\n'06/01/2024',")));
    EXPECT_EQ(archiveRows(QStringLiteral("SELECT COUNT(*) FROM ORDC")), QStringList{"0"});
    EXPECT_EQ(archiveRows(QStringLiteral("SELECT COUNT(*) FROM RIGHEORDC")), QStringList{"0"});
}

// Twelve cases, each in its own dialog: a faulty set of references, one warning, then a corrected
// set that must be accepted. An empty or blank text counts as missing, and the order of the checks
// is date, number, line, type, then the validity of the date.
TEST_F(DocumentoTest, EachMissingOrWrongReferenceIsToldAloneAndNothingIsWritten)
{
    const QString data = QStringLiteral("Attenzione: è necessario impostare la data");
    const QString numero = QStringLiteral("Attenzione: è necessario impostare il numero");
    const QString linea = QStringLiteral("Attenzione: è necessario impostare la linea");
    const QString tipo = QStringLiteral("Attenzione: è necessario impostare il tipo documento");
    const auto nonData = [](const char *testo) {
        return QStringLiteral("Attenzione: la data \"%1\" non è una data valida (gg/mm/aaaa)")
            .arg(QString::fromUtf8(testo));
    };
    struct Caso
    {
        QStringList digitati; // date, number, line, type
        QString avviso;
    } casi[] = {
        {{"", "", "", ""}, data},
        {{"", "12", "A", "OC"}, data},
        {{"   ", "12", "A", "OC"}, data},
        {{"01/06/2024", "", "A", "OC"}, numero},
        {{"01/06/2024", "12", "", "OC"}, linea},
        {{"01/06/2024", "12", "", ""}, linea},
        {{"01/06/2024", "12", " ", "OC"}, linea},
        {{"01/06/2024", "12", "A", ""}, tipo},
        {{"01/06/2024", "12", "A", "  "}, tipo},
        // A missing reference is told before a date that is not one.
        {{"31/02/2024", "12", "A", ""}, tipo},
        {{"2024-06-01", "12", "A", "OC"}, nonData("2024-06-01")},
        {{"oggi", "12", "A", "OC"}, nonData("oggi")},
    };
    QStringList attesi;
    int k = 0;
    for (const Caso &caso : casi) {
        SCOPED_TRACE(caso.digitati.join(QLatin1Char(';')).toStdString());
        // Forgets the messages of the earlier cases, so the comparisons below see only this one.
        scripted.records.clear();
        int primo = 0;
        QStringList rimasti;
        // A new number per case keeps the corrected order from being refused as a duplicate of an
        // earlier one.
        const QString nuovoNumero = QString::number(100 + k);
        // After the warning the user corrects the references in the same
        // dialog and confirms: the order gets the next key, as if the
        // warning had never been.
        EXPECT_EQ(incollaDocumento([&](TIncollaForm &d) {
                      riferimenti(d, caso.digitati);
                      primo = ok(d);
                      rimasti = digitati(d);
                      riferimenti(d, {"01/06/2024", nuovoNumero, "A", "OC"});
                      return ok(d);
                  }),
                  1);
        EXPECT_EQ(primo, -1);
        // The refused texts must still be in the edits exactly as typed, blanks included.
        EXPECT_EQ(rimasti, caso.digitati);
        EXPECT_EQ(scripted.messages(QStringLiteral("warning")), QStringList{caso.avviso});
        EXPECT_EQ(scripted.messages(QStringLiteral("error")), QStringList());
        // Keys run on without gaps: case 0 gets 41 and case 11 gets 52. A key drawn by a refused
        // attempt would shift the later ones.
        attesi << QStringLiteral("%1|A|01/06/2024|%2|OC").arg(41 + k).arg(nuovoNumero);
        ++k;
    }
    EXPECT_EQ(archiveRows(QStringLiteral(
                  "SELECT ID, LINEA, DATADOCUMENTO, NDOCUMENTO, TIPODOCUMENTO FROM ORDC ORDER BY ID")),
              attesi);
    // Three lines per order, so 36 after the twelve cases; a refused attempt that wrote lines
    // would raise the count.
    EXPECT_EQ(archiveRows(QStringLiteral("SELECT COUNT(*) FROM RIGHEORDC")),
              QStringList{QString::number(3 * k)});
}

TEST_F(DocumentoTest, ARequestWithoutTheTypeRowIsToldTheTypeIsMissing)
{
    int primo = 0;
    EXPECT_EQ(incollaDocumento(
                  [&](TIncollaForm &d) {
                      // "OC" goes nowhere, because the request has no row for the type and so the
                      // dialog has no edit for it. The check must still find the type missing, and
                      // cancelling is the way out.
                      riferimenti(d, {"01/06/2024", "12", "A", "OC"});
                      primo = ok(d);
                      d.BitBtnAnnulla->click();
                      return d.result();
                  },
                  {"DATADOCUMENTO|Data", "NDOCUMENTO|Numero", "LINEA|Linea"}),
              0);
    EXPECT_EQ(primo, -1);
    EXPECT_EQ(scripted.messages(QStringLiteral("warning")),
              QStringList{"Attenzione: è necessario impostare il tipo documento"});
    EXPECT_EQ(archiveRows(QStringLiteral("SELECT COUNT(*) FROM ORDC")), QStringList{"0"});
    // GEN_ID with a step of 0 reads the generator without advancing it. Still 40 means that the
    // refused attempt used up no key.
    EXPECT_EQ(archiveRows(QStringLiteral("SELECT GEN_ID(IDORDCCOUNTER, 0) FROM RDB$DATABASE")),
              QStringList{"40"});
}

TEST_F(DocumentoTest, ADocumentWithoutLinesBecomesAnOrderWithoutLinesOrTotal)
{
    const Righe rigaScadenza = {
        {"NRIGA=1", "CODICEARTICOLO=S1", "QUANTITA=1", "IMPORTO=99", "DATASCADENZA=30/06/2024"}};
    struct Caso
    {
        const char *nome;
        // A list with one empty Righe is a copy whose lines table has no rows, while an empty list
        // is a copy with no detail table. The 99 in the second table must show up neither as a
        // line nor in the total.
        QList<Righe> tabelle;
    } casi[] = {
        {"the lines' table is empty", {Righe{}}},
        // Only the first detail table holds the lines.
        {"the lines' table is empty, the next one is not", {Righe{}, rigaScadenza}},
        {"no detail table at all", {}},
    };
    int k = 0;
    for (const Caso &caso : casi) {
        SCOPED_TRACE(caso.nome);
        scripted.records.clear();
        // Replaces the invoice that SetUp left on the clipboard; otherwise its three lines would
        // be pasted.
        ui::setClipboardText(copiaDocumento(caso.tabelle));
        const QString numero = QString::number(200 + k);
        EXPECT_EQ(incollaDocumento([&](TIncollaForm &d) {
                      riferimenti(d, {"01/06/2024", numero, "B", "OC"});
                      return ok(d);
                  }),
                  1);
        EXPECT_EQ(scripted.messages(), QStringList());
        // Without lines the total is null, not 0, while the flags are still 0. The three cases
        // give keys 41 to 43 with numbers 200 to 202, and the number picks out the row of this
        // case.
        EXPECT_EQ(archiveRows(QStringLiteral(
                      "SELECT ID, LINEA, DATADOCUMENTO, NDOCUMENTO, TIPODOCUMENTO, CODICECLIENTE, "
                      "AGENTE, RAGSOCDEST, INFO1, DATAINIZIOTRASP, FATTURATO, STAMPATO, SCARICATO, "
                      "GENERARENOTEESENZIONE, TOTALEIMPONIBILE FROM ORDC WHERE NDOCUMENTO='%1'")
                      .arg(numero)),
                  QStringList{QStringLiteral("%1|B|01/06/2024|%2|OC|C01|null|L\u00b4Emporio|l'info|"
                                             "05/03/2024|0|0|0|0|null")
                                  .arg(41 + k)
                                  .arg(numero)});
        ++k;
    }
    EXPECT_EQ(archiveRows(QStringLiteral("SELECT COUNT(*) FROM ORDC")), QStringList{"3"});
    EXPECT_EQ(archiveRows(QStringLiteral("SELECT COUNT(*) FROM RIGHEORDC")), QStringList{"0"});
}
