#include "platform/ini/IniDocument.h"

#include <gtest/gtest.h>

using korvaf::IniDocument;

namespace {

const QString kSample = QStringLiteral(
    "; impostazioni\r\n"
    "[CONFIG]\r\n"
    "Nome Server = SRV01 \r\n"
    "PercorsoDatabase=Dati\\Archivi\\\r\n"
    "Percorso Nel Server=C:\\Program Files\\Kavrium\\\r\n"
    "Quoted=\"tra virgolette\"\r\n"
    "Formula=a=b\r\n"
    ";Commentata=1\r\n"
    "Vuota=\r\n"
    "\r\n"
    "[Ditta Rossi]\r\n"
    "Directory bin=C:\\KAVRIUM\\BIN\\\r\n"
    "directory BIN=seconda\r\n"
    "\r\n"
    "[config]\r\n"
    "Alias=doppione\r\n");

struct ReadCase
{
    const char *section;
    const char *ident;
    const char *expected;
};

class IniRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniRead, FindsValuesAsTheWindowsProfileFunctionsDo)
{
    const ReadCase c = GetParam();
    const IniDocument doc = IniDocument::fromText(kSample);
    EXPECT_EQ(doc.readString(QString::fromUtf8(c.section), QString::fromUtf8(c.ident),
                             QStringLiteral("<default>")),
              QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IniRead,
    ::testing::Values(
        // blanks around the value go, everything inside stays
        ReadCase{"CONFIG", "Nome Server", "SRV01"},
        // names ignore case
        ReadCase{"config", "NOME SERVER", "SRV01"},
        // backslashes are not escapes, a final backslash stays
        ReadCase{"CONFIG", "PercorsoDatabase", "Dati\\Archivi\\"},
        ReadCase{"CONFIG", "Percorso Nel Server", "C:\\Program Files\\Kavrium\\"},
        // no unquoting
        ReadCase{"CONFIG", "Quoted", "\"tra virgolette\""},
        // the value is everything after the first "="
        ReadCase{"CONFIG", "Formula", "a=b"},
        // comments are no keys
        ReadCase{"CONFIG", "Commentata", "<default>"},
        ReadCase{"CONFIG", ";Commentata", "<default>"},
        // an empty value is a value, not the default
        ReadCase{"CONFIG", "Vuota", ""},
        ReadCase{"Ditta Rossi", "Directory bin", "C:\\KAVRIUM\\BIN\\"},
        // the first section and the first key of a name win
        ReadCase{"CONFIG", "Alias", "<default>"},
        ReadCase{"DITTA ROSSI", "DIRECTORY BIN", "C:\\KAVRIUM\\BIN\\"},
        ReadCase{"Manca", "Nome Server", "<default>"},
        ReadCase{"CONFIG", "Manca", "<default>"}));

TEST(IniDocument, ChangingAValueRewritesOnlyItsLine)
{
    IniDocument doc = IniDocument::fromText(kSample);
    ASSERT_TRUE(doc.writeString(QStringLiteral("config"), QStringLiteral("nome server"),
                                QStringLiteral("NUOVO")));
    QString expected = kSample;
    // The key keeps the spelling of the file; the rest is untouched.
    expected.replace(QStringLiteral("Nome Server = SRV01 \r\n"), QStringLiteral("Nome Server=NUOVO\r\n"));
    EXPECT_EQ(doc.toText(), expected);
    // Writing the same value again changes nothing.
    EXPECT_FALSE(doc.writeString(QStringLiteral("CONFIG"), QStringLiteral("Nome Server"),
                                 QStringLiteral("NUOVO")));
}

TEST(IniDocument, ANewKeyGoesAfterTheLastLineOfItsSectionBeforeTheBlankLines)
{
    IniDocument doc = IniDocument::fromText(kSample);
    ASSERT_TRUE(doc.writeString(QStringLiteral("Ditta Rossi"), QStringLiteral("Lettera Disco Server"),
                                QStringLiteral("E")));
    QString expected = kSample;
    expected.replace(QStringLiteral("directory BIN=seconda\r\n"),
                     QStringLiteral("directory BIN=seconda\r\nLettera Disco Server=E\r\n"));
    EXPECT_EQ(doc.toText(), expected);
}

TEST(IniDocument, ANewSectionIsAppendedWithTheLineEndOfTheText)
{
    IniDocument doc = IniDocument::fromText(QStringLiteral("[A]\nx=1"));
    ASSERT_TRUE(doc.writeString(QStringLiteral("B"), QStringLiteral("y"), QStringLiteral("2")));
    EXPECT_EQ(doc.toText(), QStringLiteral("[A]\nx=1\n[B]\ny=2\n"));

    IniDocument empty = IniDocument::fromText(QString());
    empty.writeString(QStringLiteral("CONFIG"), QStringLiteral("Nome Server"), QStringLiteral("SRV"));
    EXPECT_EQ(empty.toText(), QStringLiteral("[CONFIG]\r\nNome Server=SRV\r\n"));
}

TEST(IniDocument, LineBreaksInsideAValueCannotMakeNewLines)
{
    IniDocument doc = IniDocument::fromText(QString());
    doc.writeString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("uno\r\n[B]\nk=due"));
    EXPECT_EQ(doc.sections(), QStringList{QStringLiteral("A")});
    EXPECT_EQ(doc.readString(QStringLiteral("A"), QStringLiteral("k"), {}),
              QStringLiteral("uno  [B] k=due"));
}

TEST(IniDocument, EraseSectionRemovesEveryCopyOfItAndDeleteKeyOneLine)
{
    IniDocument doc = IniDocument::fromText(kSample);
    ASSERT_TRUE(doc.eraseSection(QStringLiteral("Config")));
    EXPECT_EQ(doc.toText(), QStringLiteral("; impostazioni\r\n"
                                           "[Ditta Rossi]\r\n"
                                           "Directory bin=C:\\KAVRIUM\\BIN\\\r\n"
                                           "directory BIN=seconda\r\n"
                                           "\r\n"));
    EXPECT_FALSE(doc.eraseSection(QStringLiteral("Config")));

    ASSERT_TRUE(doc.deleteKey(QStringLiteral("ditta rossi"), QStringLiteral("DIRECTORY BIN")));
    // The second key of the same name now shows.
    EXPECT_EQ(doc.readString(QStringLiteral("Ditta Rossi"), QStringLiteral("Directory bin"), {}),
              QStringLiteral("seconda"));
    EXPECT_FALSE(doc.deleteKey(QStringLiteral("Ditta Rossi"), QStringLiteral("Manca")));
}

TEST(IniDocument, ListsSectionsKeysAndValues)
{
    const IniDocument doc = IniDocument::fromText(kSample);
    EXPECT_EQ(doc.sections(), (QStringList{QStringLiteral("CONFIG"), QStringLiteral("Ditta Rossi")}));
    EXPECT_EQ(doc.keys(QStringLiteral("ditta rossi")), QStringList{QStringLiteral("Directory bin")});
    EXPECT_EQ(doc.sectionValues(QStringLiteral("Ditta Rossi")),
              QStringList{QStringLiteral("Directory bin=C:\\KAVRIUM\\BIN\\")});
    EXPECT_TRUE(doc.sectionExists(QStringLiteral(" ditta ROSSI ")));
    EXPECT_TRUE(doc.valueExists(QStringLiteral("CONFIG"), QStringLiteral("vuota")));
    EXPECT_FALSE(doc.valueExists(QStringLiteral("CONFIG"), QStringLiteral("Commentata")));
    EXPECT_TRUE(IniDocument::fromText(QString()).sections().isEmpty());
}

TEST(IniDocument, MixedLineEndsAreKeptLineByLine)
{
    IniDocument doc = IniDocument::fromText(QStringLiteral("[A]\r\nx=1\ny=2\r"));
    doc.writeString(QStringLiteral("A"), QStringLiteral("y"), QStringLiteral("3"));
    EXPECT_EQ(doc.toText(), QStringLiteral("[A]\r\nx=1\ny=3\r"));
}

} // namespace
