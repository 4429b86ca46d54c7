// Tipo and Valore of every kind of column, as the copy writes them.

#include "CopiaFixture.h"

using namespace korvaf;
using namespace korvaf::test;

namespace {

class ValoriCopiaTest : public CopiaTest
{
protected:
    void SetUp() override
    {
        CopiaTest::SetUp();
        tabelle({"CREATE TABLE TIPI (ID INTEGER NOT NULL PRIMARY KEY, S SMALLINT, I INTEGER, "
                 "B BIGINT, N1 NUMERIC(4,1), N2 NUMERIC(9,2), N4 NUMERIC(18,4), "
                 "N6 NUMERIC(18,6), F FLOAT, D DOUBLE PRECISION, DT DATE, T TIME, TS TIMESTAMP, "
                 "C CHAR(5), V VARCHAR(20), M BLOB SUB_TYPE TEXT, BL BLOB SUB_TYPE 0, "
                 "BO BOOLEAN)",
                 "INSERT INTO TIPI VALUES (1, -5, -123, -9007199254740993, -0.5, 5.00, "
                 "-12345678901234.5678, 123456789012.345678, 0.5, -1.25, '2024-03-05', "
                 "'10:20:30.1234', '2024-03-05 00:00:00', 'AB', 'x''y', '<&''\">' || "
                 "ASCII_CHAR(13) || ASCII_CHAR(10) || 'fine', x'00FF3C26', TRUE)",
                 "INSERT INTO TIPI (ID, TS, T, N2) VALUES (2, '2024-12-31 13:14:15.5', "
                 "'00:00:00', -0.01)"});
    }

    // Nome -> (Tipo, Valore, Codifica) of the copied master row.
    struct Campo
    {
        QString tipo, valore, codifica;
    };
    QMap<QString, Campo> campiCopiati(int id)
    {
        EXPECT_EQ(copia(richiesta(QStringLiteral("TIPI"), {QStringLiteral("ID=%1").arg(id)})), 7);
        QMap<QString, Campo> campi;
        for (TXMLCampoMasterType c : appunti().CampiMaster())
            campi.insert(c.Nome(), {c.Tipo(), c.Valore(), c.CodificaValore()});
        return campi;
    }
};

struct Caso
{
    const char *nome, *tipo, *valore1, *valore2;
};

const Caso casi[] = {
    {"ID", "TIntegerField", "1", "2"},
    {"S", "TSmallintField", "-5", ""},
    {"I", "TIntegerField", "-123", ""},
    {"B", "TLargeintField", "-9007199254740993", ""},
    {"N1", "TIBBCDField", "-0.5", ""},
    {"N2", "TIBBCDField", "5", "-0.01"},
    {"N4", "TIBBCDField", "-12345678901234.5678", ""},
    {"N6", "TFloatField", "123456789012.345678", ""},
    {"F", "TFloatField", "0.5", ""},
    {"D", "TFloatField", "-1.25", ""},
    {"DT", "TDateField", "05/03/2024", ""},
    {"T", "TTimeField", "10:20:30.1234", "00:00:00"},
    {"TS", "TDateTimeField", "05/03/2024", "31/12/2024 13:14:15.5"},
    {"C", "TIBStringField", "AB   ", ""},
    {"V", "TIBStringField", "x'y", ""},
    {"M", "TMemoField", "<&'\">\r\nfine", ""},
    {"BL", "TBlobField", "AP88Jg==", ""},
    {"BO", "TBooleanField", "True", ""},
};

} // namespace

TEST_F(ValoriCopiaTest, EveryKindOfColumnHasItsTipoAndValore)
{
    const auto pieno = campiCopiati(1);
    const auto vuoto = campiCopiati(2);
    ASSERT_EQ(pieno.size(), int(std::size(casi)));
    for (const Caso &caso : casi) {
        SCOPED_TRACE(caso.nome);
        const Campo p = pieno.value(QString::fromUtf8(caso.nome));
        const Campo v = vuoto.value(QString::fromUtf8(caso.nome));
        EXPECT_EQ(p.tipo, QString::fromUtf8(caso.tipo));
        EXPECT_EQ(p.valore, QString::fromUtf8(caso.valore1));
        EXPECT_EQ(v.tipo, QString::fromUtf8(caso.tipo));
        EXPECT_EQ(v.valore, QString::fromUtf8(caso.valore2));
        EXPECT_EQ(p.codifica, QString::fromUtf8(caso.nome) == QLatin1String("BL")
                                  ? QStringLiteral("base64") : QString());
        EXPECT_EQ(v.codifica, QString());
    }
}

TEST_F(ValoriCopiaTest, MasterColumnsComeInTheTablesOrder)
{
    ASSERT_EQ(copia(richiesta(QStringLiteral("TIPI"), {QStringLiteral("ID=1")})), 7);
    QStringList nomi;
    for (TXMLCampoMasterType c : appunti().CampiMaster())
        nomi << c.Nome();
    QStringList attesi;
    for (const Caso &caso : casi)
        attesi << QString::fromUtf8(caso.nome);
    EXPECT_EQ(nomi, attesi);
}

