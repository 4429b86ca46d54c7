// The connection's character set: an archive in Windows-1252 is spoken to
// in its own set unless the connection lines name one, and text crosses
// either connection the same way.
#include "DatabaseFixture.h"

#include "platform/firebird/EIBError.h"
#include "support/Attacchi.h"

#include <QFile>

#include <ibase.h>
#include <iberror.h>

using namespace korvaf;
using namespace korvaf::test;

namespace {

class ConnectionCharsetTest : public DatabaseFixture
{
protected:
    // The set the server says the connection speaks.
    static QString spoken(TIBDatabase &database)
    {
        TIBTransaction t;
        t.SetDefaultDatabase(&database);
        t.StartTransaction();
        TIBSQL q;
        q.SetDatabase(&database);
        q.SetTransaction(&t);
        q.SQL() << "SELECT TRIM(C.RDB$CHARACTER_SET_NAME) FROM MON$ATTACHMENTS A"
                << " JOIN RDB$CHARACTER_SETS C ON C.RDB$CHARACTER_SET_ID = A.MON$CHARACTER_SET_ID"
                << " WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION";
        q.ExecQuery();
        const QString name = q.Fields(0).AsString();
        q.Close();
        t.Commit();
        return name;
    }
};

TEST_P(ConnectionCharsetTest, AWin1252ArchiveIsSpokenToInItsOwnSetUnlessTheLinesNameOne)
{
    EXPECT_EQ(db.Encoding(), TextEncoding::Win1252) << "the connection that created it";
    EXPECT_EQ(spoken(db), "WIN1252");
    tr.Commit();
    db.Close();
    db.Open();
    EXPECT_EQ(spoken(db), "WIN1252");

    TIBDatabase named;
    named.SetDatabaseName(name);
    named.SetParams(adminConnectionParams() << "lc_ctype=UTF8");
    named.Open();
    EXPECT_EQ(named.Encoding(), TextEncoding::Utf8);
    EXPECT_EQ(spoken(named), "UTF8");
}

TEST_P(ConnectionCharsetTest, AnArchiveMadeAgainAtTheSameNameIsSpokenToInItsNewSet)
{
    // The set found for a name is only the first guess for the next
    // connection to it: an archive another program made again there, with
    // another default set, is seen as such.
    if (GetParam() != FirebirdTarget::Embedded)
        GTEST_SKIP() << "the file is removed from this process";
    tr.Commit();
    db.Close();
    db.Open();
    ASSERT_EQ(db.Encoding(), TextEncoding::Win1252);
    db.Close();
    ASSERT_TRUE(QFile::remove(name));
    {
        TIBDatabase other;
        other.SetDatabaseName(name);
        other.SetParams(adminCreationParams(4096) << "DEFAULT CHARACTER SET UTF8" << "SET NAMES UTF8");
        other.CreateDatabase();
        TIBTransaction t;
        t.SetDefaultDatabase(&other);
        other.SetDefaultTransaction(&t);
        t.StartTransaction();
        TIBSQL q;
        q.SetDatabase(&other);
        q.SQL() << "CREATE TABLE U(V VARCHAR(10))";
        q.ExecQuery();
        t.Commit();
        q.SQL().clear();
        q.SQL() << "INSERT INTO U VALUES('Ş→')";
        t.StartTransaction();
        q.ExecQuery();
        t.Commit();
    }
    db.Open();
    EXPECT_EQ(db.Encoding(), TextEncoding::Utf8);
    EXPECT_EQ(spoken(db), "UTF8");
    tr.StartTransaction();
    EXPECT_EQ(scalar("SELECT V FROM U").toString(), QStringLiteral("Ş→"));
}

TEST_P(ConnectionCharsetTest, ANameMetForTheFirstTimeTakesOneAttachmentWhenItIsAnArchive)
{
    // A name this process has not opened is guessed to be an archive in
    // Windows-1252, as every archive and user database the library makes:
    // one attachment then; a database in another set takes a second one, in
    // its set.
    if (GetParam() != FirebirdTarget::Embedded)
        GTEST_SKIP() << "copies of the file under new names";
    tr.Commit();
    db.Close();
    const QString archive = dir.file("archivio-copia.fdb");
    ASSERT_TRUE(QFile::copy(name, archive));
    const QString unicode = dir.file("unicode.fdb");
    {
        TIBDatabase other;
        other.SetDatabaseName(dir.file("unicode-origine.fdb"));
        other.SetParams(adminCreationParams(4096) << "DEFAULT CHARACTER SET UTF8" << "SET NAMES UTF8");
        other.CreateDatabase();
    }
    ASSERT_TRUE(QFile::copy(dir.file("unicode-origine.fdb"), unicode));

    const struct
    {
        QString path;
        TextEncoding encoding;
        qint64 attachments;
    } cases[] = {{archive, TextEncoding::Win1252, 1}, {unicode, TextEncoding::Utf8, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const qint64 next = prossimoAttacco(c.path);
        TIBDatabase d;
        d.SetDatabaseName(c.path);
        d.SetParams(adminConnectionParams());
        d.Open();
        EXPECT_EQ(d.Encoding(), c.encoding);
        EXPECT_EQ(attaccoCorrente(d) - next + 1, c.attachments);
        // Met once, the name is attached once in its set from then on.
        d.Close();
        const qint64 again = prossimoAttacco(c.path);
        d.Open();
        EXPECT_EQ(d.Encoding(), c.encoding);
        EXPECT_EQ(attaccoCorrente(d), again);
    }
}

struct Connessione
{
    const char *name;
    QStringList extraLines;
};

TEST_P(ConnectionCharsetTest, TextRoundTripsAndIsSearchedTheSameInEitherSet)
{
    exec("CREATE TABLE T(K INTEGER NOT NULL PRIMARY KEY, V VARCHAR(40), B BLOB SUB_TYPE TEXT)");
    tr.Commit();
    const QString text = QStringLiteral("àèéìòù€´");
    const Connessione cases[] = {{"ArchiveSet", {}}, {"Utf8", {"lc_ctype=UTF8"}}};
    int key = 0;
    for (const Connessione &c : cases) {
        SCOPED_TRACE(c.name);
        TIBDatabase d;
        d.SetDatabaseName(name);
        d.SetParams(adminConnectionParams() << c.extraLines);
        d.Open();
        TIBTransaction t;
        t.SetDefaultDatabase(&d);
        t.StartTransaction();
        auto run = [&](const QString &sql, const QVariant &value = {}) {
            auto q = std::make_unique<TIBSQL>();
            q->SetDatabase(&d);
            q->SetTransaction(&t);
            q->SQL() << sql;
            if (value.isValid())
                q->Params(0).SetValue(value);
            q->ExecQuery();
            return q;
        };
        const int byParam = ++key, byLiteral = ++key;
        run(QStringLiteral("INSERT INTO T(K, V, B) VALUES(%1, :V, :V)").arg(byParam), text);
        run(QStringLiteral("INSERT INTO T(K, V, B) VALUES(%1, '%2', '%2')").arg(byLiteral).arg(text));
        for (int k : {byParam, byLiteral}) {
            auto q = run(QStringLiteral("SELECT V, B, OCTET_LENGTH(V) FROM T WHERE K=%1").arg(k));
            ASSERT_FALSE(q->Eof());
            EXPECT_EQ(q->Fields(0).AsString(), text) << k;
            EXPECT_EQ(q->Fields(1).AsString(), text) << k;
            EXPECT_EQ(q->Fields(2).AsInteger(), text.size()) << "one byte a character in the archive";
        }
        // The search as the windows write it, in the statement and as a
        // parameter, upper case against lower case.
        auto count = [&](const QString &sql, const QVariant &value = {}) {
            auto q = run(sql, value);
            return q->Fields(0).AsInteger();
        };
        const QString both = QStringLiteral(" AND K IN (%1, %2)").arg(byParam).arg(byLiteral);
        EXPECT_EQ(count("SELECT COUNT(*) FROM T WHERE UPPER(V) LIKE UPPER('%ÈÉÌ%')" + both), 2);
        EXPECT_EQ(count("SELECT COUNT(*) FROM T WHERE UPPER(V) LIKE UPPER(:P)" + both,
                        QStringLiteral("%ù€´")),
                  2);
        EXPECT_EQ(count("SELECT COUNT(*) FROM T WHERE UPPER(V) LIKE UPPER('%ÀÈÉÌÒÙ€´%')" + both), 2);
        EXPECT_EQ(count("SELECT COUNT(*) FROM T WHERE V LIKE '%ÈÉ%'" + both), 0)
            << "without UPPER the case counts";
        EXPECT_EQ(count("SELECT COUNT(*) FROM T WHERE V = :P" + both, text), 2);

        // A character the code page lacks is refused, as a parameter and in
        // the statement, with the codes the server gives for it.
        for (const QString &bad : {QStringLiteral("Ş"), QStringLiteral("a→b"), QStringLiteral("😀")}) {
            SCOPED_TRACE(bad.toStdString());
            try {
                run(QStringLiteral("INSERT INTO T(K, V) VALUES(%1, :V)").arg(++key), bad);
                ADD_FAILURE() << "parameter accepted";
            } catch (const EIBError &e) {
                EXPECT_TRUE(e.HasErrorCode(isc_transliteration_failed)) << e.Message().toStdString();
                EXPECT_TRUE(e.HasErrorCode(isc_arith_except)) << e.Message().toStdString();
                // Refused by the layer before the server sees it: with the
                // character and the parameter that carried it, for the
                // message that names the field.
                if (c.extraLines.isEmpty()) {
                    const QStringList argomenti = e.TextsOf(isc_transliteration_failed);
                    ASSERT_EQ(argomenti.size(), 2);
                    EXPECT_EQ(argomenti.at(0), bad == QStringLiteral("a→b") ? QStringLiteral("→") : bad);
                    EXPECT_EQ(argomenti.at(1), QStringLiteral("V"));
                }
            }
            try {
                run(QStringLiteral("INSERT INTO T(K, V) VALUES(%1, '%2')").arg(++key).arg(bad));
                ADD_FAILURE() << "literal accepted";
            } catch (const EIBError &e) {
                EXPECT_TRUE(e.HasErrorCode(isc_transliteration_failed)) << e.Message().toStdString();
            }
        }
        t.Commit();
        t.StartTransaction();
        EXPECT_EQ(run("SELECT COUNT(*) FROM T WHERE K > " + QString::number(byLiteral))->Fields(0).AsInteger(), 0)
            << "nothing refused was stored";
    }
}

TEST_P(ConnectionCharsetTest, NamesAndMessagesOfTheServerKeepTheirAccents)
{
    {
        TIBSQL q;
        q.SetDatabase(&db);
        q.SQL() << QStringLiteral("SELECT 1 AS \"Quantità €\" FROM RDB$DATABASE");
        q.ExecQuery();
        EXPECT_EQ(q.Fields(0).Name(), QStringLiteral("Quantità €"));
    }
    exec("CREATE TABLE P(K VARCHAR(10) NOT NULL PRIMARY KEY)");
    tr.Commit();
    tr.StartTransaction();
    exec(QStringLiteral("INSERT INTO P VALUES('àè€')"));
    try {
        exec(QStringLiteral("INSERT INTO P VALUES('àè€')"));
        FAIL() << "duplicate accepted";
    } catch (const EIBError &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("àè€"))) << e.Message().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, ConnectionCharsetTest, allTargets(), targetName);

} // namespace
