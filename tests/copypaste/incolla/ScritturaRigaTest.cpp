// Values written straight into an INSERT's message against the same values
// sent the general way (parameters converted by the server), on a
// connection in WIN1252 and one in UTF8.

#include "copypaste/copia/TabelleCatalogo.h"
#include "copypaste/incolla/ScritturaRiga.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/firebird/TIBTransaction.h"
#include "support/ScratchDatabase.h"
#include "support/SqlStatements.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace korvaf;
using namespace korvaf::test;
using namespace Qt::StringLiterals;

namespace {

// A value of a column, and whether each connection's converter takes it
// (else it goes the general way).
struct Caso
{
    // The column of T that receives the value. It also selects the catalogue entry that drives the
    // conversion.
    const char *colonna;
    QString testo;
    // True when the text is the Base64 form of the value and not the value itself.
    bool base64;
    bool veloceWin1252;
    bool veloceUtf8;
};

// What a row's value became: the value read back, or the failure's text.
struct Esito
{
    // Stays an invalid QVariant when the row was refused, so two failures have equal values and
    // are told apart by their text.
    QVariant valore;
    // Empty when the row was stored and read back.
    QString errore;
};

// The parameter is the character set of the connection. Both ways of writing work on one table in
// one transaction, and each result is found again by its own K.
class ScritturaRigaTest : public ::testing::TestWithParam<const char *>
{
protected:
    void SetUp() override
    {
        percorso = cartella.filePath(u"righe.fdb"_s);
        createScratchDatabase(db, percorso);
        runStatements(db, {u"CREATE TABLE T (K INTEGER, S SMALLINT, I INTEGER, B BIGINT, "
                           "N2 NUMERIC(4,2), N9 NUMERIC(9,2), N15 NUMERIC(15,4), D DOUBLE PRECISION, "
                           "F FLOAT, DT DATE, TM TIME, TS TIMESTAMP, V VARCHAR(10) CHARACTER SET WIN1252, "
                           "VU VARCHAR(10) CHARACTER SET UTF8, C CHAR(5) CHARACTER SET WIN1252, "
                           "M BLOB SUB_TYPE 1 CHARACTER SET WIN1252, X BLOB SUB_TYPE 0, BO BOOLEAN, "
                           "O VARCHAR(4) CHARACTER SET OCTETS, CK INTEGER CHECK (CK < 100))"_s});
        // The character set is fixed when the connection is made, so the database is closed and
        // opened again with the one under test. The table keeps its own character sets, declared
        // column by column, whatever the connection uses.
        db.Close();
        db.SetParams(adminConnectionParams() << u"lc_ctype=%1"_s.arg(QString::fromLatin1(GetParam())));
        db.Open();
        transazione.SetDefaultDatabase(&db);
        transazione.StartTransaction();
        // Built last, because it is given the connection and the transaction, which by now are
        // open and started.
        catalogo = std::make_unique<TabelleCatalogo>(&db, &transazione);
    }

    // Gives a reference, not a copy: messaggio passes the address of the column on to
    // ScritturaRiga, which has to find it still there when it writes.
    const SqlColumn &colonna(const char *Nome)
    {
        const TabellaCatalogo &t = catalogo->Tabella(u"T"_s);
        return t.Colonne.at(t.Colonna(QString::fromLatin1(Nome)));
    }

    // Both ways prepare this same statement, so they differ only in how the values get in. The
    // column's name is put into the text because SQL takes no parameter in place of a name.
    std::unique_ptr<TIBSQL> inserimento(const char *Colonna)
    {
        auto sql = std::make_unique<TIBSQL>();
        sql->SetDatabase(&db);
        sql->SetTransaction(&transazione);
        sql->SQL() << u"INSERT INTO T (K, %1) VALUES (:P0, :P1)"_s.arg(QString::fromLatin1(Colonna));
        return sql;
    }

    // Row K of the value, the general way; the value read back.
    Esito generale(int K, const Caso &c)
    {
        Esito e;
        // A refusal is a result to compare, not an error of the test, so its text is kept.
        // Firebird undoes just the failed statement, and the transaction goes on serving the cases
        // that follow.
        try {
            auto sql = inserimento(c.colonna);
            sql->ParamByName(u"P0"_s).SetValue(K);
            // The conversion of the text is inside the try as well, so a value turned down before
            // reaching the server counts as a refusal too.
            sql->ParamByName(u"P1"_s).SetValue(ParametroIncolla(colonna(c.colonna), c.testo, c.base64));
            sql->ExecQuery();
            e.valore = letto(K, c.colonna);
        } catch (const std::exception &errore) {
            e.errore = QString::fromUtf8(errore.what());
        }
        return e;
    }

    // Row K written into the message; whether it was, in Veloce.
    Esito messaggio(int K, const Caso &c, bool &Veloce)
    {
        auto sql = inserimento(c.colonna);
        // The columns are listed in the order of the parameters P0 and P1, and Scrivi addresses
        // them by that position: 0 is K, 1 is the value.
        ScritturaRiga scrittura(*sql, {&colonna("K"), &colonna(c.colonna)});
        EXPECT_TRUE(scrittura.Scrivi(0, QString::number(K), false));
        Veloce = scrittura.Scrivi(1, c.testo, c.base64);
        // A value that the message does not take falls back to the general way under the same K.
        // The statement prepared above is never executed in that case, so no second row with this
        // K appears.
        if (!Veloce)
            return generale(K, c);
        Esito e;
        try {
            // One row must be reported as inserted. A refusal by the server surfaces here as an
            // exception, after Scrivi has accepted the value.
            EXPECT_EQ(scrittura.Esegui(), 1);
            e.valore = letto(K, c.colonna);
        } catch (const std::exception &errore) {
            e.errore = QString::fromUtf8(errore.what());
        }
        return e;
    }

    // Reads through the same transaction, which is why the rows are visible although nothing is
    // ever committed. K must be unique among the rows, since only the first one found is returned.
    QVariant letto(int K, const char *Colonna)
    {
        TIBSQL sql;
        sql.SetDatabase(&db);
        sql.SetTransaction(&transazione);
        sql.SQL() << u"SELECT %1 FROM T WHERE K = :K"_s.arg(QString::fromLatin1(Colonna));
        sql.ParamByName(u"K"_s).SetValue(K);
        sql.ExecQuery();
        return sql.Fields(0).AsVariant();
    }

    // Members are destroyed in reverse order: the catalogue, the transaction and the connection go
    // before the folder, which is removed once nothing holds the database file open.
    QTemporaryDir cartella;
    QString percorso;
    TIBDatabase db;
    TIBTransaction transazione;
    std::unique_ptr<TabelleCatalogo> catalogo;
};

} // namespace

TEST_P(ScritturaRigaTest, AValueWrittenIntoTheMessageIsStoredOrRefusedAsTheGeneralWayDoes)
{
    // Picks which of the two expectations of each case applies to this run.
    const bool win1252 = qstrcmp(GetParam(), "WIN1252") == 0;
    // After the column and the text come the Base64 flag and whether the message takes the value
    // over WIN1252 and over UTF8. Many pairs sit on either side of a limit. NUMERIC(4,2) is held
    // as a 16-bit count of hundredths: -327.68 is -32768 and fits, 327.68 would be 32768 and does
    // not. A BIGINT of 18 digits is taken, one of 19 is not, even within the type's range. A fifth
    // decimal in N15 is left to the general way, which settles the rounding.
    const Caso casi[] = {
        {"V", u"abc"_s, false, true, true},
        {"V", u"d'Italia"_s, false, true, true},
        {"V", u"Caffè €"_s, false, true, true},
        {"V", u"0123456789"_s, false, true, true},
        // Over a UTF8 connection a text of 10 characters has room for 40
        // bytes: the server finds it too long, as the general way's.
        {"V", u"01234567890"_s, false, false, true},
        {"V", u"   "_s, false, true, true},
        {"V", QString(), false, true, true},
        {"V", u"Ω"_s, false, false, true},
        {"V", u"😀"_s, false, false, true},
        {"VU", u"😀 è"_s, false, false, true},
        {"VU", QString(QChar(0xD800)) + u"a"_s, false, false, false},
        {"VU", u"ΩΩΩΩΩΩΩΩΩΩΩ"_s, false, false, true},
        {"C", u"ab"_s, false, true, false},
        {"C", u"abcde"_s, false, true, false},
        {"C", u"abcdef"_s, false, false, false},
        {"M", u"d'Italia\r\n€ riga"_s, false, true, true},
        {"M", u"Ω"_s, false, false, true},
        {"M", u" \r\n "_s, false, true, true},
        {"M", u" x "_s, false, true, true},
        {"X", u" "_s, true, true, true},
        {"X", u"AAH/"_s, true, true, true},
        {"X", u"abc"_s, false, false, false},
        {"O", u"AAE="_s, true, false, false},
        {"S", u"123"_s, false, true, true},
        {"S", u"-32768"_s, false, true, true},
        {"S", u"40000"_s, false, false, false},
        {"S", u"32767"_s, false, true, true},
        {"S", u"32768"_s, false, false, false},
        {"I", u"-2147483648"_s, false, true, true},
        {"I", u"2147483648"_s, false, false, false},
        {"I", u" 42 "_s, false, true, true},
        {"I", u"-7"_s, false, true, true},
        {"I", u"+7"_s, false, false, false},
        {"I", u"007"_s, false, true, true},
        {"I", u"4.0"_s, false, false, false},
        {"I", u"abc"_s, false, false, false},
        {"I", u"   "_s, false, true, true},
        {"I", u"3000000000"_s, false, false, false},
        {"I", u"MTI="_s, true, false, false},
        {"B", u"-123456789012345678"_s, false, true, true},
        {"B", u"9223372036854775807"_s, false, false, false},
        {"B", u"-9223372036854775808"_s, false, false, false},
        {"B", u"999999999999999999"_s, false, true, true},
        {"N2", u"12,5"_s, false, true, true},
        {"N2", u"-327.68"_s, false, true, true},
        {"N2", u"327.68"_s, false, false, false},
        {"N2", u"1,234"_s, false, false, false},
        {"N2", u"1.234,5"_s, false, false, false},
        {"N2", u".5"_s, false, true, true},
        {"N2", u"5."_s, false, true, true},
        {"N9", u"-1234567,89"_s, false, true, true},
        {"N9", u"21474836.47"_s, false, true, true},
        {"N9", u"21474836.48"_s, false, false, false},
        {"N15", u"99999999999999999"_s, false, false, false},
        {"N15", u"-99999999999999,9999"_s, false, true, true},
        {"N15", u"0,12345"_s, false, false, false},
        {"N15", u"0,12355"_s, false, false, false},
        {"N15", u"1e3"_s, false, false, false},
        {"N15", u"12345678901234,1234"_s, false, true, true},
        {"D", u"1,25"_s, false, true, true},
        {"D", u"-.5"_s, false, true, true},
        {"D", u"0.1"_s, false, true, true},
        {"D", u"123456789012345678"_s, false, true, true},
        {"D", u"1234567890123456789"_s, false, false, false},
        {"D", u"1e3"_s, false, false, false},
        {"F", u"1,5"_s, false, false, false},
        {"DT", u"5/3/2024"_s, false, true, true},
        {"DT", u"05.03.2024"_s, false, true, true},
        {"DT", u" 2024-03-05 "_s, false, true, true},
        {"DT", u"31/02/2024"_s, false, false, false},
        {"DT", u"0001-01-01"_s, false, true, true},
        {"DT", u"31/12/9999"_s, false, true, true},
        {"DT", u"29/02/2023"_s, false, false, false},
        {"TM", u"14:30"_s, false, true, true},
        {"TM", u"14:30:05,5"_s, false, true, true},
        {"TM", u"25:00"_s, false, false, false},
        {"TM", u"23:59:59.9999"_s, false, true, true},
        {"TM", u"23:59:59.99999"_s, false, false, false},
        {"TM", u"0:0:0"_s, false, true, true},
        {"TS", u"05/03/2024 14:30:00"_s, false, true, true},
        {"TS", u"05/03/2024"_s, false, true, true},
        {"TS", u"2024-03-05  08:00:01.1234"_s, false, true, true},
        {"TS", u"05/03/2024 x"_s, false, false, false},
        {"TS", u"31/12/9999 23:59:59,9999"_s, false, true, true},
        {"BO", u"True"_s, false, false, false},
        {"CK", u"150"_s, false, true, true},
    };
    // Each case uses two keys: the first case 1 and 2, the second 3 and 4. Reusing one would make
    // the read return the row of another case.
    int k = 0;
    for (const Caso &c : casi) {
        SCOPED_TRACE(QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(c.colonna), c.testo).toStdString());
        // The general way runs first and sets what is expected, so the table above needs no
        // expected values or error texts.
        const Esito atteso = generale(++k, c);
        bool veloce = false;
        const Esito esito = messaggio(++k, c, veloce);
        // Without this check a writer that declined every value would pass, since the general way
        // would then be compared with itself.
        EXPECT_EQ(veloce, win1252 ? c.veloceWin1252 : c.veloceUtf8);
        // The text must match even when the message took the value and the server refused it: 150
        // in CK is written, then fails the check for less than 100.
        EXPECT_EQ(esito.errore, atteso.errore);
        EXPECT_EQ(esito.valore, atteso.valore);
    }
}

// The whole table of cases runs once per name. The name is used as it stands for the connection's
// lc_ctype.
INSTANTIATE_TEST_SUITE_P(Connessioni, ScritturaRigaTest, ::testing::Values("WIN1252", "UTF8"));
