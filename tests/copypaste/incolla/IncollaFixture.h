#pragma once

// Two archives of user 1 (the parameters "Archivio" and "ArchivioB") with
// customers and their addresses; copies run through CopiaE, pastes
// through IncollaE2 with the dialog driven by a test.

#include "../copia/CopiaFixture.h"
#include "copypaste/incolla/IncollaRecord.h"
#include "copypaste/incolla/TIncollaForm.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace korvaf::test {

class IncollaTest : public CopiaTest
{
protected:
    void SetUp() override
    {
        CopiaTest::SetUp();
        RegistraIncollaRecord();
        const QStringList schema = {
            "CREATE TABLE CLIENTI (CODICE INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(30), "
            "FIDO NUMERIC(15,2), DATA DATE, FOTO BLOB SUB_TYPE 0)",
            "CREATE TABLE INDIRIZZI (CLIENTE INTEGER, VIA VARCHAR(30), N INTEGER)",
            "CREATE GENERATOR CLIENTICOUNTER",
            "SET GENERATOR CLIENTICOUNTER TO 500",
            "CREATE TABLE ORDC (ID INTEGER NOT NULL PRIMARY KEY, LINEA VARCHAR(3), "
            "SERDOC VARCHAR(10), DATADOCUMENTO DATE, NDOCUMENTO INTEGER, INFO3 VARCHAR(10), "
            "DATAORDINECLI DATE, NUMEROORDINECLI INTEGER)",
            "CREATE GENERATOR ORDCCOUNTER",
            "SET GENERATOR ORDCCOUNTER TO 20"};
        tabelle(schema);
        tabelle({"INSERT INTO CLIENTI VALUES (7, 'Rossi d\xc2\xb4Italia', 1234.5, '2024-03-05', "
                 "x'00FF')",
                 "INSERT INTO INDIRIZZI VALUES (7, 'Via Roma', 1)",
                 "INSERT INTO INDIRIZZI VALUES (7, 'Via Po', 2)",
                 "INSERT INTO ORDC (ID, LINEA, DATADOCUMENTO, NDOCUMENTO) "
                 "VALUES (3, 'A', '2024-03-05', 11)"});
        createHostArchive(archivioB());
        runOn(archivioB(), schema);
        runOn(userDatabase(),
              {QStringLiteral("INSERT INTO TABKAVRIUM (UTENTE,INTESTAZIONE,PARAMETRO,VALORE,"
                              "PROGRESSIVO) VALUES (1,'DITTA1','ArchivioB','%1',2)")
                   .arg(archivioB())});
    }

    QString archivioB() const { return dir.file(QStringLiteral("dati/archivio_b.fdb")); }
    QStringList righeB(const QString &query) { return rowsOf(archivioB(), query); }

    // Copies customer 7 with its addresses from the first archive.
    void copiaCliente()
    {
        ASSERT_EQ(copia(richiesta(QStringLiteral("CLIENTI"), {QStringLiteral("CODICE=7")},
                                  QStringLiteral("<TabelleDettagli>")
                                      + dettagli(QStringLiteral("INDIRIZZI"),
                                                 {QStringLiteral("CODICE>CLIENTE")})
                                      + QStringLiteral("</TabelleDettagli>"))),
                  7);
    }

    // Pastes into the archive of Parametro; Guida drives the dialog and
    // returns its result (it may press OK several times).
    int incolla(const QString &Xml, const std::function<int(TIncollaForm &)> &Guida,
                const char *Parametro = "ArchivioB")
    {
        scripted.modalHandlers.enqueue([Guida](QWidget &w) {
            auto &dialogo = static_cast<TIncollaForm &>(w);
            return Guida(dialogo);
        });
        return IncollaE2(1, Xml.toUtf8().constData(), Parametro);
    }

    static QLineEdit *edit(TIncollaForm &d, const QString &campo)
    {
        return d.PanelLav->findChild<QLineEdit *>(QStringLiteral("IB") + campo);
    }
    // Presses OK; the dialog's result when it closed, -1 while it is open.
    static int ok(TIncollaForm &d)
    {
        d.setResult(-1);
        d.BitBtnOk->click();
        return d.result();
    }
};

// An Incolla request: table, generator, rows "CAMPO|Etichetta|Riporto",
// unique columns.
inline QString richiestaIncolla(const QString &tabella, const QString &generatore,
                                const QStringList &righe, const QStringList &univoci = {})
{
    TXMLIncollaType incolla = NewIncolla();
    incolla.SetTabellaMasterI(tabella);
    if (!generatore.isEmpty())
        incolla.SetGeneratoreI(generatore);
    for (const QString &r : righe) {
        const QStringList parti = r.split(QLatin1Char('|'));
        TXMLCampoPersIType p = incolla.CampiPersI().Add();
        p.SetCampoI(parti.value(0));
        p.SetEtichettaI(parti.value(1));
        if (parti.size() > 2)
            p.SetRiportoI(parti.mid(2).join(QLatin1Char('|')));
    }
    for (const QString &u : univoci)
        incolla.CampiUnivoci().Add(u);
    return incolla.XML();
}

} // namespace korvaf::test
