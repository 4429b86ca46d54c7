// A record copied from one archive and pasted into another by a script of
// the host stand-in, as a host program would do it: an order with its rows
// copied from the branch's archive (a second archive of user 1, under a
// parameter of its own) and pasted as a new order into the demo archive,
// the paste dialog confirmed; then the rows are checked in both archives.
#include "EsecuzioneHost.h"

#include "support/CallContextFixture.h"

#include <QDir>
#include <QFile>

using namespace korvaf::test;

namespace {

const QString copiaOrdine70 = QStringLiteral(
    "<Copia><TabellaMaster>ORDINI</TabellaMaster><ChiavePrimaria><CampoChiave><Nome>NUMERO</Nome>"
    "<Valore>70</Valore></CampoChiave></ChiavePrimaria><TabelleDettagli><TabellaDettagli><Nome>"
    "RIGHEORDINI</Nome><CampiCollegamento><CampoCollegamento><TabMaster>NUMERO</TabMaster>"
    "<TabDettagli>NUMEROORDINE</TabDettagli></CampoCollegamento></CampiCollegamento>"
    "</TabellaDettagli></TabelleDettagli></Copia>");

// A new order: the number proposed as the greatest one plus one, the date
// carried over and editable, the number unique.
const QString incollaOrdine = QStringLiteral(
    "<Incolla><TabellaMasterI>ORDINI</TabellaMasterI><CampiPersI><CampoPersI><CampoI>NUMERO"
    "</CampoI><EtichettaI>Numero</EtichettaI><RiportoI>MaxIncrementato</RiportoI></CampoPersI>"
    "<CampoPersI><CampoI>DATA</CampoI><EtichettaI>Data</EtichettaI><RiportoI>RiportaUguale"
    "</RiportoI></CampoPersI></CampiPersI><CampiUnivoci><CampoUnivoco>NUMERO</CampoUnivoco>"
    "</CampiUnivoci></Incolla>");

// Dates and numbers as the server writes them, whatever the formats.
const QString colonneOrdine = QStringLiteral(
    "CAST(DATA AS VARCHAR(10)),CODICECLIENTE,CODICEPAGAMENTO,NOTE,CAST(TOTALE AS VARCHAR(20))");
const QString colonneRiga = QStringLiteral(
    "RIGA,CODICEARTICOLO,DESCRIZIONE,CAST(QUANTITA AS VARCHAR(20)),CAST(PREZZO AS VARCHAR(20)),"
    "CAST(SCONTO AS VARCHAR(20))");

class CopiaIncollaHostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The demo installation, made by the host itself.
        OpzioniHost opzioni;
        opzioni.ingresso = "# nothing but the demo\n";
        const EsitoHost demo = eseguiHost(
            {QStringLiteral("--script"), QStringLiteral("-"), QStringLiteral("demo"), cartella()},
            opzioni);
        ASSERT_EQ(demo.codice, 0) << demo.errori.toStdString();
        ASSERT_TRUE(QFile::exists(archivioDemo()));
        // The branch's archive: the demo's, with order 70 and its rows
        // changed there, so that what is pasted can only come from it.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(archivioSede()).absolutePath()));
        ASSERT_TRUE(QFile::copy(archivioDemo(), archivioSede()));
        runOn(archivioSede(),
              {QStringLiteral("UPDATE ORDINI SET NOTE='Ordine della sede: consegna lunedì', "
                              "CODICEPAGAMENTO='SEDE', TOTALE=1234.56 WHERE NUMERO=70"),
               QStringLiteral("UPDATE RIGHEORDINI SET QUANTITA=12.5, DESCRIZIONE='Vernice "
                              "all''acqua <bianca> & \"lucida\"' WHERE NUMEROORDINE=70 AND "
                              "RIGA=2"),
               QStringLiteral("UPDATE RIGHEORDINI SET SCONTO=NULL WHERE NUMEROORDINE=70 AND "
                              "RIGA=3")});
        runOn(utenti(), {QStringLiteral("INSERT INTO TABKAVRIUM (UTENTE,INTESTAZIONE,PARAMETRO,"
                                        "VALORE,PROGRESSIVO) VALUES (1,'DEMO','ArchivioSede','%1',"
                                        "2)")
                             .arg(archivioSede())});
    }

    QString cartella() const { return dir.file(QStringLiteral("programma")); }
    QString utenti() const { return cartella() + QStringLiteral("/user/user.fdb"); }
    QString archivioDemo() const
    {
        return cartella() + QStringLiteral("/archivi/demo/archivio.fdb");
    }
    QString archivioSede() const
    {
        return cartella() + QStringLiteral("/archivi/sede/archivio.fdb");
    }

    EsitoHost esegui(const QString &copione) const
    {
        OpzioniHost opzioni;
        opzioni.ingresso = copione.toUtf8();
        return eseguiHost({QStringLiteral("--program-dir"), cartella(), QStringLiteral("--script"),
                           QStringLiteral("-")},
                          opzioni);
    }
    static QString chiamate(const QString &dopo)
    {
        return QStringLiteral("call CopiaE2 1 \"%1\" ArchivioSede\n"
                              "call IncollaE 1 \"%2\"\n"
                              "wait-window Incolla\n")
                   .arg(QString(copiaOrdine70).replace('"', QLatin1String("\\\"")),
                        QString(incollaOrdine).replace('"', QLatin1String("\\\"")))
               + dopo;
    }

    static QStringList ordine(const QString &archivio, int numero)
    {
        return rowsOf(archivio, QStringLiteral("SELECT %1 FROM ORDINI WHERE NUMERO=%2")
                                    .arg(colonneOrdine)
                                    .arg(numero));
    }
    static QStringList righe(const QString &archivio, int numero)
    {
        return rowsOf(archivio,
                      QStringLiteral("SELECT %1 FROM RIGHEORDINI WHERE NUMEROORDINE=%2 ORDER BY "
                                     "RIGA")
                          .arg(colonneRiga)
                          .arg(numero));
    }
    static QString conteggi(const QString &archivio)
    {
        return rowsOf(archivio, QStringLiteral("SELECT (SELECT COUNT(*) FROM ORDINI),(SELECT "
                                               "COUNT(*) FROM RIGHEORDINI),(SELECT MAX(NUMERO) "
                                               "FROM ORDINI) FROM RDB$DATABASE"))
            .value(0);
    }

    TempDir dir;
};

} // namespace

TEST_F(CopiaIncollaHostTest, AnOrderWithItsRowsGoesFromTheBranchArchiveIntoTheDemoOne)
{
    const QStringList sorgente = ordine(archivioSede(), 70);
    const QStringList righeSorgente = righe(archivioSede(), 70);
    ASSERT_EQ(righeSorgente.size(), 6);
    const QString demoPrima = conteggi(archivioDemo());
    const QString sedePrima = conteggi(archivioSede());
    ASSERT_TRUE(demoPrima.endsWith(QLatin1String("|1200")));

    const EsitoHost esito = esegui(chiamate(QStringLiteral(
        "screenshot \"%1\"\n"
        "set IBDATA 05/03/2025\n"
        "click BitBtnOk\n")
                                                .arg(dir.file(QStringLiteral("incolla.png")))));
    ASSERT_EQ(esito.codice, 0) << esito.errori.toStdString();
    // The copy's length of "Copiato", then the paste confirmed.
    EXPECT_EQ(esito.uscita, "7\n1\n");
    EXPECT_TRUE(esito.errori.isEmpty()) << esito.errori.toStdString();
    EXPECT_TRUE(QFile::exists(dir.file(QStringLiteral("incolla.png"))));

    // The new order takes the number the dialog proposed (the greatest plus
    // one) and the date typed, day first; every other value is the
    // branch's, and so are its six rows, linked to the new number.
    QStringList atteso = sorgente;
    atteso.first().replace(QLatin1String("2023-02-19"), QLatin1String("2025-03-05"));
    EXPECT_EQ(sorgente, QStringList{"2023-02-19|C00322|SEDE|Ordine della sede: consegna "
                                    "lunedì|1234.56"});
    EXPECT_EQ(ordine(archivioDemo(), 1201), atteso);
    // An apostrophe in a text is written as the acute accent, as the
    // archives keep it.
    QStringList righeAttese = righeSorgente;
    righeAttese[1].replace(QLatin1Char('\''), QChar(0x00B4));
    EXPECT_EQ(righeAttese[1],
              QStringLiteral("2|ART00083|Vernice all\u00B4acqua <bianca> & \"lucida\"|12.500|"
                             "10.00|0.00"));
    EXPECT_EQ(righe(archivioDemo(), 1201), righeAttese);
    EXPECT_TRUE(righeAttese[2].endsWith(QLatin1String("|null")));

    // One order and six rows more in the demo archive, its own order 70
    // untouched; the branch's archive as it was.
    EXPECT_EQ(conteggi(archivioDemo()), QStringLiteral("1201|%1|1201")
                                            .arg(demoPrima.section('|', 1, 1).toInt() + 6));
    EXPECT_NE(ordine(archivioDemo(), 70), sorgente);
    EXPECT_EQ(conteggi(archivioSede()), sedePrima);
}

TEST_F(CopiaIncollaHostTest, ADuplicateNumberIsToldAndACancelledPasteWritesNothing)
{
    const QString demoPrima = conteggi(archivioDemo());
    const EsitoHost esito = esegui(chiamate(QStringLiteral("set IBNUMERO 70\n"
                                                           "answer Ok\n"
                                                           "click BitBtnOk\n"
                                                           "expect-message duplicati\n"
                                                           "click BitBtnAnnulla\n")));
    ASSERT_EQ(esito.codice, 0) << esito.errori.toStdString();
    EXPECT_EQ(esito.uscita, "7\n0\n");
    EXPECT_EQ(esito.errori, QStringLiteral("[warning] Attenzione inseriti valori duplicati perchè "
                                           "già presenti, controllare e riprovare"));
    EXPECT_EQ(conteggi(archivioDemo()), demoPrima);
    EXPECT_EQ(righe(archivioDemo(), 1201), QStringList());
}
