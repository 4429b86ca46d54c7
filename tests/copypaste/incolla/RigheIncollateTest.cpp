// The detail rows of a paste: the first of a statement sent the general
// way, the others written into its message, with the same results, the
// same failures and the same "debug.sql".

#include "IncollaFixture.h"

#include <QDir>
#include <QFile>

using namespace korvaf;
using namespace korvaf::test;

namespace {

// Replaces the rows of the copied customer's addresses with these:
// each "NAME=value|NAME=value", in that order.
void righeIndirizzi(const QStringList &Righe)
{
    // The copy is read from the clipboard as a document, edited and put back whole at the end, so
    // the clipboard must already hold a copied record. Its first detail table is taken unchecked
    // by index 0, which means the copy must have one.
    TXMLCopiaType c = LeggiCopia(ui::clipboardText());
    TXMLCampiDettagliTypeList &righe = c.TabelleDettagli()[0].CampiDettagli();
    righe.Clear();
    int n = 0;
    for (const QString &r : Righe) {
        TXMLCampiDettagliType riga = righe.Add();
        // The row numbers restart from 0 and follow the order of the list: seven strings become
        // rows 0 to 6.
        riga.SetRiga(n++);
        for (const QString &campo : r.split(QLatin1Char('|'))) {
            TXMLCampoDettagliType f = riga.CampoDettagli().Add();
            // Name and value split at the first equals sign, and what follows it is kept whole, so
            // a value may contain further equals signs but no vertical bar. "VIA=" gives a field
            // that is present with an empty value, which is not the same as leaving the field out.
            f.SetNome(campo.section(QLatin1Char('='), 0, 0));
            f.SetValore(campo.section(QLatin1Char('='), 1));
        }
    }
    ui::setClipboardText(c.XML());
}

// A file that cannot be opened gives an empty string, so a debug.sql that was never written shows
// up as a failed comparison with the expected statement.
QString debugSql(const QString &Cartella)
{
    // Opened without text mode, so that the CR LF pairs of the statement reach the comparison
    // unchanged on every platform.
    QFile debug(QDir(Cartella).filePath(QStringLiteral("debug.sql")));
    return debug.open(QIODevice::ReadOnly) ? QString::fromUtf8(debug.readAll()) : QString();
}

} // namespace

TEST_F(IncollaTest, RowsOfOtherShapesAndValuesOfTheGeneralWayArePastedInOrder)
{
    copiaCliente();
    // Each row after the first differs in one respect: spaces around the number, N ahead of
    // CLIENTE and VIA, an empty VIA, a plus sign, a euro sign, an empty N. The values that the
    // message cannot take, such as +5, have to go the general way without changing the order of
    // the rows around them.
    righeIndirizzi({"CLIENTE=7|VIA=Via d'Uno|N=1", "CLIENTE=7|VIA=Via Due|N= 2 ",
                    "N=3|CLIENTE=7|VIA=Via Tre", "N=4|CLIENTE=7|VIA=", "N=+5|CLIENTE=7|VIA=Via Cinque",
                    "N=6|CLIENTE=7|VIA=Via Sei €", "N=|CLIENTE=7|VIA=Via Sette"});
    // The customer's CODICE is to come from the generator. The rows say CLIENTE=7, yet they are
    // expected under 501, the new key, so the link to the customer is rewritten in every row,
    // whichever way it is sent.
    const QString xml = richiestaIncolla(QStringLiteral("CLIENTI"), QStringLiteral("CLIENTICOUNTER"),
                                         {QStringLiteral("CODICE|Codice|RiportaValoreDaGeneratore")});
    EXPECT_EQ(incolla(xml, [&](TIncollaForm &d) { return ok(d); }), 1);
    EXPECT_EQ(scripted.messages(), QStringList());
    // NULLS LAST puts the row with the empty N at the end, where it was in the list. The
    // apostrophe of "Via d'Uno" is stored as an acute accent, and the empty VIA as NULL.
    EXPECT_EQ(righeB(QStringLiteral("SELECT CLIENTE, VIA, N FROM INDIRIZZI ORDER BY N NULLS LAST")),
              (QStringList{QStringLiteral("501|Via d\u00b4Uno|1"), "501|Via Due|2", "501|Via Tre|3",
                           "501|null|4", "501|Via Cinque|5", QStringLiteral("501|Via Sei \u20ac|6"),
                           "501|Via Sette|null"}));
}

TEST_F(IncollaTest, ARowTheArchiveRefusesAfterOthersIsLeftInDebugSqlAndNothingBehind)
{
    // The constraint refuses N=99, the third of the four rows below: two rows have been accepted
    // before it and one is still to come when the failure happens.
    runOn(archivioB(), {"ALTER TABLE INDIRIZZI ADD CONSTRAINT NUMERO_BREVE CHECK (N < 50)"});
    copiaCliente();
    righeIndirizzi({"CLIENTE=7|VIA=Via Uno|N=1", "CLIENTE=7|VIA=Via Due|N=2",
                    "CLIENTE=7|VIA=Via d'Oro|N=99", "CLIENTE=7|VIA=Via Quattro|N=4"});
    const QString xml = richiestaIncolla(QStringLiteral("CLIENTI"), QStringLiteral("CLIENTICOUNTER"),
                                         {QStringLiteral("CODICE|Codice|RiportaValoreDaGeneratore")});
    const QString vecchia = QDir::currentPath();
    // The process is moved to the temporary folder so that a debug.sql written relative to the
    // current folder would land where the check below looks for it. The old folder is restored
    // before the assertions, because a failing ASSERT leaves the test at once and later tests
    // would then run in the wrong folder.
    QDir::setCurrent(dir.path());
    const int esito = incolla(xml, [&](TIncollaForm &d) { return ok(d); });
    QDir::setCurrent(vecchia);
    EXPECT_EQ(esito, 0);
    const QStringList errori = scripted.messages(QStringLiteral("error"));
    // An ASSERT, since the next check indexes the first message and would read past the end of an
    // empty list.
    ASSERT_EQ(errori.size(), 1);
    EXPECT_TRUE(errori[0].startsWith(
        QStringLiteral("E' avvenuto un errore. Impossibile incollare correttamente.\n")))
        << errori[0].toStdString();
    // The customer and the two accepted addresses were written before the refusal, so both counts
    // are zero only if the whole paste is undone.
    EXPECT_EQ(righeB(QStringLiteral("SELECT COUNT(*) FROM CLIENTI")), QStringList{"0"});
    EXPECT_EQ(righeB(QStringLiteral("SELECT COUNT(*) FROM INDIRIZZI")), QStringList{"0"});
    // The program's log folder, never the folder the host was started in.
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("debug.sql"))));
    // The statement is that of the refused row, not of the first or the last one: N is 99. It
    // shows the values as they were sent, with 501 in place of 7 and the accent in place of the
    // apostrophe.
    EXPECT_EQ(debugSql(dir.file(QStringLiteral("programma"))),
              QStringLiteral("INSERT INTO \"INDIRIZZI\"(\r\n\"CLIENTE\"\r\n,\r\n\"VIA\"\r\n,\r\n\"N\"\r\n"
                             ") VALUES(\r\n'501'\r\n,\r\n'Via d\u00b4Oro'\r\n,\r\n'99'\r\n)"));

    // The same row refused as the first of its statement: the same message.
    scripted.records.clear();
    // With a single row in the list, the refused one is now the first of its statement and so goes
    // the general way.
    righeIndirizzi({"CLIENTE=7|VIA=Via d'Oro|N=99"});
    QDir::setCurrent(dir.path());
    EXPECT_EQ(incolla(xml, [&](TIncollaForm &d) { return ok(d); }), 0);
    QDir::setCurrent(vecchia);
    // The whole list is compared with that of the first paste, so both the number of errors and
    // their full text must match. The records were cleared before the second paste, or its
    // messages would be added to the first ones.
    EXPECT_EQ(scripted.messages(QStringLiteral("error")), errori);
}

TEST_F(IncollaTest, AFailureAfterATablesRowsLeavesItsLastRowInDebugSql)
{
    copiaCliente();
    // These three rows are all acceptable to the archive, so the failure has to come from what
    // follows them.
    righeIndirizzi({"CLIENTE=7|VIA=Via Uno|N=1", "CLIENTE=7|VIA=Via Due|N=2", "CLIENTE=7|VIA=Via Tre|N=3"});
    // A second detail table the target archive lacks.
    TXMLCopiaType c = appunti();
    // The table is added after INDIRIZZI and has a name but no rows. By the time it makes the
    // paste fail, the three addresses have already been sent.
    c.TabelleDettagli().Add().SetNome(QStringLiteral("MANCANTE"));
    ui::setClipboardText(c.XML());
    const QString xml = richiestaIncolla(QStringLiteral("CLIENTI"), QStringLiteral("CLIENTICOUNTER"),
                                         {QStringLiteral("CODICE|Codice|RiportaValoreDaGeneratore")});
    const QString vecchia = QDir::currentPath();
    QDir::setCurrent(dir.path());
    EXPECT_EQ(incolla(xml, [&](TIncollaForm &d) { return ok(d); }), 0);
    QDir::setCurrent(vecchia);
    EXPECT_EQ(scripted.messages(QStringLiteral("error")).size(), 1);
    // The addresses were accepted one by one, and yet none may remain once the later table has
    // failed.
    EXPECT_EQ(righeB(QStringLiteral("SELECT COUNT(*) FROM INDIRIZZI")), QStringList{"0"});
    // The program's log folder, never the folder the host was started in.
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("debug.sql"))));
    // The file holds one statement, with the values of the third row, even though that row was
    // itself accepted.
    EXPECT_EQ(debugSql(dir.file(QStringLiteral("programma"))),
              QStringLiteral("INSERT INTO \"INDIRIZZI\"(\r\n\"CLIENTE\"\r\n,\r\n\"VIA\"\r\n,\r\n\"N\"\r\n"
                             ") VALUES(\r\n'501'\r\n,\r\n'Via Tre'\r\n,\r\n'3'\r\n)"));
}

TEST_F(IncollaTest, ACopiaBrokenWithinItsRowsOpensNoDialogAndWritesNothing)
{
    copiaCliente();
    QString testo = ui::clipboardText();
    // A bare ampersand is not well-formed XML, so the damage lies inside a row's value while the
    // start of the document stays intact. The replacement relies on "Via Po" being among the
    // copied addresses; without it the copy would remain valid.
    testo.replace(QStringLiteral("Via Po"), QStringLiteral("Via & Po"));
    ui::setClipboardText(testo);
    // The paste is called directly, without a function that answers the dialog, because the copy
    // has to be turned down before any dialog opens.
    EXPECT_EQ(IncollaE2(1, "<Incolla><TabellaMasterI>CLIENTI</TabellaMasterI></Incolla>", "ArchivioB"), 0);
    EXPECT_EQ(scripted.messages(QStringLiteral("warning")),
              QStringList{"Attenzione: negli appunti non c'è un record copiato da incollare."});
    // The warning alone would not prove this: the records are searched for a modal window as well.
    for (const auto &r : scripted.records)
        EXPECT_NE(r.kind, QStringLiteral("modal"));
    EXPECT_EQ(righeB(QStringLiteral("SELECT COUNT(*) FROM CLIENTI")), QStringList{"0"});
}

TEST_F(IncollaTest, DetailRowsOfEveryKindOfColumnArePastedAsTheyAreStored)
{
    // Rows after the first go through the message's converters (the second,
    // third and fifth have no value of another way); values at the edges
    // of their types, NULLs and values only the general way reads (an
    // exponent, a 19-digit integer, a FLOAT, a BOOLEAN) among them.
    const QStringList schema = {
        "CREATE TABLE TIPIRIGHE (CLIENTE INTEGER, N INTEGER, S SMALLINT, I INTEGER, B BIGINT, "
        "N1 NUMERIC(4,1), N2 NUMERIC(9,2), N4 NUMERIC(18,4), F FLOAT, D DOUBLE PRECISION, "
        "DT DATE, T TIME, TS TIMESTAMP, C CHAR(5), V VARCHAR(20), M BLOB SUB_TYPE TEXT, "
        "BL BLOB SUB_TYPE 0, BO BOOLEAN)"};
    // The same statement creates the table in both archives, so a difference between the rows can
    // come only from the copy and the paste.
    tabelle(schema);
    runOn(archivioB(), schema);
    // The values are chosen to expose lossy conversions. -9007199254740993 is one beyond what a
    // double can represent exactly, -0.5 loses its sign if the integer part is read alone, and
    // -21474836.48 is the lowest 32-bit integer when counted in hundredths. The binary value
    // begins with a zero byte, which would end a C string, and the spaces in "  a  " would be lost
    // by trimming.
    tabelle({"INSERT INTO TIPIRIGHE VALUES (7, 1, -5, -123, -9007199254740993, -0.5, 5.00, "
             "-12345678901234.5678, 0.5, -1.25, '2024-03-05', '10:20:30.1234', "
             "'2024-03-05 00:00:00', 'AB', 'Caff\xc3\xa8 \xe2\x82\xac <&>', 'riga 1' || ASCII_CHAR(13) "
             "|| ASCII_CHAR(10) || 'riga 2 \xe2\x82\xac', x'00FF3C26', TRUE)",
             "INSERT INTO TIPIRIGHE VALUES (7, 2, 32767, -2147483648, 999999999999999999, 999.9, "
             "-21474836.48, 99999999999999.9999, NULL, 123456789012345, '0001-01-01', '23:59:59.9999', "
             "'9999-12-31 23:59:59.9999', 'abcde', '01234567890123456789', 'x', x'41', NULL)",
             "INSERT INTO TIPIRIGHE (CLIENTE, N) VALUES (7, 3)",
             "INSERT INTO TIPIRIGHE VALUES (7, 4, -32768, 2147483647, -9223372036854775808, -999.9, "
             "21474836.47, -99999999999999.9999, 1e10, 1e-300, '9999-12-31', "
             "'00:00:00.0001', '0001-01-01 00:00:00', ' ', '  a  ', ' m ', x'00', TRUE)",
             "INSERT INTO TIPIRIGHE (CLIENTE, N, D, V, TS) VALUES (7, 5, 0.1, 'x', "
             "'2024-02-29 12:00:00')"});
    // CODICE>CLIENTE ties the detail rows to the customer: those whose CLIENTE equals its CODICE,
    // here 7.
    ASSERT_EQ(copia(richiesta(QStringLiteral("CLIENTI"), {QStringLiteral("CODICE=7")},
                              QStringLiteral("<TabelleDettagli>")
                                  + dettagli(QStringLiteral("TIPIRIGHE"), {QStringLiteral("CODICE>CLIENTE")})
                                  + QStringLiteral("</TabelleDettagli>"))),
              7);
    const QString xml = richiestaIncolla(QStringLiteral("CLIENTI"), QStringLiteral("CLIENTICOUNTER"),
                                         {QStringLiteral("CODICE|Codice|RiportaValoreDaGeneratore")});
    EXPECT_EQ(incolla(xml, [&](TIncollaForm &d) { return ok(d); }), 1);
    EXPECT_EQ(scripted.messages(), QStringList());

    // The same query reads both archives, with the customer's key filled in later. CLIENTE is not
    // selected, since it differs by design. The floating-point values are turned to text by the
    // server, and the binary column is compared by length and hash.
    const QString righe = QStringLiteral(
        "SELECT N, S, I, B, N1, N2, N4, CAST(F AS VARCHAR(30)), CAST(D AS VARCHAR(30)), DT, "
        "CAST(T AS VARCHAR(20)), CAST(TS AS VARCHAR(30)), C, V, M, OCTET_LENGTH(BL), HASH(BL), BO "
        "FROM TIPIRIGHE WHERE CLIENTE = %1 ORDER BY N");
    const QStringList copiate = archiveRows(righe.arg(7));
    // Without this check two empty lists would be equal and the test would pass with nothing
    // copied.
    ASSERT_EQ(copiate.size(), 5);
    EXPECT_EQ(righeB(righe.arg(501)), copiate);
}
