// The whole text that a copy leaves on the clipboard, character for
// character: a paste in another archive reads exactly this.

#include "CopiaFixture.h"

using namespace korvaf;
using namespace korvaf::test;

namespace {

// A detail row's text as stored, and as the document must carry it.
struct Caso
{
    const char *sql;      // the value in the INSERT
    const char *valore;   // the markup of its Valore
};

const Caso casi[] = {
    {"'Caffè però àèìòù ÀÉ ñ ß'", "<Valore>Caffè però àèìòù ÀÉ ñ ß</Valore>"},
    {"'€ 12,50 – ¼'", "<Valore>€ 12,50 – ¼</Valore>"},
    {"'riga 1' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'riga 2' || ASCII_CHAR(10)",
     "<Valore>riga 1&#13;\nriga 2\n</Valore>"},
    {"'lui disse \"sì\" e l''altro'", "<Valore>lui disse \"sì\" e l'altro</Valore>"},
    {"'<&> &amp; ]]>'", "<Valore>&lt;&amp;&gt; &amp;amp; ]]&gt;</Valore>"},
    {"NULL", "<Valore/>"},
    {"''", "<Valore/>"},
    {"'  a' || ASCII_CHAR(9) || 'b  '", "<Valore>  a\tb  </Valore>"},
};

class TestoCopiaTest : public CopiaTest
{
protected:
    void SetUp() override
    {
        CopiaTest::SetUp();
        QStringList istruzioni{
            "CREATE TABLE ORDINI (ID INTEGER NOT NULL PRIMARY KEY, "
            "CLIENTE VARCHAR(40) CHARACTER SET UTF8, NOTE BLOB SUB_TYPE TEXT CHARACTER SET UTF8)",
            "CREATE TABLE RIGHE (IDORDINE INTEGER, RIGA INTEGER, "
            "TESTO VARCHAR(60) CHARACTER SET UTF8, MEMO BLOB SUB_TYPE TEXT CHARACTER SET UTF8)",
            "INSERT INTO ORDINI VALUES (1, 'Rossi & Figli \"€\" <già>', "
            "'nota' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'è')",
            "INSERT INTO ORDINI VALUES (2, NULL, NULL)",
        };
        for (int i = 0; i < int(std::size(casi)); ++i) {
            istruzioni << QStringLiteral("INSERT INTO RIGHE VALUES (1, %1, %2, %2)")
                              .arg(i)
                              .arg(QString::fromUtf8(casi[i].sql));
        }
        tabelle(istruzioni);
    }
};

// The markup of one copied column.
QString campo(const QString &nome, const QString &tipo, const QString &valore)
{
    return QStringLiteral("<CampoDettagli><Nome>%1</Nome><Tipo>%2</Tipo>%3</CampoDettagli>")
        .arg(nome, tipo, valore);
}

} // namespace

TEST_F(TestoCopiaTest, TheClipboardHoldsTheDocumentCharacterForCharacter)
{
    ASSERT_EQ(copia(richiesta(QStringLiteral("ORDINI"), {QStringLiteral("ID=1")},
                              QStringLiteral("<TabelleDettagli>")
                                  + dettagli(QStringLiteral("RIGHE"), {QStringLiteral("ID>IDORDINE")})
                                  + QStringLiteral("</TabelleDettagli>"))),
              7);
    QString atteso = QStringLiteral(
        "<Copia><TabellaMaster>ORDINI</TabellaMaster><ChiavePrimaria><CampoChiave><Nome>ID</Nome>"
        "<Valore>1</Valore></CampoChiave></ChiavePrimaria><TabelleDettagli><TabellaDettagli>"
        "<Nome>RIGHE</Nome><CampiCollegamento><CampoCollegamento><TabMaster>ID</TabMaster>"
        "<TabDettagli>IDORDINE</TabDettagli></CampoCollegamento></CampiCollegamento><CampiFissi/>");
    for (int i = 0; i < int(std::size(casi)); ++i) {
        const QString valore = QString::fromUtf8(casi[i].valore);
        atteso += QStringLiteral("<CampiDettagli><Riga>%1</Riga>").arg(i)
                  + campo(QStringLiteral("IDORDINE"), QStringLiteral("TIntegerField"),
                          QStringLiteral("<Valore>1</Valore>"))
                  + campo(QStringLiteral("RIGA"), QStringLiteral("TIntegerField"),
                          i == 0 ? QStringLiteral("<Valore>0</Valore>")
                                 : QStringLiteral("<Valore>%1</Valore>").arg(i))
                  + campo(QStringLiteral("TESTO"), QStringLiteral("TIBStringField"), valore)
                  + campo(QStringLiteral("MEMO"), QStringLiteral("TMemoField"), valore)
                  + QStringLiteral("</CampiDettagli>");
    }
    atteso += QStringLiteral(
        "</TabellaDettagli></TabelleDettagli><CampiMaster><CampoMaster><Nome>ID</Nome>"
        "<Tipo>TIntegerField</Tipo><Valore>1</Valore></CampoMaster><CampoMaster><Nome>CLIENTE</Nome>"
        "<Tipo>TIBStringField</Tipo><Valore>Rossi &amp; Figli \"€\" &lt;già&gt;</Valore></CampoMaster>"
        "<CampoMaster><Nome>NOTE</Nome><Tipo>TMemoField</Tipo><Valore>nota&#13;\nè</Valore>"
        "</CampoMaster></CampiMaster><CampiFissiM/></Copia>");
    EXPECT_EQ(ui::clipboardText(), atteso);
}

TEST_F(TestoCopiaTest, AMasterWithNullsAndNoDetailRows)
{
    ASSERT_EQ(copia(richiesta(QStringLiteral("ORDINI"), {QStringLiteral("ID=2")},
                              QStringLiteral("<TabelleDettagli>")
                                  + dettagli(QStringLiteral("RIGHE"), {QStringLiteral("ID>IDORDINE")})
                                  + QStringLiteral("</TabelleDettagli>"))),
              7);
    EXPECT_EQ(ui::clipboardText(),
              QStringLiteral(
                  "<Copia><TabellaMaster>ORDINI</TabellaMaster><ChiavePrimaria><CampoChiave><Nome>ID"
                  "</Nome><Valore>2</Valore></CampoChiave></ChiavePrimaria><TabelleDettagli>"
                  "<TabellaDettagli><Nome>RIGHE</Nome><CampiCollegamento><CampoCollegamento>"
                  "<TabMaster>ID</TabMaster><TabDettagli>IDORDINE</TabDettagli></CampoCollegamento>"
                  "</CampiCollegamento><CampiFissi/></TabellaDettagli></TabelleDettagli><CampiMaster>"
                  "<CampoMaster><Nome>ID</Nome><Tipo>TIntegerField</Tipo><Valore>2</Valore>"
                  "</CampoMaster><CampoMaster><Nome>CLIENTE</Nome><Tipo>TIBStringField</Tipo>"
                  "<Valore/></CampoMaster><CampoMaster><Nome>NOTE</Nome><Tipo>TMemoField</Tipo>"
                  "<Valore/></CampoMaster></CampiMaster><CampiFissiM/></Copia>"));
}
