/*
 * Checks how a year or month is extracted from a date field, using plain strings and no window.
 * Each table row passes a field, a datum and a response name to Verifica, where an empty result
 * means accepted. Accepted inputs then go unchanged to Testo, which must build the EXTRACT
 * expression. The name proposed for an empty box is tested apart.
 */
#include "query/window/dialogs/EstrazioneAnniMesi.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>

using namespace korvaf;

namespace {

struct CasoEstrazione
{
    const char *name;
    QString campo;
    int dato;
    QString nome;
    QString rifiuto; // the message, or empty
    QString testo;   // the expression when accepted
};

class Estrazioni : public ::testing::TestWithParam<CasoEstrazione>
{
};

TEST_P(Estrazioni, CheckInOrderThenWriteTheExpression)
{
    const CasoEstrazione &c = GetParam();
    const QString rifiuto = EstrazioneAnniMesi::Verifica(c.campo, c.dato, c.nome);
    // Messages that open this way are compared by their start, so NameTooLong need not spell out
    // its 32 letters. The others must match in full, and so must the empty string of an accepted
    // row.
    if (c.rifiuto.startsWith(QStringLiteral("Attenzione")))
        EXPECT_TRUE(rifiuto.startsWith(c.rifiuto)) << rifiuto.toStdString();
    else
        EXPECT_EQ(rifiuto, c.rifiuto);
    if (rifiuto.isEmpty()) {
        EXPECT_EQ(EstrazioneAnniMesi::Testo(c.campo, c.dato, c.nome), c.testo);
    }
}

// The refusals fix the order of the checks. NoField lacks all three inputs and expects the field
// message, while NoDatum lacks datum and name and expects the datum message.
INSTANTIATE_TEST_SUITE_P(
    Casi, Estrazioni,
    ::testing::Values(
        CasoEstrazione{"Month", QStringLiteral("DATADOC"), EstrazioneAnniMesi::Mese, QStringLiteral("Mese"), {},
                       QStringLiteral("(EXTRACT (MONTH from DATADOC)) AS Mese")},
        CasoEstrazione{"Year", QStringLiteral("B.DATA"), EstrazioneAnniMesi::Anno, QStringLiteral("AnnoOrdine"), {},
                       QStringLiteral("(EXTRACT (YEAR from B.DATA)) AS AnnoOrdine")},
        CasoEstrazione{"NoField", QString(), EstrazioneAnniMesi::Nessuno, QString(),
                       QStringLiteral("Selezionare un campo data!"), {}},
        CasoEstrazione{"NoDatum", QStringLiteral("DATA"), EstrazioneAnniMesi::Nessuno, QString(),
                       QStringLiteral("Selezionare il dato da estrarre!"), {}},
        CasoEstrazione{"NoName", QStringLiteral("DATA"), EstrazioneAnniMesi::Anno, QStringLiteral("  "),
                       QStringLiteral("Impostare il nome del campo di risposta!"), {}},
        CasoEstrazione{"NameWithBlank", QStringLiteral("DATA"), EstrazioneAnniMesi::Anno, QStringLiteral("Anno ordine"),
                       QStringLiteral("Attenzione: il nome del campo di risposta \"Anno ordine\" non è valido"), {}},
        CasoEstrazione{"NameTooLong", QStringLiteral("DATA"), EstrazioneAnniMesi::Mese, QString(32, QLatin1Char('M')),
                       QStringLiteral("Attenzione: il nome del campo di risposta"), {}}),
    test::caseName<CasoEstrazione>);

TEST(EstrazioneAnniMesi, ProposesANameOnlyForAnEmptyBox)
{
    EXPECT_EQ(EstrazioneAnniMesi::NomeProposto(EstrazioneAnniMesi::Anno, QString()), QStringLiteral("Anno"));
    EXPECT_EQ(EstrazioneAnniMesi::NomeProposto(EstrazioneAnniMesi::Mese, QString()), QStringLiteral("Mese"));
    // The month is chosen but the box holds "Anno": existing text wins over the proposal.
    EXPECT_EQ(EstrazioneAnniMesi::NomeProposto(EstrazioneAnniMesi::Mese, QStringLiteral("Anno")),
              QStringLiteral("Anno"));
}

} // namespace
