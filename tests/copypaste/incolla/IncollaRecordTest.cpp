// The record paste through the paste dialog, from one archive to another
// and within one.

#include "IncollaFixture.h"

#include "copypaste/incolla/RiportoIncolla.h"
#include "support/Skips.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>

using namespace korvaf;
using namespace korvaf::test;

// Pastes a copied record through IncollaE2 and checks the rows, messages and debug file it leaves.
// Most tests copy customer 7 with its two addresses from the first archive, build a request with
// richiestaIncolla, and paste into the second archive while a lambda drives the dialog. The copy
// has to come first, since the paste takes its data from the clipboard. The customers' generator
// starts at 500, so the first key drawn is 501, and the addresses must follow whatever key is
// finally written. The order tests use ORDC, whose generator starts at 20.
TEST_F(IncollaTest, ACustomerGoesToAnotherArchiveUnderTheKeyTheDialogShows)
{
    copiaCliente();
    const QString xml = richiestaIncolla(QStringLiteral("CLIENTI"), QStringLiteral("CLIENTICOUNTER"),
                                         {QStringLiteral("CODICE|Codice|RiportaValoreDaGeneratore"),
                                          QStringLiteral("NOME|Nome|RiportaUguale")});
    QString mostrato;
    const int esito = incolla(xml, [&](TIncollaForm &d) {
        // The key is read before OK is pressed, so the generator value is already drawn when the
        // dialog opens. The row must then carry this same 501, not a second value.
        mostrato = edit(d, QStringLiteral("CODICE"))->text();
        // The typed apostrophe must be stored as an acute accent, while the two accented letters
        // have to pass through unchanged.
        edit(d, QStringLiteral("NOME"))->setText(QStringLiteral("Rossi d'Italia \u00c2\u00e2 2"));
        return ok(d);
    });
    EXPECT_EQ(esito, 1);
    EXPECT_EQ(mostrato, QStringLiteral("501"));
    // FIDO, DATA and FOTO have no row in the request and are still copied. The two bytes of the
    // blob, 00 and FF, come back as the characters U+0000 and U+00FF, so a zero byte must not cut
    // the value short.
    EXPECT_EQ(righeB(QStringLiteral("SELECT CODICE, NOME, FIDO, DATA, FOTO FROM CLIENTI")),
              QStringList{QStringLiteral("501|Rossi d\u00b4Italia \u00c2\u00e2 2|1234,5|05/03/2024|"
                                         "\u0000\u00ff")});
    // Both addresses had CLIENTE 7. The link CODICE>CLIENTE given at the copy makes them take the
    // new key 501.
    EXPECT_EQ(righeB(QStringLiteral("SELECT CLIENTE, VIA, N FROM INDIRIZZI ORDER BY N")),
              (QStringList{"501|Via Roma|1", "501|Via Po|2"}));
    EXPECT_EQ(scripted.messages(), QStringList());
}

TEST_F(IncollaTest, WhatTheUserTypesForTheKeyIsWrittenAndTheLinksFollowIt)
{
    copiaCliente();
    const QString xml = richiestaIncolla(QStringLiteral("CLIENTI"), QStringLiteral("CLIENTICOUNTER"),
                                         {QStringLiteral("CODICE|Codice|RiportaValoreDaGeneratore")});
    EXPECT_EQ(incolla(xml, [&](TIncollaForm &d) {
                  // Typing replaces the 501 that the generator proposed; both the customer and its
                  // addresses must use 900.
                  edit(d, QStringLiteral("CODICE"))->setText(QStringLiteral("900"));
                  return ok(d);
              }),
              1);
    EXPECT_EQ(righeB(QStringLiteral("SELECT CODICE FROM CLIENTI")), QStringList{"900"});
    // DISTINCT folds the two addresses into one row, so a single 900 proves that neither kept the
    // old key 7.
    EXPECT_EQ(righeB(QStringLiteral("SELECT DISTINCT CLIENTE FROM INDIRIZZI")), QStringList{"900"});
}

TEST_F(IncollaTest, WithNoMarkedColumnTheFirstKeyTakesANewGeneratorValue)
{
    copiaCliente();
    // No row asks for CODICE, so the dialog has no edit for the key, yet it must not stay 7: it
    // takes 501 from the generator. The part after "Costante|" is the fixed value for NOME.
    const QString xml = richiestaIncolla(QStringLiteral("CLIENTI"), QStringLiteral("CLIENTICOUNTER"),
                                         {QStringLiteral("NOME|Nome|Costante|Bianchi")});
    EXPECT_EQ(incolla(xml, [&](TIncollaForm &d) { return ok(d); }), 1);
    EXPECT_EQ(righeB(QStringLiteral("SELECT CODICE, NOME FROM CLIENTI")),
              QStringList{"501|Bianchi"});
    EXPECT_EQ(righeB(QStringLiteral("SELECT DISTINCT CLIENTE FROM INDIRIZZI")), QStringList{"501"});
}

TEST_F(IncollaTest, ADuplicateIsToldTheDialogStaysOpenAndANewValueIsPasted)
{
    // The bytes C2 B4 are the acute accent in UTF-8, the form in which the copied name is stored
    // too. The dialog shows it as a plain apostrophe, so the duplicate is found only if the typed
    // text is converted back before the comparison.
    runOn(archivioB(), {"INSERT INTO CLIENTI (CODICE, NOME) VALUES (1, 'Rossi d\xc2\xb4Italia')"});
    copiaCliente();
    const QString xml = richiestaIncolla(QStringLiteral("CLIENTI"), QStringLiteral("CLIENTICOUNTER"),
                                         {QStringLiteral("CODICE|Codice|RiportaValoreDaGeneratore"),
                                          QStringLiteral("NOME|Nome|RiportaUguale")},
                                         {QStringLiteral("NOME")});
    int primo = 0;
    QString mostrato;
    EXPECT_EQ(incolla(xml, [&](TIncollaForm &d) {
                  mostrato = edit(d, QStringLiteral("NOME"))->text();
                  // The first OK meets the name already present and leaves the dialog open, hence
                  // -1. The second, with another name, completes the paste in the same dialog.
                  primo = ok(d);
                  edit(d, QStringLiteral("NOME"))->setText(QStringLiteral("Rossi Due"));
                  return ok(d);
              }),
              1);
    EXPECT_EQ(mostrato, QStringLiteral("Rossi d'Italia"));
    EXPECT_EQ(primo, -1);
    EXPECT_EQ(scripted.messages(QStringLiteral("warning")),
              QStringList{"Attenzione inseriti valori duplicati perchè già presenti, controllare "
                          "e riprovare"});
    EXPECT_EQ(righeB(QStringLiteral("SELECT NOME FROM CLIENTI ORDER BY CODICE")),
              (QStringList{"Rossi d\u00b4Italia", "Rossi Due"}));
}

TEST_F(IncollaTest, AFailureAfterTwoDetailRowsLeavesNothingBehind)
{
    copiaCliente();
    // A third address whose number the target column cannot take.
    TXMLCopiaType c = appunti();
    // The copy is changed between copying and pasting: read from the clipboard, given a third
    // address and written back. Its Riga is 2 because the two copied rows hold 0 and 1.
    TXMLCampiDettagliType riga = c.TabelleDettagli()[0].CampiDettagli().Add();
    riga.SetRiga(2);
    for (const char *n : {"CLIENTE", "VIA", "N"}) {
        TXMLCampoDettagliType f = riga.CampoDettagli().Add();
        f.SetNome(QString::fromLatin1(n));
        // Only N gets a text that is no number. CLIENTE and VIA get "7", so the row fails on its
        // last column and for no other reason.
        f.SetValore(QString::fromLatin1(n) == QLatin1String("N") ? QStringLiteral("tre")
                                                                  : QStringLiteral("7"));
    }
    ui::setClipboardText(c.XML());
    const QString vecchia = QDir::currentPath();
    // A debug.sql written relative to the current folder would land here, where the check below
    // looks for it. The old folder is restored before the assertions, so a fatal one cannot leave
    // the process in the wrong place.
    QDir::setCurrent(dir.path());
    const QString xml = richiestaIncolla(QStringLiteral("CLIENTI"), QStringLiteral("CLIENTICOUNTER"),
                                         {QStringLiteral("CODICE|Codice|RiportaValoreDaGeneratore")});
    const int esito = incolla(xml, [&](TIncollaForm &d) { return ok(d); });
    QDir::setCurrent(vecchia);
    EXPECT_EQ(esito, 0);
    EXPECT_EQ(scripted.messages(QStringLiteral("error")),
              QStringList{"E' avvenuto un errore. Impossibile incollare correttamente.\n"
                          "il valore \"tre\" non è valido per il campo N"});
    // The customer and the first two addresses come before the failing row, so empty tables show
    // that the whole paste is undone as one unit.
    EXPECT_EQ(righeB(QStringLiteral("SELECT COUNT(*) FROM CLIENTI")), QStringList{"0"});
    EXPECT_EQ(righeB(QStringLiteral("SELECT COUNT(*) FROM INDIRIZZI")), QStringList{"0"});
    // The program's log folder, never the folder the host was started in.
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("debug.sql"))));
    QFile debug(dir.file(QStringLiteral("programma/debug.sql")));
    ASSERT_TRUE(debug.open(QIODevice::ReadOnly));
    // The file holds the insert that failed, not the earlier ones. CLIENTE is already '501'
    // although the added row said 7, so the link is applied before the statement is written out.
    EXPECT_EQ(QString::fromUtf8(debug.readAll()),
              QStringLiteral("INSERT INTO \"INDIRIZZI\"(\r\n\"CLIENTE\"\r\n,\r\n\"VIA\"\r\n,\r\n\"N\"\r\n"
                             ") VALUES(\r\n'501'\r\n,\r\n'7'\r\n,\r\n'tre'\r\n)"));
}

TEST_F(IncollaTest, ACopiedColumnTheTargetLacksLeavesTheFailedInsertInDebugSql)
{
    copiaCliente();
    TXMLCopiaType c = appunti();
    // Adds a field to the copied customer that CLIENTI does not have. Here the insert of the
    // master row itself fails, before any address is reached.
    TXMLCampoMasterType campo = c.CampiMaster().Add();
    campo.SetNome(QStringLiteral("SCONTO"));
    campo.SetValore(QStringLiteral("5"));
    ui::setClipboardText(c.XML());
    const QString vecchia = QDir::currentPath();
    QDir::setCurrent(dir.path());
    const QString xml = richiestaIncolla(QStringLiteral("CLIENTI"), QStringLiteral("CLIENTICOUNTER"),
                                         {QStringLiteral("CODICE|Codice|RiportaValoreDaGeneratore")});
    const int esito = incolla(xml, [&](TIncollaForm &d) { return ok(d); });
    QDir::setCurrent(vecchia);
    EXPECT_EQ(esito, 0);
    EXPECT_EQ(scripted.messages(QStringLiteral("error")),
              QStringList{"E' avvenuto un errore. Impossibile incollare correttamente.\n"
                          "la tabella CLIENTI non ha il campo \"SCONTO\""});
    EXPECT_EQ(righeB(QStringLiteral("SELECT COUNT(*) FROM CLIENTI")), QStringList{"0"});
    // The program's log folder, never the folder the host was started in.
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("debug.sql"))));
    QFile debug(dir.file(QStringLiteral("programma/debug.sql")));
    ASSERT_TRUE(debug.open(QIODevice::ReadOnly));
    const QString testo = QString::fromUtf8(debug.readAll());
    // The statement is checked in pieces: the key column comes first, SCONTO closes the column
    // list because it was added last, and the values begin with the new key 501 and end with '5'.
    EXPECT_TRUE(testo.startsWith(QStringLiteral("INSERT INTO \"CLIENTI\"(\r\n\"CODICE\"")))
        << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("\"SCONTO\"\r\n) VALUES(\r\n'501'")))
        << testo.toStdString();
    EXPECT_TRUE(testo.endsWith(QStringLiteral("'5'\r\n)"))) << testo.toStdString();
}

TEST_F(IncollaTest, OneFailureOfTheDialogsValuesIsToldOnce)
{
    copiaCliente();
    // Two fields drawn from a generator the archive lacks.
    const QString xml = richiestaIncolla(QStringLiteral("CLIENTI"), QStringLiteral("MANCANTE"),
                                         {QStringLiteral("CODICE|Codice|RiportaValoreDaGeneratore"),
                                          QStringLiteral("NOME|Nome|RiportaValoreDaGeneratore")});
    // The driver returns 0 without pressing OK, so the warning can only come from computing the
    // initial values. Both fields fail for the same cause and must share one message that names
    // them together.
    incolla(xml, [&](TIncollaForm &) { return 0; });
    const QStringList avvisi = scripted.messages(QStringLiteral("warning"));
    // Fatal on purpose: the next check reads the first warning, which must exist.
    ASSERT_EQ(avvisi.size(), 1) << avvisi.join('|').toStdString();
    EXPECT_TRUE(avvisi.first().startsWith(
        QStringLiteral("Attenzione: impossibile calcolare il valore di CODICE, NOME: ")))
        << avvisi.first().toStdString();
}

TEST_F(IncollaTest, AReadOnlyArchiveIsToldOnceWithItsCause)
{
    copiaCliente();
    // The target archive in read-only mode, as gfix sets it.
    QProcess gfix;
    gfix.start(QStringLiteral("gfix"), {QStringLiteral("-mode"), QStringLiteral("read_only"),
                                        archivioB(), QStringLiteral("-user"), QStringLiteral("SYSDBA")});
    // waitForFinished returns false when the tool cannot start or takes longer than 30 seconds,
    // and the exit code is looked at only after it has ended. In either case of failure the test
    // is skipped, not failed.
    if (!gfix.waitForFinished(30000) || gfix.exitCode() != 0)
        KORVAF_SKIP_MISSING("gfix is not at hand");
    // The key is a constant and no generator is named, so the dialog needs no new generator value
    // from an archive that cannot be changed.
    const QString xml = richiestaIncolla(QStringLiteral("CLIENTI"), QString(),
                                         {QStringLiteral("CODICE|Codice|Costante|900")});
    const QString vecchia = QDir::currentPath();
    QDir::setCurrent(dir.path());
    const int esito = incolla(xml, [&](TIncollaForm &d) { return ok(d); });
    QDir::setCurrent(vecchia);
    EXPECT_EQ(esito, 0);
    // The messages of every kind are compared, so a second warning beside the error would also
    // fail the test.
    EXPECT_EQ(scripted.messages(),
              QStringList{"E' avvenuto un errore. Impossibile incollare correttamente.\n"
                          "l'archivio è in sola lettura."});
}

TEST_F(IncollaTest, TheFirstFieldShownHasTheFocus)
{
    copiaCliente();
    const QString xml = richiestaIncolla(QStringLiteral("CLIENTI"), QStringLiteral("CLIENTICOUNTER"),
                                         {QStringLiteral("CODICE|Codice|RiportaValoreDaGeneratore"),
                                          QStringLiteral("NOME|Nome|RiportaUguale")});
    QWidget *focus = nullptr;
    QWidget *codice = nullptr;
    incolla(xml, [&](TIncollaForm &d) {
        // The driver stands in for the modal run, so the dialog is shown here to let the focus
        // settle. focusWidget asks the dialog for its own focus child and does not need the window
        // to be active.
        d.show();
        focus = d.focusWidget();
        codice = edit(d, QStringLiteral("CODICE"));
        return 0;
    });
    // Checked first because two null pointers would also compare equal. The pointers are only
    // compared once the dialog is over, not followed.
    EXPECT_NE(codice, nullptr);
    EXPECT_EQ(focus, codice);
}

TEST_F(IncollaTest, TextCopiedWhileTheDialogIsOpenChangesNothing)
{
    copiaCliente();
    const QString xml = richiestaIncolla(QStringLiteral("CLIENTI"), QStringLiteral("CLIENTICOUNTER"),
                                         {QStringLiteral("CODICE|Codice|RiportaValoreDaGeneratore")});
    EXPECT_EQ(incolla(xml, [&](TIncollaForm &d) {
                  // The replacement is itself a valid copy with another name, so reading the
                  // clipboard again after the dialog would put "altro" into NOME. The row must
                  // come from the copy present when the paste began.
                  ui::setClipboardText(QStringLiteral(
                      "<Copia><TabellaMaster>X</TabellaMaster><CampiMaster><CampoMaster><Nome>"
                      "NOME</Nome><Valore>altro</Valore></CampoMaster></CampiMaster></Copia>"));
                  return ok(d);
              }),
              1);
    EXPECT_EQ(righeB(QStringLiteral("SELECT CODICE, NOME FROM CLIENTI")),
              QStringList{QStringLiteral("501|Rossi d\u00b4Italia")});
}

TEST_F(IncollaTest, WithNoCopiaOnTheClipboardNoDialogOpens)
{
    ui::setClipboardText(QStringLiteral("testo qualunque"));
    // Calls IncollaE2 directly instead of incolla, which would queue a driver for a dialog that is
    // not expected to open.
    EXPECT_EQ(IncollaE2(1, "<Incolla><TabellaMasterI>CLIENTI</TabellaMasterI></Incolla>",
                        "ArchivioB"),
              0);
    EXPECT_EQ(scripted.messages(QStringLiteral("warning")),
              QStringList{"Attenzione: negli appunti non c'è un record copiato da incollare."});
    for (const auto &r : scripted.records)
        EXPECT_NE(r.kind, QStringLiteral("modal"));
}

TEST_F(IncollaTest, CancellingWritesNothing)
{
    copiaCliente();
    const QString xml = richiestaIncolla(QStringLiteral("CLIENTI"), QStringLiteral("CLIENTICOUNTER"),
                                         {QStringLiteral("CODICE|Codice|RiportaValoreDaGeneratore")});
    EXPECT_EQ(incolla(xml, [&](TIncollaForm &d) {
                  // Leaves through the cancel button, so the result is the dialog's own and not
                  // one chosen by the driver.
                  d.BitBtnAnnulla->click();
                  return d.result();
              }),
              0);
    EXPECT_EQ(righeB(QStringLiteral("SELECT COUNT(*) FROM CLIENTI")), QStringList{"0"});
}

TEST_F(IncollaTest, AnOrderGetsItsSeriesCodeAndTheSourceOrderItsCopyWhenAsked)
{
    for (const bool opzione : {false, true}) {
        SCOPED_TRACE(opzione);
        // Both passes share one archive, so the copy made by the first pass, the marks on order 3
        // and the option are cleared before the next. The generator is not set back, so the new ID
        // differs between passes.
        tabelle({"DELETE FROM ORDC WHERE ID <> 3",
                 "UPDATE ORDC SET INFO3 = NULL, DATAORDINECLI = NULL, NUMEROORDINECLI = NULL",
                 "DELETE FROM TABX",
                 opzione ? QStringLiteral("INSERT INTO TABX (CODICE, NOME, TESTO) VALUES (1, "
                                          "'CopiaIncollaOpz1', '1')")
                         : QStringLiteral("INSERT INTO TABX (CODICE, NOME, TESTO) VALUES (1, "
                                          "'CopiaIncollaOpz1', '0')")});
        ASSERT_EQ(copia(richiesta(QStringLiteral("ORDC"), {QStringLiteral("ID=3")})), 7);
        const QString xml = richiestaIncolla(
            QStringLiteral("ORDC"), QStringLiteral("ORDCCOUNTER"),
            {QStringLiteral("ID|Id|RiportaValoreDaGeneratore"),
             QStringLiteral("NDOCUMENTO|Numero|Costante|12"),
             QStringLiteral("DATADOCUMENTO|Data|DataDiOggi")});
        // Fixes the paste's idea of today so that DataDiOggi gives a known date. The paste below
        // uses EXPECT, so the reset after it runs even when the paste fails.
        OggiIncolla = [] { return QDate(2024, 6, 1); };
        EXPECT_EQ(incolla(xml, [&](TIncollaForm &d) { return ok(d); }, "Archivio"), 1);
        OggiIncolla = nullptr;
        const QStringList righe = archiveRows(QStringLiteral(
            "SELECT ID, SERDOC, DATADOCUMENTO, NDOCUMENTO, INFO3, DATAORDINECLI, NUMEROORDINECLI "
            "FROM ORDC ORDER BY ID"));
        ASSERT_EQ(righe.size(), 2);
        // SERDOC is "A000" followed by the order's own ID, so 21 gives A00021. The expected text
        // is built from the ID just read, which lets the check hold in both passes.
        EXPECT_TRUE(righe[1].endsWith(QStringLiteral("|A000%1|01/06/2024|12|null|null|null")
                                          .arg(righe[1].section(QLatin1Char('|'), 0, 0))))
            << qPrintable(righe[1]);
        const QString nuovo = righe[1].section(QLatin1Char('|'), 1, 1);
        // With the option at 1 the source order receives the SERDOC, date and number of its copy;
        // at 0 those three columns stay null. Its own date and number, 05/03/2024 and 11, do not
        // change.
        EXPECT_EQ(righe[0], opzione ? QStringLiteral("3|null|05/03/2024|11|%1|01/06/2024|12").arg(nuovo)
                                    : QStringLiteral("3|null|05/03/2024|11|null|null|null"));
    }
}

TEST_F(IncollaTest, AnUnrelatedOrderOfTheSameIdInTheTargetIsLeftAlone)
{
    // This order shares only the ID with the copied one; line, date and number differ. With the
    // option on, marking by ID alone in the target archive would write to the wrong order.
    runOn(archivioB(), {"INSERT INTO ORDC (ID, LINEA, DATADOCUMENTO, NDOCUMENTO) "
                        "VALUES (3, 'Z', '2023-01-01', 99)",
                        "INSERT INTO TABX (CODICE, NOME, TESTO) VALUES (1, 'CopiaIncollaOpz1', '1')"});
    ASSERT_EQ(copia(richiesta(QStringLiteral("ORDC"), {QStringLiteral("ID=3")})), 7);
    const QString xml = richiestaIncolla(QStringLiteral("ORDC"), QStringLiteral("ORDCCOUNTER"),
                                         {QStringLiteral("ID|Id|RiportaValoreDaGeneratore")});
    EXPECT_EQ(incolla(xml, [&](TIncollaForm &d) { return ok(d); }), 1);
    // Order 3 must keep a null INFO3 even though the paste succeeded. The new order is 21, the
    // generator's 20 plus one.
    EXPECT_EQ(righeB(QStringLiteral("SELECT ID, INFO3 FROM ORDC ORDER BY ID")),
              (QStringList{"3|null", "21|null"}));
}

TEST_F(IncollaTest, AUniqueColumnWithoutAnEditIsTestedOnItsCopiedValue)
{
    runOn(archivioB(), {"INSERT INTO CLIENTI (CODICE, NOME) VALUES (1, 'Rossi d\xc2\xb4Italia')"});
    copiaCliente();
    // NOME is listed as unique but has no row, so the user has no edit in which to change it. The
    // copied name must still be compared with the one already in the target.
    const QString xml = richiestaIncolla(QStringLiteral("CLIENTI"), QStringLiteral("CLIENTICOUNTER"),
                                         {QStringLiteral("CODICE|Codice|RiportaValoreDaGeneratore")},
                                         {QStringLiteral("NOME")});
    EXPECT_EQ(incolla(xml, [&](TIncollaForm &d) {
                  const int r = ok(d);
                  // The refused OK leaves the dialog open with -1, and the driver ends it as
                  // cancelled with 0.
                  return r == -1 ? 0 : r;
              }),
              0);
    EXPECT_EQ(scripted.messages(QStringLiteral("warning")).size(), 1);
    // The one customer left is the row inserted at the start of the test, so the paste added none.
    EXPECT_EQ(righeB(QStringLiteral("SELECT COUNT(*) FROM CLIENTI")), QStringList{"1"});
}
