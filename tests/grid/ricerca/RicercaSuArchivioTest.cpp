// The statements of the search run on a small archive: the rows they find.

#include "ArchivioRicerca.h"

#include "grid/RicercaGriglia.h"
#include "platform/firebird/EIBError.h"

using namespace korvaf;
using namespace korvaf::test;

namespace {

// Adds nothing to its base; it gives these tests a suite name of their own.
class RicercaSuArchivio : public ArchivioRicerca
{
};

// The order is ascending unless told otherwise, so the expected ids check the sorting as well as
// the rows found.
RichiestaRicerca richiesta(ClasseCampoRicerca classe, const char *espressione, const char *testo,
                           int tipo, bool upper = true, int ordinamento = OrdinamentoCrescente)
{
    RichiestaRicerca r;
    r.Classe = classe;
    r.Espressione = QString::fromLatin1(espressione);
    r.Testo = QString::fromUtf8(testo);
    r.Tipo = tipo;
    r.Upper = upper;
    r.Ordinamento = ordinamento;
    return r;
}

TEST_F(RicercaSuArchivio, EachSearchFindsItsRows)
{
    struct Caso
    {
        const char *nome;
        RichiestaRicerca richiesta;
        const char *attesi;
    };
    RichiestaRicerca dateNato =
        richiesta(ClasseCampoRicerca::Data, "CLIENTI.NATO", "", 0, true, OrdinamentoCrescente);
    dateNato.Data1 = QStringLiteral("31/01/2020");
    dateNato.Data2 = QStringLiteral("28/02/2020");
    // The copies depend on the order of these lines: dateUltimo takes over both bounds already set
    // on dateNato, and soloInizio then drops the end to become open-ended.
    RichiestaRicerca dateUltimo = dateNato;
    dateUltimo.Classe = ClasseCampoRicerca::DataOra;
    dateUltimo.Espressione = QStringLiteral("CLIENTI.ULTIMO");
    RichiestaRicerca soloInizio = dateUltimo;
    soloInizio.Data2.clear();
    // The ids are listed in the order the rows come back. The empty text with a descending order
    // gives 1,2,3,4,5 because no order line is produced and the loop falls back to ORDER BY ID. Of
    // the last two cases, the range keeps 2,1 and the open-ended one adds 4,3, which lie past the
    // last day.
    const Caso casi[] = {
        {"accented capitals", richiesta(ClasseCampoRicerca::Testo, "CLIENTI.COGNOME", "dàn", 1),
         "2"},
        {"an apostrophe finds the acute accent",
         richiesta(ClasseCampoRicerca::Testo, "CLIENTI.COGNOME", "d'ang", 2), "3"},
        {"starts with, upper, descending",
         richiesta(ClasseCampoRicerca::Testo, "CLIENTI.COGNOME", "", 2, true,
                   OrdinamentoDecrescente),
         "1,2,3,4,5"},
        {"from the value on, upper",
         richiesta(ClasseCampoRicerca::Testo, "CLIENTI.COGNOME", "d", 0), "3,2,1,5"},
        {"case kept without upper",
         richiesta(ClasseCampoRicerca::Testo, "CLIENTI.COGNOME", "ang", 1, false), ""},
        {"numbers compare as numbers",
         richiesta(ClasseCampoRicerca::Numero, "CLIENTI.IMPORTO", "100", 0), "2,3,4"},
        {"a decimal comma", richiesta(ClasseCampoRicerca::Numero, "CLIENTI.IMPORTO", "99,5", 0),
         "2,3,4"},
        {"a number's text contains",
         richiesta(ClasseCampoRicerca::Numero, "CLIENTI.IMPORTO", "5", 1, true,
                   OrdinamentoDecrescente),
         "3,5"},
        {"a memo", richiesta(ClasseCampoRicerca::Testo, "CLIENTI.NOTE", "UE", 1), "2"},
        {"a date range", dateNato, "2,3"},
        {"a date-and-time range covers its last day", dateUltimo, "2,1"},
        {"a date-and-time from a day on", soloInizio, "2,1,4,3"},
    };
    for (const Caso &caso : casi) {
        const RigheRicerca righe = CostruisciRicerca(caso.richiesta, false);
        QStringList sql{QStringLiteral("SELECT ID FROM CLIENTI")};
        sql << righe.Condizione;
        // The ID appended after the search's own order settles ties, so rows with equal values
        // come back in a fixed sequence.
        if (!righe.Ordine.isEmpty())
            sql << righe.Ordine << QStringLiteral(",ID");
        else
            sql << QStringLiteral("ORDER BY ID");
        EXPECT_EQ(ids(sql), QString::fromLatin1(caso.attesi)) << caso.nome << ": "
                                                               << sql.join(' ').toStdString();
    }
}

TEST_F(RicercaSuArchivio, UnderABaseWithWhereTheConditionIsAnAnd)
{
    // OrdinamentoNo is needed because the statement below brings its own ORDER BY, and the flag
    // true must agree with the where written there.
    const RigheRicerca righe = CostruisciRicerca(
        richiesta(ClasseCampoRicerca::Testo, "CLIENTI.COGNOME", "ANG", 1, true, OrdinamentoNo),
        true);
    EXPECT_EQ(ids({"SELECT ID FROM CLIENTI", "where ID > 2", righe.Condizione, "ORDER BY ID"}),
              QStringLiteral("3"));
}

TEST_F(RicercaSuArchivio, TheAllFieldsSearch)
{
    const QStringList origini{"CLIENTI.COGNOME", "", "CLIENTI.NOTE"};
    EXPECT_EQ(ids(QStringList{"SELECT ID FROM CLIENTI"}
                  + RigheRicercaTuttiICampi({"SELECT ID FROM CLIENTI"}, origini, "ngel")
                  + QStringList{"ORDER BY ID"}),
              QStringLiteral("2,3,5"));
    // Lower-case where: one WHERE only.
    const QStringList base{"select ID from CLIENTI", "where ID < 5"};
    // The same base is both run and passed in, so the function sees the where that its lines will
    // follow and opens with AND.
    EXPECT_EQ(ids(base + RigheRicercaTuttiICampi(base, origini, "TRE") + QStringList{"ORDER BY ID"}),
              QStringLiteral("3"));
}

// Takes the database's own UPPER as the reference for MaiuscoloWin1252, one character at a time.
TEST_F(RicercaSuArchivio, UpperCaseAsTheDatabaseGivesIt)
{
    runStatements(db, {"CREATE TABLE CARATTERI (B SMALLINT, C VARCHAR(1))"});
    QStringList inserimenti;
    for (int b = 32; b < 256; ++b) {
        // The five bytes from 0x81 on have no character assigned in Windows-1252. With 0x27 also
        // left out, 218 of the 224 codes are inserted.
        if (b == 0x27 || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D)
            continue;
        inserimenti << QStringLiteral("INSERT INTO CARATTERI VALUES (%1, ASCII_CHAR(%1))").arg(b);
    }
    runStatements(db, inserimenti);
    const QStringList caratteri = rowsIn(db, "SELECT B, C FROM CARATTERI ORDER BY B");
    int confrontati = 0;
    for (const QString &riga : caratteri) {
        const int b = riga.section(QLatin1Char('|'), 0, 0).toInt();
        // Takes everything after the first bar, not just the second field: for the bar character
        // itself the row reads 124|| and a single field would come out empty.
        const QString c = riga.section(QLatin1Char('|'), 1);
        QString maiuscolo;
        try {
            // One query per character, so that an error from UPPER loses only that character and
            // not the whole comparison.
            maiuscolo = rowsIn(db, QStringLiteral("SELECT UPPER(C) FROM CARATTERI WHERE B=%1")
                                       .arg(b))
                            .value(0);
        } catch (const EIBError &) {
            // The database has no capital of its own for it (ƒ).
            continue;
        }
        EXPECT_EQ(MaiuscoloWin1252(c), maiuscolo) << "byte " << b;
        ++confrontati;
    }
    // Characters the database refuses are skipped silently, so without this count the test could
    // pass having compared nothing. Up to 17 of the 218 may drop out.
    EXPECT_GT(confrontati, 200);
}

} // namespace
