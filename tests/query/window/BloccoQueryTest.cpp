/*
 * Tests the lock of a query, which is stored as a row named QUERY BLOCCATA of kind 7 among the
 * query's own rows. An empty condition in that row means a simple lock, while numbers there are a
 * scrambled key. CriptaChiave makes the numbers, ValidaChiave checks a key against them, and
 * VerificaChiave says why a key cannot be used. The functions that put, change and remove locks
 * work on the rows and report the state through the caller's bloccata flag.
 */
#include "memdata/MemoryData.h"
#include "platform/dataset/Field.h"
#include "query/QueryRows.h"
#include "query/window/BloccoQuery.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>

namespace korvaf::test {
namespace {

struct CasoChiave
{
    const char *name;
    QString chiave;
    // Decimal numbers, one per character, with a single space between them.
    QString criptata;
};

class CriptaChiaveTest : public ::testing::TestWithParam<CasoChiave>
{
};

// The numbers worked out by hand from the rule: per character the
// complement of (its bits 0x71 | the previous one's bits 0x8E).
TEST_P(CriptaChiaveTest, TestoCriptato)
{
    const CasoChiave &caso = GetParam();
    EXPECT_EQ(BloccoQuery::CriptaChiave(caso.chiave), caso.criptata);
    EXPECT_TRUE(BloccoQuery::ValidaChiave(caso.chiave, caso.criptata));
}

// The character before the first is the last one, so the key wraps round. In ABCDEF, A is 0x41 and
// keeps 0x41 under 0x71, while F is 0x46 and keeps 0x06 under 0x8E. Together they are 0x47, whose
// complement is 0xB8, or 184. For B the parts are 0x40 and, from A, 0x00, which gives 0xBF, or
// 191.
INSTANTIATE_TEST_SUITE_P(
    Chiavi, CriptaChiaveTest,
    ::testing::Values(CasoChiave{"Maiuscole", QStringLiteral("ABCDEF"), QStringLiteral("184 191 188 189 186 187")},
                      CasoChiave{"QuasiUguali", QStringLiteral("aaaaab"), QStringLiteral("156 158 158 158 158 159")},
                      // Euro sign 0x80 and a grave 0xE0 by their Windows-1252 codes.
                      CasoChiave{"EuroEAccento", QStringLiteral("€àz9!Q"), QStringLiteral("255 31 15 196 214 174")}),
    caseName<CasoChiave>);

TEST(CriptaChiave, TantiNumeriQuantiCaratteriOgnunoUnByte)
{
    const QString criptata = BloccoQuery::CriptaChiave(QStringLiteral("k3Y!é~"));
    const QStringList numeri = criptata.split(QLatin1Char(' '));
    ASSERT_EQ(numeri.size(), 6);
    for (const QString &n : numeri) {
        bool ok = false;
        const int v = n.toInt(&ok);
        // The two masks share no bit and cover eight together, so a number lies between 0 and 255.
        // Comparing with QString::number also rules out leading zeros and signs.
        EXPECT_TRUE(ok && v >= 0 && v <= 255 && QString::number(v) == n) << n.toStdString();
    }
}

TEST(CriptaChiave, ChiaveErrataOFuoriWindows1252NonValida)
{
    EXPECT_FALSE(BloccoQuery::ValidaChiave(QStringLiteral("ABCDEG"), QStringLiteral("184 191 188 189 186 187")));
    // A character with no Windows-1252 code has nothing to scramble.
    EXPECT_EQ(BloccoQuery::CriptaChiave(QStringLiteral("ABCDΩF")), QString());
    // CriptaChiave gives an empty text for this key, so a bare comparison with the empty text
    // would accept it. The key must be turned down all the same.
    EXPECT_FALSE(BloccoQuery::ValidaChiave(QStringLiteral("ABCDΩF"), QString()));
}

struct CasoVerifica
{
    const char *name;
    QString chiave;
    QString messaggio; // empty: accepted; "*": the Windows-1252 refusal
};

class VerificaChiaveTest : public ::testing::TestWithParam<CasoVerifica>
{
};

TEST_P(VerificaChiaveTest, Messaggio)
{
    const CasoVerifica &caso = GetParam();
    const QString rifiuto = BloccoQuery::VerificaChiave(caso.chiave);
    // Only the fixed parts of this message are compared, its beginning and a phrase further on.
    if (caso.messaggio == QLatin1String("*")) {
        EXPECT_TRUE(rifiuto.startsWith(QStringLiteral("Il carattere \"")));
        EXPECT_TRUE(rifiuto.contains(QStringLiteral("non si può usare in una chiave")));
    } else {
        EXPECT_EQ(rifiuto, caso.messaggio);
    }
}

// The emoji lies outside the basic plane and takes two units in a QString. With the four letters
// the size is 6, so the key meets the length rule and is refused for its character instead.
INSTANTIATE_TEST_SUITE_P(
    Chiavi, VerificaChiaveTest,
    ::testing::Values(
        CasoVerifica{"Buona", QStringLiteral("ab12CD"), QString()},
        CasoVerifica{"Vuota", QString(), QStringLiteral("Inserire una chiave")},
        CasoVerifica{"Corta", QStringLiteral("abc"), QStringLiteral("La chiave inserita deve essere composta da sei caratteri!")},
        CasoVerifica{"Lunga", QStringLiteral("abcdefg"), QStringLiteral("La chiave inserita deve essere composta da sei caratteri!")},
        CasoVerifica{"TuttiUguali", QStringLiteral("xxxxxx"), QStringLiteral("Impossibile inserire una chiave con tutti i caratteri uguali!")},
        CasoVerifica{"Greca", QStringLiteral("abcdeΩ"), QStringLiteral("*")},
        CasoVerifica{"Emoji", QStringLiteral("abcd\U0001F600"), QStringLiteral("*")}),
    caseName<CasoVerifica>);

// Starts from two field rows, so a lock put on the query becomes row 3, the default number in
// blocco().
class BloccoRigheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PreparaTabIntTmp(righe);
        AggiungiRigaQuery(righe, {1, QStringLiteral("NUMERO"), 1, QString()});
        AggiungiRigaQuery(righe, {2, QStringLiteral("CLIENTE"), 0, QStringLiteral("ROSSI")});
    }
    QList<RigaQuery> tutte() { return LeggiRigheQuery(righe); }
    RigaQuery blocco(const QString &condizione, int numero = 3)
    {
        return {numero, QStringLiteral("QUERY BLOCCATA"), 7, condizione};
    }

    TMemoryData righe;
    // The functions under test set this flag, and the tests only read it.
    bool bloccata = false;
};

TEST_F(BloccoRigheTest, MettiETogliBloccoSemplice)
{
    BloccoQuery::MettiBloccoSemplice(righe, bloccata);
    EXPECT_TRUE(bloccata);
    EXPECT_EQ(tutte().last(), blocco(QString()));
    EXPECT_EQ(BloccoQuery::TipoBlocco(righe), BloccoQuery::kSemplice);
    EXPECT_TRUE(righe.FieldByName(QStringLiteral("Mostra"))->ReadOnly());
    // Every lock row goes, wherever it is.
    AggiungiRigaQuery(righe, {4, QStringLiteral("X"), 1, QString()});
    AggiungiRigaQuery(righe, {5, QStringLiteral("QUERY BLOCCATA"), 7, QStringLiteral("1 2 3 4 5 6")});
    // Takes away rows 3 and 5, although row 5 holds numbers, and leaves NUMERO, CLIENTE and X.
    BloccoQuery::TogliBloccoSemplice(righe, bloccata);
    EXPECT_FALSE(bloccata);
    const QList<RigaQuery> restanti = tutte();
    ASSERT_EQ(restanti.size(), 3);
    EXPECT_EQ(restanti[2].Nome, QStringLiteral("X"));
}

// The two Traforma functions are named after the lock they start from. TraformaBloccoConChiave
// empties the condition, and TraformaBloccoSemplice fills it with a scrambled key.
TEST_F(BloccoRigheTest, ChiaveMessaTrasformataETolta)
{
    BloccoQuery::MettiBloccoConChiave(righe, bloccata, QStringLiteral("ABCDEF"));
    EXPECT_TRUE(bloccata);
    EXPECT_EQ(tutte().last(), blocco(QStringLiteral("184 191 188 189 186 187")));
    QString criptata;
    EXPECT_EQ(BloccoQuery::TipoBlocco(righe, &criptata), BloccoQuery::kConChiave);
    EXPECT_EQ(criptata, QStringLiteral("184 191 188 189 186 187"));

    BloccoQuery::TraformaBloccoConChiave(righe, bloccata);
    EXPECT_EQ(tutte().last(), blocco(QString()));
    BloccoQuery::TraformaBloccoSemplice(righe, bloccata, QStringLiteral("aaaaab"));
    EXPECT_EQ(tutte().last(), blocco(QStringLiteral("156 158 158 158 158 159")));

    // A simple lock row stays when a key lock is taken away.
    AggiungiRigaQuery(righe, {4, QStringLiteral("QUERY BLOCCATA"), 7, QString()});
    BloccoQuery::TogliBloccoConChiave(righe, bloccata);
    EXPECT_FALSE(bloccata);
    // The row that stays keeps its number 4, so removing a lock does not renumber the rows.
    EXPECT_EQ(tutte().last(), blocco(QString(), 4));
    EXPECT_EQ(tutte().size(), 3);
}

// The lock is in row 3 but another row follows it. The transformation looks at the last row, so
// row 3 gets no key, and the flag still ends up true.
TEST_F(BloccoRigheTest, TrasformazioniSoloSullUltimaRiga)
{
    AggiungiRigaQuery(righe, blocco(QString()));
    AggiungiRigaQuery(righe, {4, QStringLiteral("QUERY SUCCESSIVA"), 4, QStringLiteral("12")});
    BloccoQuery::TraformaBloccoSemplice(righe, bloccata, QStringLiteral("ABCDEF"));
    EXPECT_TRUE(bloccata);
    EXPECT_EQ(tutte()[2], blocco(QString()));
}

} // namespace
} // namespace korvaf::test
