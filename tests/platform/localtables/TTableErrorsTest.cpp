#include "platform/localtables/ELocalTableError.h"
#include "platform/localtables/TTable.h"

#include "support/FileBytes.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace korvaf;
using korvaf::test::writeBytes;
using Kind = ELocalTableError::Kind;

namespace {

QStringList folderEntries(const QString &path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

template <typename F>
Kind failureKind(F &&action)
{
    try {
        action();
    } catch (const ELocalTableError &e) {
        EXPECT_FALSE(e.message().isEmpty());
        return e.kind();
    }
    ADD_FAILURE() << "no error raised";
    return Kind::IO;
}

TEST(TTableErrors, AMissingTableOrFolderIsAClearError)
{
    test::TempDir dir;
    TTable table;
    table.SetDatabaseName(dir.file(QStringLiteral("manca")));
    table.SetTableName(QStringLiteral("T.DB"));
    EXPECT_FALSE(table.Exists());
    EXPECT_EQ(failureKind([&] { table.Open(); }), Kind::NotFound);
    EXPECT_EQ(failureKind([&] { table.EmptyTable(); }), Kind::NotFound);
    EXPECT_EQ(failureKind([&] { table.DeleteTable(); }), Kind::NotFound);
    table.AddFieldDef(QStringLiteral("A"), TLocalFieldType::Integer);
    EXPECT_EQ(failureKind([&] { table.CreateTable(); }), Kind::IO);
    EXPECT_TRUE(folderEntries(dir.path()).isEmpty());
}

struct DefsCase
{
    const char *table;
    QList<TLocalFieldDef> defs;
};

class TTableRefusedDefinitions : public ::testing::TestWithParam<DefsCase> {};

TEST_P(TTableRefusedDefinitions, AreRefusedBeforeAnyFileIsWritten)
{
    test::TempDir dir;
    TTable table;
    table.SetDatabaseName(dir.path());
    table.SetTableName(QString::fromUtf8(GetParam().table));
    table.SetFieldDefs(GetParam().defs);
    EXPECT_EQ(failureKind([&] { table.CreateTable(); }), Kind::Invalid);
    EXPECT_TRUE(folderEntries(dir.path()).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TTableRefusedDefinitions,
    ::testing::Values(
        DefsCase{"T.DB", {}},
        DefsCase{"T.DB", {{QStringLiteral("A"), TLocalFieldType::Integer}, {QStringLiteral("a"), TLocalFieldType::Float}}},
        DefsCase{"T.DB", {{QString(), TLocalFieldType::Integer}}},
        DefsCase{"T.DB", {{QStringLiteral("Testo"), TLocalFieldType::String, 0}}},
        DefsCase{"T.DB", {{QStringLiteral("Testo"), TLocalFieldType::String, 256}}},
        DefsCase{"T.DB", {{QStringLiteral("UnNomeDiCampoDiVentiseiCar"), TLocalFieldType::Integer}}},
        DefsCase{"T.DB", {{QStringLiteral("Strano"), TLocalFieldType::Other}}},
        DefsCase{"T.DBF", {{QStringLiteral("UNDICICARA"), TLocalFieldType::Integer},
                           {QStringLiteral("UNDICICARAT"), TLocalFieldType::Integer}}},
        DefsCase{"T.DBF", {{QStringLiteral("ORA"), TLocalFieldType::Time}}},
        DefsCase{"T.DBF", {{QStringLiteral("MOMENTO"), TLocalFieldType::DateTime}}},
        DefsCase{"T.DBF", {{QStringLiteral("TESTO"), TLocalFieldType::String, 255}}}));

class TTableBadFiles : public ::testing::TestWithParam<const char *> {};

TEST_P(TTableBadFiles, AFileThatIsNoTableIsRefusedWithoutHarm)
{
    test::TempDir dir;
    const QString name = QString::fromUtf8(GetParam());
    // A real table cut short, then bytes that mean nothing.
    TTable good;
    good.SetDatabaseName(dir.path());
    good.SetTableName(name);
    good.AddFieldDef(QStringLiteral("A"), TLocalFieldType::Integer);
    good.AddFieldDef(QStringLiteral("B"), TLocalFieldType::String, 40);
    good.CreateTable();
    good.Open();
    for (int i = 0; i < 50; ++i)
        good.AppendRecord({i, QStringLiteral("x")});
    good.Close();
    QFile f(good.FilePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray whole = f.readAll();
    f.close();

    for (const QByteArray &bytes : {whole.left(40), QByteArray(), QByteArray(3000, '\xA5'),
                                    QByteArray("questo non e' un archivio\r\n").repeated(200)}) {
        writeBytes(good.FilePath(), bytes);
        TTable table;
        table.SetDatabaseName(dir.path());
        table.SetTableName(name);
        const Kind kind = failureKind([&] { table.Open(); });
        EXPECT_TRUE(kind == Kind::Invalid || kind == Kind::IO);
        EXPECT_FALSE(table.Active());
        // The refused file is not held: it can be replaced by a new table.
        table.AddFieldDef(QStringLiteral("A"), TLocalFieldType::Integer);
        table.CreateTable();
        table.Open();
        EXPECT_EQ(table.RecordCount(), 0);
        table.Close();
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, TTableBadFiles, ::testing::Values("ROTTA.DB", "ROTTA.DBF"));

// Damaged bookkeeping inside an otherwise whole file: the readers must not
// follow it past the end of the file or round in circles.
TEST(TTableErrors, DamagedBookkeepingIsRefused)
{
    test::TempDir dir;
    auto make = [&](const QString &name) {
        TTable t;
        t.SetDatabaseName(dir.path());
        t.SetTableName(name);
        t.AddFieldDef(QStringLiteral("A"), TLocalFieldType::Integer);
        t.AddFieldDef(QStringLiteral("B"), TLocalFieldType::String, 100);
        t.CreateTable();
        t.Open();
        for (int i = 0; i < 100; ++i)
            t.AppendRecord({i, QStringLiteral("riga")});
        t.Close();
        return test::readBytes(t.FilePath());
    };
    auto patched = [](QByteArray bytes, int at, QByteArray value) {
        bytes.replace(at, value.size(), value);
        return bytes;
    };
    const QByteArray px = make(QStringLiteral("P.DB"));
    const int headerSize = uchar(px[2]) | (uchar(px[3]) << 8);
    const QByteArray dbf = make(QStringLiteral("D.DBF"));
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"P.DB", patched(px, headerSize, QByteArray("\x01\x00", 2))}, // first block points to itself
        {"P.DB", patched(px, 0x06, QByteArray("\x10\x27\x00\x00", 4))}, // 10000 rows in the header
        {"P.DB", patched(px, 0x0C, QByteArray("\xFF\x00", 2))},   // more blocks than the file holds
        {"P.DB", patched(px, 0x05, QByteArray("\x07", 1))},        // no such block size
        {"D.DBF", patched(dbf, 4, QByteArray("\x40\x42\x0F\x00", 4))}, // a million rows in the header
        {"D.DBF", patched(dbf, 8, QByteArray("\xFF\xFF", 2))},    // header longer than the file
    };
    for (const auto &c : cases) {
        writeBytes(dir.file(QString::fromUtf8(c.name)), c.bytes);
        TTable table;
        table.SetDatabaseName(dir.path());
        table.SetTableName(QString::fromUtf8(c.name));
        EXPECT_EQ(failureKind([&] { table.Open(); }), Kind::Invalid) << c.name;
    }
}

TEST(TTableErrors, RefusedValuesWriteNothing)
{
    test::TempDir dir;
    for (const char *name : {"V.DB", "V.DBF"}) {
        TTable table;
        table.SetDatabaseName(dir.path());
        table.SetTableName(QString::fromUtf8(name));
        table.AddFieldDef(QStringLiteral("PICCOLO"), TLocalFieldType::Smallint);
        table.AddFieldDef(QStringLiteral("NUMERO"), TLocalFieldType::Float);
        table.AddFieldDef(QStringLiteral("DATA"), TLocalFieldType::Date);
        table.CreateTable();
        table.Open();
        EXPECT_EQ(failureKind([&] { table.AppendRecord({40000}); }), Kind::Invalid) << name;
        EXPECT_EQ(failureKind([&] { table.AppendRecord({QStringLiteral("abc")}); }), Kind::Invalid) << name;
        EXPECT_EQ(failureKind([&] { table.AppendRecord({1, QStringLiteral("uno")}); }), Kind::Invalid) << name;
        EXPECT_EQ(failureKind([&] { table.AppendRecord({1, 1.0, QStringLiteral("31/02/2024")}); }), Kind::Invalid) << name;
        EXPECT_EQ(failureKind([&] { table.AppendRecord({1, 1.0, QVariant(), 4}); }), Kind::Invalid) << name;
        EXPECT_EQ(failureKind([&] { (void)table.ReadRecord(0); }), Kind::Invalid) << name;
        EXPECT_EQ(table.RecordCount(), 0) << name;
        table.AppendRecord({QStringLiteral("12"), QStringLiteral("2.5"), QStringLiteral("2024-03-01")});
        EXPECT_EQ(table.ReadRecord(0), (TLocalRecord{12, 2.5, QDate(2024, 3, 1)})) << name;
    }
}

TEST(TTableErrors, NamesCannotChangeWhileTheTableIsOpen)
{
    test::TempDir dir;
    TTable table;
    table.SetDatabaseName(dir.path());
    table.SetTableName(QStringLiteral("T.DB"));
    table.AddFieldDef(QStringLiteral("A"), TLocalFieldType::Integer);
    table.CreateTable();
    table.Open();
    EXPECT_EQ(failureKind([&] { table.SetTableName(QStringLiteral("U.DB")); }), Kind::Invalid);
    EXPECT_EQ(failureKind([&] { table.SetExclusive(true); }), Kind::Invalid);
    EXPECT_EQ(failureKind([&] { table.CreateTable(); }), Kind::Invalid);
    EXPECT_EQ(table.TableName(), QStringLiteral("T.DB"));
    table.Close();
    EXPECT_EQ(failureKind([&] { (void)table.RecordCount(); }), Kind::Invalid);
}

TEST(TTableFiles, CreateReplacesATableWholeAndDeleteRemovesItsOwnFilesOnly)
{
    test::TempDir dir;
    TTable table;
    table.SetDatabaseName(dir.path());
    table.SetTableName(QStringLiteral("GRAFTMP.DB"));
    table.AddFieldDef(QStringLiteral("A"), TLocalFieldType::Integer);
    table.CreateTable();
    table.Open();
    table.AppendRecord({1});
    table.Close();
    for (const char *other : {"GRAFTMP.PX", "graftmp.mb", "GRAFTMP.X02", "GRAFTMP.YG1", "GRAFTMP.TXT",
                              "GRAFTMP01.DB", "ALTRA.PX"})
        writeBytes(dir.file(QString::fromUtf8(other)), "x");

    // A new structure over the old table: its index and memo files go.
    table.ClearFieldDefs();
    table.AddFieldDef(QStringLiteral("B"), TLocalFieldType::String, 10);
    table.CreateTable();
    table.Open();
    EXPECT_EQ(table.RecordCount(), 0);
    EXPECT_EQ(table.FieldDefs()[0].Name, QStringLiteral("B"));
    table.AppendRecord({QStringLiteral("nuova")});
    EXPECT_EQ(folderEntries(dir.path()),
              (QStringList{QStringLiteral("ALTRA.PX"), QStringLiteral("GRAFTMP.DB"), QStringLiteral("GRAFTMP.TXT"),
                           QStringLiteral("GRAFTMP01.DB")}));

    writeBytes(dir.file(QStringLiteral("GRAFTMP.PX")), "x");
    // Deleting closes the table first.
    table.DeleteTable();
    EXPECT_FALSE(table.Active());
    EXPECT_FALSE(table.Exists());
    EXPECT_EQ(folderEntries(dir.path()),
              (QStringList{QStringLiteral("ALTRA.PX"), QStringLiteral("GRAFTMP.TXT"), QStringLiteral("GRAFTMP01.DB")}));
}

} // namespace
