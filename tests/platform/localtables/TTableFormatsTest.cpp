/*
 * Writes Paradox and dBASE tables through TTable in a temporary folder and checks what ends up on
 * disk, by reading them back with TTable and by running separate reader programs or shapelib on
 * the same file. A table's life here is fixed: fields are defined, CreateTable makes the file,
 * Open allows appends and reads, and Close comes before another reader looks. The round-trip test
 * and the external-reader test of a format share one field list and one row list, matched by
 * position. The last tests touch no disk and check only which path and format follow from a
 * table's name and type.
 */
#include "platform/localtables/ELocalTableError.h"
#include "platform/localtables/TTable.h"
#include "platform/text/Win1252.h"

#include "support/TempDir.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>
#include <shapefil.h>

using namespace korvaf;

namespace {

// Runs a reader program to its end, for at most 30 seconds, and returns its standard output. The
// checks are EXPECTs, so a bad exit code is recorded together with the program's error output, and
// the caller still compares whatever was printed.
QString runReader(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // The readers print the table's bytes as they are: Windows-1252.
    return fromWin1252(p.readAllStandardOutput());
}

// One field of each type the Paradox tests write. The order is part of the data: column i of
// kParadoxRows belongs to field i here, and the pxdump test expects its lines in the same order.
// Only the text field is given a size; the others keep the default, which must also be what a
// reopened table reports.
const QList<TLocalFieldDef> kParadoxFields = {
    {QStringLiteral("Descrizione"), TLocalFieldType::String, 30},
    {QStringLiteral("NumeroPagina"), TLocalFieldType::Smallint},
    {QStringLiteral("Quantita"), TLocalFieldType::Integer},
    {QStringLiteral("NumeroRiga"), TLocalFieldType::Float},
    {QStringLiteral("Prezzo"), TLocalFieldType::Currency},
    {QStringLiteral("Attivo"), TLocalFieldType::Boolean},
    {QStringLiteral("Data"), TLocalFieldType::Date},
    {QStringLiteral("Ora"), TLocalFieldType::Time},
    {QStringLiteral("Momento"), TLocalFieldType::DateTime},
};

// Three rows that cover a full record, an empty one, and values easily mistaken for empty. A null
// QVariant stands for an empty field. The first row has characters that differ between
// Windows-1252 and UTF-8, and a leap day.
const QList<TLocalRecord> kParadoxRows = {
    {QStringLiteral("Caffè € Forlì"), 1, 123456, 1.5, 1234.56, true, QDate(2024, 2, 29), QTime(13, 45, 10),
     QDateTime(QDate(1999, 12, 31), QTime(23, 59, 58))},
    // every field empty
    {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
    // zero and false are values, not empty fields
    {QStringLiteral("zero"), 0, -7, 0.0, -0.25, false, QDate(1, 1, 1), QTime(0, 0), QDateTime(QDate(2003, 1, 2), QTime(0, 0))},
};

// Round trip for the Paradox format, with a second TTable as the reader, so that nothing the
// writer remembers can hide a value that never reached the file.
TEST(TTableParadox, CreatesAppendsAndReadsEveryFieldTypeBack)
{
    test::TempDir dir;
    TTable table;
    table.SetDatabaseName(dir.path());
    table.SetTableName(QStringLiteral("RIGHET.DB"));
    table.SetTableType(TTableType::Paradox);
    table.SetFieldDefs(kParadoxFields);
    table.CreateTable();
    // The file is there as soon as CreateTable returns, before the first Open.
    ASSERT_TRUE(table.Exists());

    table.Open();
    EXPECT_EQ(table.RecordCount(), 0);
    for (const TLocalRecord &row : kParadoxRows)
        table.AppendRecord(row);
    table.Close();

    // The reader gets neither a type nor field definitions: the format follows from the .DB
    // extension and the structure has to come out of the file.
    TTable reader;
    reader.SetDatabaseName(dir.path());
    reader.SetTableName(QStringLiteral("RIGHET.DB"));
    reader.Open();
    // An ASSERT, since the loop below indexes both lists up to the expected size.
    ASSERT_EQ(reader.FieldDefs().size(), kParadoxFields.size());
    for (qsizetype i = 0; i < kParadoxFields.size(); ++i) {
        EXPECT_EQ(reader.FieldDefs()[i].Name, kParadoxFields[i].Name);
        EXPECT_EQ(reader.FieldDefs()[i].DataType, kParadoxFields[i].DataType);
        EXPECT_EQ(reader.FieldDefs()[i].Size, kParadoxFields[i].Size);
    }
    ASSERT_EQ(reader.RecordCount(), kParadoxRows.size());
    for (int r = 0; r < reader.RecordCount(); ++r) {
        const TLocalRecord row = reader.ReadRecord(r);
        for (qsizetype i = 0; i < row.size(); ++i) {
            // Emptiness is compared apart from the value, so that a 0 or false coming back as an
            // empty field, or the reverse, is reported as such.
            EXPECT_EQ(row[i].isNull(), kParadoxRows[r][i].isNull()) << "row " << r << " field " << i;
            if (!row[i].isNull()) {
                EXPECT_EQ(row[i], kParadoxRows[r][i]) << "row " << r << " field " << i;
            }
        }
    }
}

// A memo field keeps its first bytes in the row and longer texts in a separate .MB file. The memos
// lie on both sides of the 20-character limit, and the test also reads in the middle of appending
// and appends again after a reopen.
TEST(TTableParadox, MemosLongerThanTheRowGoToTheMemoFile)
{
    test::TempDir dir;
    // Each piece is 10 characters plus the digits of i, so the whole is 10 * 11 + 90 * 12 + 300 *
    // 13 = 5090 characters, far more than the 20 the row can hold.
    QString lungo;
    for (int i = 0; i < 400; ++i)
        lungo += QStringLiteral("riga %1 è € ").arg(i);
    // The literal has 23 characters; padding with 37 more brings it to 60, three times the row's
    // share but still short.
    const QString medio = QStringLiteral("venticinque caratteri €").leftJustified(60, QLatin1Char('x'));
    // short, long, empty text, null, just the row's 20 characters, 21
    const QList<QVariant> memo = {QStringLiteral("breve è"), lungo, QString(), QVariant(),
                                  QString(20, QLatin1Char('a')), QString(21, QLatin1Char('b')), medio};
    TTable table;
    table.SetDatabaseName(dir.path());
    table.SetTableName(QStringLiteral("NOTE.DB"));
    table.AddFieldDef(QStringLiteral("Riga"), TLocalFieldType::Integer);
    table.AddFieldDef(QStringLiteral("Nota"), TLocalFieldType::Memo, 20);
    table.CreateTable();
    table.Open();
    for (int i = 0; i < 3; ++i)
        table.AppendRecord({i, memo[i]});
    // Reading between appends opens the table's document again; the memo
    // file goes on where it was.
    EXPECT_EQ(table.ReadRecord(1)[1].toString(), lungo);
    // Goes on at index 3, which keeps the Riga number equal to the record's position; the reader
    // below relies on that.
    for (int i = 3; i < memo.size(); ++i)
        table.AppendRecord({i, memo[i]});
    table.Close();
    EXPECT_TRUE(QFileInfo::exists(QDir(dir.path()).filePath(QStringLiteral("NOTE.MB"))));

    TTable reader;
    reader.SetDatabaseName(dir.path());
    reader.SetTableName(QStringLiteral("NOTE.DB"));
    reader.Open();
    EXPECT_EQ(reader.FieldDefs()[1].DataType, TLocalFieldType::Memo);
    // For a memo, Size is the part kept in the row and not a limit on the text.
    EXPECT_EQ(reader.FieldDefs()[1].Size, 20);
    ASSERT_EQ(reader.RecordCount(), memo.size());
    for (int r = 0; r < reader.RecordCount(); ++r) {
        const TLocalRecord row = reader.ReadRecord(r);
        EXPECT_EQ(row[0].toInt(), r);
        // An empty memo is an empty field.
        if (memo[r].toString().isEmpty())
            EXPECT_TRUE(row[1].isNull()) << "row " << r;
        else
            EXPECT_EQ(row[1].toString(), memo[r].toString()) << "row " << r;
    }
    reader.Close();

    // Once the memo file holds memos, a table opened again keeps them: a
    // memo that would need the file is refused rather than written over
    // them, a short one is still written.
    reader.Open();
    // With seven memos in the table this row becomes record 7, the index memo.size() used further
    // down.
    reader.AppendRecord({100, QStringLiteral("corto")});
    EXPECT_THROW(reader.AppendRecord({101, lungo}), ELocalTableError);
    reader.Close();
    reader.Open();
    // Record 1 is the long memo again: the refused append must not have damaged it. Record 7 shows
    // that the short row written before the refusal was kept.
    EXPECT_EQ(reader.ReadRecord(1)[1].toString(), lungo);
    EXPECT_EQ(reader.ReadRecord(memo.size())[1].toString(), QStringLiteral("corto"));
}

// Has pxdump, which reads with pxlib alone, print the table, so that an error made alike in
// TTable's writing and reading can't cancel out.
TEST(TTableParadox, AnotherPxlibProgramReadsTheFile)
{
    test::TempDir dir;
    TTable table;
    table.SetDatabaseName(dir.path());
    // No extension and no type: the table falls back to Paradox and the file is RIGHET.DB, which
    // is why the path given to the reader comes from FilePath().
    table.SetTableName(QStringLiteral("RIGHET"));
    table.SetFieldDefs(kParadoxFields);
    table.CreateTable();
    table.Open();
    for (const TLocalRecord &row : kParadoxRows)
        table.AppendRecord(row);
    table.Close();

    const QString dump = runReader(QStringLiteral(KORVAF_PXDUMP), {table.FilePath()});
    // Each field line shows name, pxlib type number and length in bytes. In the second row every
    // field is stored as zero bytes and prints NULL, while the third row's 0 and false print as
    // values, so they are stored as something other than zero bytes. Both sides are turned into
    // UTF-8 strings, which compare alike and stay readable when they differ.
    EXPECT_EQ(dump.toStdString(), QStringLiteral("codepage 1252\n"
                                   "field Descrizione 1 30\n"
                                   "field NumeroPagina 3 2\n"
                                   "field Quantita 4 4\n"
                                   "field NumeroRiga 6 8\n"
                                   "field Prezzo 5 8\n"
                                   "field Attivo 9 1\n"
                                   "field Data 2 4\n"
                                   "field Ora 20 4\n"
                                   "field Momento 21 8\n"
                                   "records 3\n"
                                   "Caffè € Forlì|1|123456|1.5|1234.56|true|2024-02-29|13:45:10|1999-12-31 23:59:58\n"
                                   "NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL\n"
                                   "zero|0|-7|0|-0.25|false|0001-01-01|00:00:00|2003-01-02 00:00:00\n").toStdString());
}

// A row takes 4 + 136 = 140 bytes, so the first 700 rows alone are 98,000 bytes of data. The test
// then checks that appending after a reopen continues behind the last row and that an update
// changes its own row only.
TEST(TTableParadox, ManyRowsSpanSeveralBlocksAndAppendingGoesOnAfterReopening)
{
    test::TempDir dir;
    TTable table;
    table.SetDatabaseName(dir.path());
    table.SetTableName(QStringLiteral("SUMPROG.DB"));
    table.AddFieldDef(QStringLiteral("Riga"), TLocalFieldType::Integer);
    table.AddFieldDef(QStringLiteral("Testo"), TLocalFieldType::String, 136);
    table.CreateTable();
    table.Open();
    for (int i = 0; i < 700; ++i)
        table.AppendRecord({i, QStringLiteral("riga %1").arg(i)});
    table.Close();
    table.Open();
    for (int i = 700; i < 1000; ++i)
        table.AppendRecord({i, QStringLiteral("riga %1").arg(i)});
    // Record 500 comes from the first run of appends, so the update goes back to a row that was
    // already in the file when the table was opened.
    table.UpdateRecord(500, {-500, QStringLiteral("cambiata")});
    table.Close();

    table.Open();
    ASSERT_EQ(table.RecordCount(), 1000);
    // The samples are the two ends, the neighbours of the updated row, and 699 and 700, where the
    // second run of appends begins.
    for (int i : {0, 1, 499, 501, 699, 700, 999})
        EXPECT_EQ(table.ReadRecord(i), (TLocalRecord{i, QStringLiteral("riga %1").arg(i)}));
    EXPECT_EQ(table.ReadRecord(500), (TLocalRecord{-500, QStringLiteral("cambiata")}));
}

// Megabytes of rows go out of the writer's memory in pieces while new
// blocks are added; every row comes back, also after the table is opened
// again and more are appended.
TEST(TTableParadox, ManyBlocksOfAppendedRowsReadBackWhole)
{
    // A row is 2 + 8 + 136 = 146 bytes, so 30,000 rows hold 4,380,000 bytes, a little over the
    // 4,194,304 that the size check asks for. Fewer rows or a shorter text field would make that
    // check fail.
    test::TempDir dir;
    TTable table;
    table.SetDatabaseName(dir.path());
    table.SetTableName(QStringLiteral("RIGHE.DB"));
    table.AddFieldDef(QStringLiteral("Pagina"), TLocalFieldType::Smallint);
    table.AddFieldDef(QStringLiteral("Riga"), TLocalFieldType::Float);
    table.AddFieldDef(QStringLiteral("Testo"), TLocalFieldType::String, 136);
    table.CreateTable();
    // Pads the number with dots to 134 characters and puts a bar at each end, which fills the
    // 136-character field exactly. A row that is cut or shifted by a byte loses a bar.
    const auto testo = [](int i) { return QStringLiteral("|%1|").arg(i, 134, 10, QLatin1Char('.')); };
    table.Open();
    // Fifty rows to a page: i = 0 gives page 1 row 1, i = 49 page 1 row 50, i = 50 page 2 row 1.
    // The last page is 29999 / 50 + 1 = 600, well inside a Smallint.
    for (int i = 0; i < 20000; ++i)
        table.AppendRecord({i / 50 + 1, double(i % 50 + 1), testo(i)});
    table.Close();
    table.Open();
    for (int i = 20000; i < 30000; ++i)
        table.AppendRecord({i / 50 + 1, double(i % 50 + 1), testo(i)});
    table.Close();
    EXPECT_GT(QFileInfo(QDir(dir.path()).filePath(QStringLiteral("RIGHE.DB"))).size(), 4 * 1024 * 1024);

    table.Open();
    ASSERT_EQ(table.RecordCount(), 30000);
    for (int i = 0; i < 30000; ++i) {
        const TLocalRecord atteso{i / 50 + 1, double(i % 50 + 1), testo(i)};
        const TLocalRecord letto = table.ReadRecord(i);
        if (letto != atteso) {
            // Reports the first wrong row and stops; a shifted block would otherwise give
            // thousands of failures.
            ADD_FAILURE() << "row " << i;
            break;
        }
    }
}

// Shows what becomes of text that doesn't fit: it is shortened without an error, unlike a number
// out of range, which Post refuses. An empty string can't be told from a null once stored.
TEST(TTableParadox, TextLongerThanTheFieldIsCutAndAnEmptyTextIsEmpty)
{
    test::TempDir dir;
    TTable table;
    table.SetDatabaseName(dir.path());
    table.SetTableName(QStringLiteral("T.DB"));
    table.AddFieldDef(QStringLiteral("Nome"), TLocalFieldType::String, 5);
    table.CreateTable();
    table.Open();
    table.AppendRecord({QStringLiteral("abcdefgh")});
    table.AppendRecord({QString()});
    // A record may have fewer values than the table has fields; the missing ones are stored empty.
    table.AppendRecord({});
    EXPECT_EQ(table.ReadRecord(0), TLocalRecord{QStringLiteral("abcde")});
    EXPECT_TRUE(table.ReadRecord(1)[0].isNull());
    EXPECT_TRUE(table.ReadRecord(2)[0].isNull());
}

// Follows the row being built through Append, SetFieldValue, Post and Cancel, and checks which
// calls are refused when there is no such row.
TEST(TTableParadox, AppendSetFieldValueAndPostBuildARow)
{
    test::TempDir dir;
    TTable table;
    table.SetDatabaseName(dir.path());
    table.SetTableName(QStringLiteral("TESTATT.DB"));
    table.AddFieldDef(QStringLiteral("NumeroPagina"), TLocalFieldType::Smallint);
    table.AddFieldDef(QStringLiteral("Nota"), TLocalFieldType::String, 10);
    table.CreateTable();
    table.Open();
    table.Append();
    // Field names are found whatever their case: set here in lower case, read back in upper case.
    table.SetFieldValue(QStringLiteral("numeropagina"), 1);
    EXPECT_EQ(table.FieldValue(QStringLiteral("NUMEROPAGINA")), QVariant(1));
    table.Post();
    // Append posts the row being built, as the engine does.
    table.Append();
    table.SetFieldValue(QStringLiteral("NumeroPagina"), 2);
    // This second Append writes the row with 2 and starts a new one. Cancel then drops only the
    // row with 3, which leaves two records.
    table.Append();
    table.SetFieldValue(QStringLiteral("NumeroPagina"), 3);
    table.Cancel();
    EXPECT_FALSE(table.Inserting());
    ASSERT_EQ(table.RecordCount(), 2);
    // Nota was never set for this row, so it is stored empty.
    EXPECT_EQ(table.ReadRecord(1), (TLocalRecord{2, QVariant()}));

    // After Cancel no row is being built, so there is nothing to set a value in or to post.
    EXPECT_THROW(table.SetFieldValue(QStringLiteral("NumeroPagina"), 4), ELocalTableError);
    EXPECT_THROW(table.Post(), ELocalTableError);
    table.Append();
    // A row is being built now, so the error comes from the unknown name and not from the table's
    // state.
    EXPECT_THROW(table.SetFieldValue(QStringLiteral("Manca"), 4), ELocalTableError);
    // A refused value keeps the row being built, nothing is written.
    table.SetFieldValue(QStringLiteral("NumeroPagina"), 40000);
    // 40000 is above the Smallint maximum of 32767. SetFieldValue took it without complaint; the
    // range is checked when the row is written.
    EXPECT_THROW(table.Post(), ELocalTableError);
    EXPECT_TRUE(table.Inserting());
    EXPECT_EQ(table.RecordCount(), 2);
}

// The types tried in a dBASE table, matched by position with kDBaseRows. Times and timestamps are
// left out of this list.
const QList<TLocalFieldDef> kDBaseFields = {
    {QStringLiteral("NOME"), TLocalFieldType::String, 20},
    {QStringLiteral("PAGINA"), TLocalFieldType::Smallint},
    {QStringLiteral("QUANTITA"), TLocalFieldType::Integer},
    {QStringLiteral("VALORE"), TLocalFieldType::Float},
    {QStringLiteral("PREZZO"), TLocalFieldType::Currency},
    {QStringLiteral("ATTIVO"), TLocalFieldType::Boolean},
    {QStringLiteral("DATA"), TLocalFieldType::Date},
};

// The same three kinds of row as for Paradox. The blanks in front of the last text must survive,
// although text fields are themselves filled up with blanks on the right.
const QList<TLocalRecord> kDBaseRows = {
    {QStringLiteral("Caffè; € Forlì"), 12, -123456, 1234.5, 19.99, true, QDate(2024, 2, 29)},
    {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
    {QStringLiteral("  spazi davanti"), 0, 0, -0.125, 0.0, false, QDate(1900, 1, 1)},
};

// Round trip for dBASE. Numbers are stored here as decimal text, so the values have few enough
// decimals to come back equal: -0.125 fits the six decimals of a Float and 19.99 the four of a
// Currency.
TEST(TTableDBase, CreatesAppendsAndReadsEveryFieldTypeBack)
{
    test::TempDir dir;
    TTable table;
    table.SetDatabaseName(dir.path());
    table.SetTableName(QStringLiteral("EXPORT"));
    table.SetTableType(TTableType::DBase);
    table.SetFieldDefs(kDBaseFields);
    table.CreateTable();
    // CreateTable adds the extension and leaves exactly one file, with no companion or temporary
    // file beside it, hidden ones included.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("EXPORT.DBF")});
    table.Open();
    for (const TLocalRecord &row : kDBaseRows)
        table.AppendRecord(row);
    table.Close();

    TTable reader;
    reader.SetDatabaseName(dir.path());
    reader.SetTableName(QStringLiteral("EXPORT.DBF"));
    reader.Open();
    ASSERT_EQ(reader.FieldDefs().size(), kDBaseFields.size());
    for (qsizetype i = 0; i < kDBaseFields.size(); ++i) {
        EXPECT_EQ(reader.FieldDefs()[i].Name, kDBaseFields[i].Name);
        // Currency comes back as a number with decimals.
        EXPECT_EQ(reader.FieldDefs()[i].DataType, kDBaseFields[i].DataType == TLocalFieldType::Currency
                                                      ? TLocalFieldType::Float
                                                      : kDBaseFields[i].DataType);
    }
    ASSERT_EQ(reader.RecordCount(), kDBaseRows.size());
    for (int r = 0; r < reader.RecordCount(); ++r) {
        const TLocalRecord row = reader.ReadRecord(r);
        for (qsizetype i = 0; i < row.size(); ++i) {
            // A field holding only blanks reads back as null, while a stored 0 or F stays a value.
            EXPECT_EQ(row[i].isNull(), kDBaseRows[r][i].isNull()) << "row " << r << " field " << i;
            if (!row[i].isNull()) {
                EXPECT_EQ(row[i], kDBaseRows[r][i]) << "row " << r << " field " << i;
            }
        }
    }
}

// Checks the same table from three sides: the text printed by dbfdump, the raw bytes of the first
// row, and the header as shapelib reads it.
TEST(TTableDBase, ShapelibsDbfdumpReadsTheFile)
{
    test::TempDir dir;
    TTable table;
    table.SetDatabaseName(dir.path());
    table.SetTableName(QStringLiteral("EXPORT.DBF"));
    table.SetFieldDefs(kDBaseFields);
    table.CreateTable();
    table.Open();
    for (const TLocalRecord &row : kDBaseRows)
        table.AppendRecord(row);
    table.Close();

    // The options ask for the field descriptions, one line per field, and values as stored. In the
    // expected text the widths fit the longest value of a type: -32768 takes 6 characters and
    // -2147483648 takes 11.
    const QString dump = runReader(QStringLiteral(KORVAF_DBFDUMP), {QStringLiteral("-h"), QStringLiteral("-m"),
                                                                    QStringLiteral("-r"), table.FilePath()});
    // dbfdump shows numbers as shapelib reads them (an 11-digit number as a
    // double) and drops the blanks in front of every value.
    EXPECT_EQ(dump.toStdString(), QStringLiteral("Field 0: Type=C/String, Title=`NOME', Width=20, Decimals=0\n"
                                   "Field 1: Type=N/Integer, Title=`PAGINA', Width=6, Decimals=0\n"
                                   "Field 2: Type=N/Double, Title=`QUANTITA', Width=11, Decimals=0\n"
                                   "Field 3: Type=N/Double, Title=`VALORE', Width=20, Decimals=6\n"
                                   "Field 4: Type=N/Double, Title=`PREZZO', Width=20, Decimals=4\n"
                                   "Field 5: Type=L/Double, Title=`ATTIVO', Width=1, Decimals=0\n"
                                   "Field 6: Type=D/Double, Title=`DATA', Width=8, Decimals=0\n"
                                   "\nRecord: 0\n"
                                   "NOME: Caffè; € Forlì      \n"
                                   "PAGINA: 12    \n"
                                   "QUANTITA: -123456    \n"
                                   "VALORE: 1234.500000         \n"
                                   "PREZZO: 19.9900             \n"
                                   "ATTIVO: T\n"
                                   "DATA: 20240229\n"
                                   "\nRecord: 1\n"
                                   "NOME:                     \n"
                                   "PAGINA:       \n"
                                   "QUANTITA:            \n"
                                   "VALORE:                     \n"
                                   "PREZZO:                     \n"
                                   "ATTIVO: ?\n"
                                   "DATA:         \n"
                                   "\nRecord: 2\n"
                                   "NOME: spazi davanti       \n"
                                   "PAGINA: 0     \n"
                                   "QUANTITA: 0          \n"
                                   "VALORE: -0.125000           \n"
                                   "PREZZO: 0.0000              \n"
                                   "ATTIVO: F\n"
                                   "DATA: 19000101\n\n").toStdString());
    // The bytes of the first row as stored: deletion mark, then each field
    // at its width (text left, numbers right, blanks as filler).
    QFile file(table.FilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Bytes 8 and 9 of a dBASE header hold its length, low byte first, and the first row starts
    // right there. The uchar casts matter: a plain char above 127 could turn negative and spoil
    // the sum.
    const int headerSize = uchar(bytes[8]) | (uchar(bytes[9]) << 8);
    // One deletion mark and the seven field widths make 87 bytes. Accented letters and the euro
    // sign take one byte each, so the 14 characters of the name are followed by 6 blanks to reach
    // 20.
    EXPECT_EQ(bytes.mid(headerSize, 1 + 20 + 6 + 11 + 20 + 20 + 1 + 8),
              QByteArray(" Caff\xE8; \x80 Forl\xEC      "
                         "    12"
                         "    -123456"
                         "         1234.500000"
                         "             19.9900"
                         "T"
                         "20240229"));
    // A dBASE file ends with the byte 0x1A after the last row.
    EXPECT_EQ(bytes.back(), '\x1A');
    // The header names the Windows ANSI language driver.
    DBFHandle h = DBFOpen(QFile::encodeName(table.FilePath()).constData(), "rb");
    ASSERT_NE(h, nullptr);
    EXPECT_STREQ(DBFGetCodePage(h), "LDID/87");
    EXPECT_EQ(DBFGetRecordCount(h), 3);
    DBFClose(h);
}

// Record numbers count only the rows that aren't deleted. With row 1 of 0..3 marked, record 1 is
// the row holding 2, and UpdateRecord must find the same row as ReadRecord.
TEST(TTableDBase, RowsMarkedDeletedByAnotherProgramAreSkipped)
{
    test::TempDir dir;
    TTable table;
    table.SetDatabaseName(dir.path());
    table.SetTableName(QStringLiteral("x.dbf"));
    table.AddFieldDef(QStringLiteral("N"), TLocalFieldType::Integer);
    table.CreateTable();
    table.Open();
    for (int i = 0; i < 4; ++i)
        table.AppendRecord({i});
    table.Close();

    DBFHandle h = DBFOpen(QFile::encodeName(table.FilePath()).constData(), "rb+");
    ASSERT_NE(h, nullptr);
    // Sets the deletion mark only: the row stays in the file, so the positions in the file and
    // TTable's record numbers differ from here on.
    DBFMarkRecordDeleted(h, 1, 1);
    DBFClose(h);

    table.Open();
    ASSERT_EQ(table.RecordCount(), 3);
    EXPECT_EQ(table.ReadRecord(1), TLocalRecord{2});
    // Record 1 now lies third in the file. Writing by record number alone would hit the deleted
    // row, and the 20 would be missing after the reopen.
    table.UpdateRecord(1, {20});
    table.AppendRecord({4});
    table.Close();
    table.Open();
    EXPECT_EQ(table.RecordCount(), 4);
    EXPECT_EQ(table.ReadRecord(1), TLocalRecord{20});
    // The live rows are now 0, 20, 3 and 4, so the appended one is record 3 although it is the
    // fifth in the file.
    EXPECT_EQ(table.ReadRecord(3), TLocalRecord{4});
}

// One naming case: the name and type given to the table, then the file name and format expected
// from them.
struct NameCase
{
    const char *tableName;
    TTableType type;
    const char *file;
    TTableType fileType;
};

class TTableNames : public ::testing::TestWithParam<NameCase> {};

// Nothing is created or opened, so the folder needn't exist; the path is worked out from the
// properties alone.
TEST_P(TTableNames, TheFileTakesTheDefaultExtensionOfItsType)
{
    const NameCase c = GetParam();
    TTable table;
    table.SetDatabaseName(QStringLiteral("/lavoro/QUERY"));
    table.SetTableName(QString::fromUtf8(c.tableName));
    table.SetTableType(c.type);
    EXPECT_EQ(table.FilePath(), QStringLiteral("/lavoro/QUERY/") + QString::fromUtf8(c.file));
    EXPECT_EQ(table.FileType(), c.fileType);
}

// With no extension the type chooses one, and Default means Paradox. An extension already there is
// kept as written, case included, and decides the format when the type is Default: export.dbf is
// dBASE. An unknown one such as .TXT is kept too.
INSTANTIATE_TEST_SUITE_P(
    Cases, TTableNames,
    ::testing::Values(NameCase{"TESTATT", TTableType::Paradox, "TESTATT.DB", TTableType::Paradox},
                      NameCase{"TESTATT", TTableType::Default, "TESTATT.DB", TTableType::Paradox},
                      NameCase{"EXPORT", TTableType::DBase, "EXPORT.DBF", TTableType::DBase},
                      NameCase{"export.dbf", TTableType::Default, "export.dbf", TTableType::DBase},
                      NameCase{"GRAFTMP.DB", TTableType::Default, "GRAFTMP.DB", TTableType::Paradox},
                      NameCase{"DATI.TXT", TTableType::Paradox, "DATI.TXT", TTableType::Paradox}));

} // namespace
