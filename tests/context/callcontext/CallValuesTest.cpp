/*
 * Drives the table of named values that a call context keeps in memory: rows are written with
 * Inserisci, read and changed by name, and compared whole through one helper that flattens them to
 * text. The first tests make the context with ModoSenzaDatabase and need no archive. The later
 * ones take a context from the fixture and follow a value onward, as the path a ConnettiDatabase
 * method opens or as a value refreshed from the archive's TABX table. A value has to be in memory
 * before the connection that names it.
 */
#include "support/CallContextFixture.h"

#include "memdata/MemoryData.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Field.h"

#include <QFile>

using namespace korvaf;
using namespace korvaf::test;

namespace {

class CallValuesTest : public CallContextTest
{
protected:
    // Every row of MemTabX: Tipo|Nome|Numero|Testo|Data|Memo|L1|L2|Utente.
    static QStringList memTabX(TTabXForm &context)
    {
        TMemoryData &table = *context.MemTabX;
        QStringList rows;
        // The walk leaves the cursor past the last row, so a lookup by name made after this call
        // cannot rely on where the cursor stood before.
        for (table.First(); !table.Eof(); table.Next()) {
            QStringList columns;
            for (const char *name : {"Tipo", "Nome", "Numero", "Testo", "Data", "Memo",
                                     "Livello1", "Livello2", "Utente"}) {
                const TField *field = table.FieldByName(QString::fromLatin1(name));
                // The word null tells a field without a value from one that holds empty text.
                columns << (field->IsNull() ? QStringLiteral("null") : field->AsString());
            }
            rows << columns.join('|');
        }
        return rows;
    }
};

// Reading an absent name gives an empty string, just as an empty value would; the false result of
// the write is what tells the two apart.
TEST_F(CallValuesTest, TheTableIsOpenAndEmptyFromTheStart)
{
    TTabXForm context(nullptr, TTabXForm::ModoSenzaDatabase);
    EXPECT_TRUE(context.MemTabX->Active());
    EXPECT_TRUE(context.MemTabX->IsEmpty());
    EXPECT_EQ(context.GetV("Archivio"), "");
    EXPECT_FALSE(context.SetV("Archivio", "x"));
}

TEST_F(CallValuesTest, ValuesAreStoredAndReadByName)
{
    TTabXForm context(nullptr, TTabXForm::ModoSenzaDatabase);
    // The arguments follow the columns listed by memTabX: type, name, number, text, date, memo,
    // two levels and user. An empty argument is stored as null, so this row comes back with five
    // nulls.
    context.Inserisci("SFT", "Archivio", "", "/dati/archivio.fdb", "", "", "", "", "1");
    // The date is read day first: 25/03/2024 would be no date with the month in front.
    context.Inserisci("TBX", "Filtro", "42", "testo", "25/03/2024", "nota\nlunga", "1", "2", "1");
    EXPECT_EQ(memTabX(context),
              QStringList({"SFT|Archivio|null|/dati/archivio.fdb|null|null|null|null|1",
                           "TBX|Filtro|42|testo|25/03/2024|nota\nlunga|1|2|1"}));
    EXPECT_EQ(context.GetV("Archivio"), "/dati/archivio.fdb");
    EXPECT_EQ(context.GetV("Filtro"), "testo");
    EXPECT_EQ(context.GetM("Filtro"), "nota\nlunga");
    EXPECT_EQ(context.GetV("archivio"), "") << "names match exactly";
    EXPECT_EQ(context.GetV("Manca"), "");

    // The two setters write separate columns of the same row, so the new path and the memo can
    // both be read back afterwards.
    EXPECT_TRUE(context.SetV("Archivio", "/altro/archivio.fdb"));
    EXPECT_TRUE(context.SetM("Archivio", "memo"));
    EXPECT_EQ(context.GetV("Archivio"), "/altro/archivio.fdb");
    EXPECT_EQ(context.GetM("Archivio"), "memo");
    EXPECT_FALSE(context.SetM("Manca", "x"));
}

TEST_F(CallValuesTest, TheSameKeyIsUpdatedAnotherUserAddsARow)
{
    TTabXForm context(nullptr, TTabXForm::ModoSenzaDatabase);
    context.Inserisci("SFT", "Archivio", "1", "primo", "", "m", "", "", "5");
    // Type, name and user together find the row. SFT, Archivio and 5 match the row above, so it is
    // overwritten whole: the number 1 and the memo go back to null instead of surviving.
    context.Inserisci("SFT", "Archivio", "", "secondo", "", "", "", "", "5");
    EXPECT_EQ(memTabX(context), QStringList{"SFT|Archivio|null|secondo|null|null|null|null|5"})
        << "the second values, empty ones clearing the fields";

    context.Inserisci("SFT", "Archivio", "", "di un altro", "", "", "", "", "6");
    EXPECT_EQ(memTabX(context).size(), 2);
    // The cursor stands on the new row; the first one answers all the same.
    EXPECT_EQ(context.GetV("Archivio"), "secondo");
    // User 5 has this name already, but under type SFT; the different type is enough for a third
    // row.
    context.Inserisci("TBX", "Archivio", "", "altro tipo", "", "", "", "", "5");
    EXPECT_EQ(memTabX(context).size(), 3);
}

TEST_F(CallValuesTest, AUserNumberBeyondSixteenBits)
{
    TTabXForm context(nullptr, TTabXForm::ModoSenzaDatabase);
    // 40000 is above 32767, the top of a signed sixteen-bit number, and would turn into -25536 if
    // it were narrowed. The second call would then miss the first row and add another.
    context.Inserisci("SFT", "Archivio", "", "/dati/a.fdb", "", "", "", "", "40000");
    context.Inserisci("SFT", "Archivio", "", "/dati/b.fdb", "", "", "", "", "40000");
    EXPECT_EQ(memTabX(context), QStringList{"SFT|Archivio|null|/dati/b.fdb|null|null|null|null|"
                                            "40000"});
}

TEST_F(CallValuesTest, ALongValueIsKeptWholeATooLongOneIsRefused)
{
    TTabXForm context(nullptr, TTabXForm::ModoSenzaDatabase);
    // 518 characters in all, with two letters that Latin-1 lacks, so a short buffer or a narrow
    // encoding would show in the comparison.
    const QString path = "/" + QString(200, 'a') + "/" + QString(300, 'b') + "/èarchivio€ł.fdb";
    context.Inserisci("SFT", "Archivio", "", path, "", "", "", "", "1");
    EXPECT_EQ(context.GetV("Archivio"), path);

    // The limit itself still fits; the next step adds a single character to it and has to raise,
    // not cut the text.
    const QString longest(TTabXForm::LunghezzaTesto, 'x');
    EXPECT_TRUE(context.SetV("Archivio", longest));
    EXPECT_EQ(context.GetV("Archivio"), longest);

    EXPECT_THROW(context.SetV("Archivio", longest + "y"), EDatabaseError);
    EXPECT_EQ(context.GetV("Archivio"), longest) << "the old value stays";
    // A refused insertion must take back the row it had begun, or the name would be found with an
    // empty text and the final count would be 2.
    EXPECT_THROW(context.Inserisci("SFT", "Altro", "", longest + "y", "", "", "", "", "1"),
                 EDatabaseError);
    EXPECT_EQ(context.GetV("Altro"), "");
    EXPECT_THROW(context.Inserisci("SFT", QString(65, 'n'), "", "v", "", "", "", "", "1"),
                 EDatabaseError);
    EXPECT_EQ(memTabX(context).size(), 1) << "nothing of a refused value is kept";
}

TEST_F(CallValuesTest, AValueTheFieldCannotTakeRaises)
{
    TTabXForm context(nullptr, TTabXForm::ModoSenzaDatabase);
    // Neither a word in the number column nor a 31st of February can be converted. Each call has
    // to raise and leave no half-filled row, which the empty table proves.
    EXPECT_THROW(context.Inserisci("SFT", "N", "dodici", "", "", "", "", "", "1"),
                 EDatabaseError);
    EXPECT_THROW(context.Inserisci("SFT", "D", "", "", "31/02/2024", "", "", "", "1"),
                 EDatabaseError);
    EXPECT_TRUE(context.MemTabX->IsEmpty());
}

TEST_F(CallValuesTest, TheArchiveIsOpenedThroughItsCallValue)
{
    // The bootstrap of a window: the user's "Archivio" parameter becomes the
    // call value the archive connection takes its path from.
    const QString folder = dir.file("archivi/" + QString(150, 'd'));
    // The test makes the folder itself; what the opening is then expected to add is the one
    // database file.
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + "/L'archivio della ditta.fdb";
    auto context = this->context(1);
    // The path goes round before it is used: written as the user's parameter, read back, then
    // stored in memory under the same name. A cut or a badly quoted apostrophe at any of these
    // steps would end in another file name.
    context->ScriviParametroKavrium("DITTA1", "Archivio", path);
    context->Inserisci("SFT", "Archivio", "", context->CaricaParametro("Archivio"), "", "", "", "",
                       QString::number(context->GetNumUser()));
    scripted.records.clear();
    EXPECT_TRUE(context->ConnettiDatabase1("Archivio"));
    EXPECT_TRUE(context->IBDatabase1->Connected());
    EXPECT_EQ(context->IBDatabase1->DatabaseName(), path);
    EXPECT_TRUE(QFile::exists(path)) << "created exactly where the value says";
    // The exact listing also rules out a second file created under a shortened name.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"L'archivio della ditta.fdb"});
    EXPECT_EQ(scripted.messages(), QStringList{"Effettuata creazione data base"});
}

TEST_F(CallValuesTest, EachConnectionTakesItsOwnDatabase)
{
    auto context = this->context(1);
    const QList<TIBDatabase *> databases = {context->IBDatabase1, context->IBDatabase2,
                                            context->IBDatabase3, context->IBDatabase4,
                                            context->IBDatabase5};
    // The methods stand in the same order as the databases above, so one index picks a method and
    // the connection it must open.
    const QList<bool (TTabXForm::*)(const QString &)> connect = {
        &TTabXForm::ConnettiDatabase1, &TTabXForm::ConnettiDatabase2,
        &TTabXForm::ConnettiDatabase3, &TTabXForm::ConnettiDatabase4,
        &TTabXForm::ConnettiDatabase5};
    for (int i = 0; i < 5; ++i) {
        const QString path = dir.file(QString("db%1.fdb").arg(i + 1));
        context->Inserisci("SFT", QString("Db%1").arg(i + 1), "", path, "", "", "", "", "1");
        // The pointer to member is applied to the raw pointer, because unique_ptr has no such
        // operator.
        EXPECT_TRUE((context.get()->*connect[i])(QString("Db%1").arg(i + 1)));
        EXPECT_EQ(databases[i]->DatabaseName(), path);
        // Connections pile up and none closes another: with i at 2 the first three are open and
        // the last two still closed.
        for (int j = 0; j < 5; ++j)
            EXPECT_EQ(databases[j]->Connected(), j <= i) << i << " " << j;
    }
}

TEST_F(CallValuesTest, AMissingCallValueLeavesTheArchiveClosed)
{
    auto context = this->context(1);
    scripted.records.clear();
    // Nothing was stored under this name, so there is no path to open.
    EXPECT_FALSE(context->ConnettiDatabase1("Archivio"));
    EXPECT_FALSE(context->IBDatabase1->Connected());
    EXPECT_EQ(scripted.messages("error").last(), "Errore apertura archivio");
}

TEST_F(CallValuesTest, TheUsersWindowValuesAreCopied)
{
    // Only the first two rows have both user 1 and type TBX. The third belongs to user 2 and the
    // fourth has no type, so neither may be copied.
    runOn(archive(),
          {"INSERT INTO TABX (CODICE,CODPROGETTO,CODSITUAZIONE,TIPO,NOME,NUMERO,TESTO,DATA,MEMO,"
           "LIVELLO1,LIVELLO2,UTENTE) VALUES "
           "(1,'203','4','TBX','Filtro',7,'uno','2024-03-25','m1',1,2,'1')",
           "INSERT INTO TABX (CODICE,CODPROGETTO,CODSITUAZIONE,TIPO,NOME,NUMERO,TESTO,DATA,MEMO,"
           "LIVELLO1,LIVELLO2,UTENTE) VALUES "
           "(2,'203','4','TBX','Ordine',NULL,'due',NULL,NULL,NULL,NULL,'1')",
           "INSERT INTO TABX (CODICE,TIPO,NOME,TESTO,UTENTE) VALUES (3,'TBX','Altrui','x','2')",
           "INSERT INTO TABX (CODICE,NOME,TESTO,UTENTE) VALUES (4,'NonTBX','y','1')"});
    auto context = this->context(1, true);
    context->Inserisci("TBX", "Ordine", "9", "vecchio", "01/01/2020", "memo", "", "", "1");
    context->AggiornaParametriTabX(1);
    // The archive's null columns leave the values in memory alone: Ordine takes the text "due" but
    // keeps 9, its date and its memo. Inserisci differs, since its empty arguments clear. Filtro
    // was not in memory and is added with all its columns.
    EXPECT_EQ(memTabX(*context),
              QStringList({"TBX|Ordine|9|due|01/01/2020|memo|null|null|1",
                           "TBX|Filtro|7|uno|25/03/2024|m1|1|2|1"}));

    runOn(archive(), {"UPDATE TABX SET TESTO='nuovo', MEMO='m2' WHERE CODICE=1"});
    auto later = this->context(1, true);
    // The value starts empty in a new context, so the text read below can come only from the
    // archive.
    later->Inserisci("TBX", "Filtro", "", "", "", "", "", "", "1");
    later->CaricaParametroDaTabX("203", "4", "Filtro");
    EXPECT_EQ(later->GetV("Filtro"), "nuovo");
    EXPECT_EQ(later->GetM("Filtro"), "m2");
    later->CaricaParametroDaTabX("203", "9", "Filtro");
    EXPECT_EQ(later->GetV("Filtro"), "nuovo") << "no such window value: nothing changes";
}

} // namespace
