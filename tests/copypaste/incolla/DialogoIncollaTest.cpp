// The paste dialog: its rows, their places and their initial values.

#include "IncollaFixture.h"

#include "context/gridtables/CheckDEZTables.h"
#include "copypaste/incolla/RiportoIncolla.h"
#include "platform/firebird/TIBTransaction.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <optional>

using namespace korvaf;
using namespace korvaf::test;

TEST_F(IncollaTest, RowsStandThirtyPixelsApartAndInvisibleOnesAreHidden)
{
    copiaCliente();
    const QString xml = richiestaIncolla(QStringLiteral("CLIENTI"), QString(),
                                         {QStringLiteral("CODICE|Codice|Costante|5"),
                                          QStringLiteral("NOME||CostantInvisibile|X1"),
                                          QStringLiteral("FIDO|Fido|riportauguale")});
    QStringList visti;
    incolla(xml, [&](TIncollaForm &d) {
        EXPECT_EQ(d.PanelTop->text(), QStringLiteral("Incolla record da tabella CLIENTI"));
        EXPECT_EQ(d.size(), QSize(561, 312));
        EXPECT_EQ(d.BitBtnOk->geometry(), QRect(461, 8, 75, 25));
        EXPECT_EQ(d.BitBtnAnnulla->geometry(), QRect(24, 8, 75, 25));
        int i = 0;
        for (const char *c : {"CODICE", "NOME", "FIDO"}) {
            const QString campo = QString::fromLatin1(c);
            auto *b = d.PanelLav->findChild<QPushButton *>(QStringLiteral("B") + campo);
            auto *e = edit(d, campo);
            EXPECT_EQ(b->geometry().topLeft(), QPoint(20, 5 + 30 * i));
            EXPECT_EQ(b->width(), 130);
            EXPECT_EQ(e->geometry().topLeft(), QPoint(150, 8 + 30 * i));
            EXPECT_EQ(e->width(), 280);
            visti << b->text() + QLatin1Char('=') + e->text()
                         + (e->isHidden() ? QStringLiteral(" nascosto") : QString());
            ++i;
        }
        return 0;
    });
    EXPECT_EQ(visti, (QStringList{"Codice=5", "BNOME=X1 nascosto", "Fido="}));
}

TEST_F(IncollaTest, RowsPastTheWindowAreReachedByScrolling)
{
    copiaCliente();
    QStringList righe;
    for (int i = 0; i < 12; ++i)
        righe << QStringLiteral("C%1|Campo %1|Costante|%1").arg(i);
    incolla(richiestaIncolla(QStringLiteral("CLIENTI"), QString(), righe), [&](TIncollaForm &d) {
        QScrollArea *area = d.PanelLavScroll;
        d.show();
        QCoreApplication::processEvents();
        EXPECT_GT(area->verticalScrollBar()->maximum(), 0);
        area->ensureWidgetVisible(edit(d, QStringLiteral("C11")));
        EXPECT_GT(area->verticalScrollBar()->value(), 0);
        return 0;
    });
}

TEST_F(IncollaTest, EveryCarryOverKind)
{
    runOn(archivioB(), {"INSERT INTO INDIRIZZI VALUES (6, 'a', 6)"});
    copiaCliente();
    OggiIncolla = [] { return QDate(2026, 12, 12); };
    struct Caso
    {
        const char *campo, *riporto, *atteso;
    } casi[] = {
        {"NOME", "RiportaUguale", "Rossi d'Italia"},
        {"FIDO", "RiportaUguale", "1234.5"},
        {"MANCA", "RiportaUguale", ""},
        {"CODICE", "RiportaValoreDaGeneratore", "501"},
        {"DATA", "DataDiOggi", "12/12/2026"},
        {"CODICE", "MaxIncrementato", ""},
        {"CODICE", "MaxIncrementatoConZeri", "0000"},
        {"N", "Costante:ABC", "ABC"},
        {"N", "CostantInvisibile:X1", "X1"},
        {"N", "costante:ABC", ""},
        {"N", "", ""},
    };
    QStringList righe;
    for (const Caso &c : casi)
        righe << QStringLiteral("%1|%1|%2").arg(QString::fromLatin1(c.campo), QString::fromLatin1(c.riporto));
    // The same column more than once: one request per case.
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.riporto);
        QString valore;
        incolla(richiestaIncolla(QStringLiteral("CLIENTI"), QStringLiteral("CLIENTICOUNTER"),
                                 {QStringLiteral("%1|%1|%2").arg(QString::fromLatin1(c.campo),
                                                                 QString::fromLatin1(c.riporto))}),
                [&](TIncollaForm &d) {
                    valore = edit(d, QString::fromLatin1(c.campo))->text();
                    return 0;
                });
        EXPECT_EQ(valore, QString::fromUtf8(c.atteso));
    }
    // The greatest value of the target table.
    struct Massimo
    {
        const char *inserito, *riporto, *atteso;
    } massimi[] = {
        {"6", "MaxIncrementatoConZeri", "0007"},
        {"6", "MaxIncrementato", "7"},
        {"12344", "MaxIncrementatoConZeri", "12345"},
    };
    for (const Massimo &m : massimi) {
        SCOPED_TRACE(m.inserito);
        runOn(archivioB(), {"DELETE FROM CLIENTI",
                            QStringLiteral("INSERT INTO CLIENTI (CODICE) VALUES (%1)").arg(m.inserito)});
        QString valore;
        incolla(richiestaIncolla(QStringLiteral("CLIENTI"), QString(),
                                 {QStringLiteral("CODICE|C|") + QString::fromLatin1(m.riporto)}),
                [&](TIncollaForm &d) {
                    valore = edit(d, QStringLiteral("CODICE"))->text();
                    return 0;
                });
        EXPECT_EQ(valore, QString::fromLatin1(m.atteso));
    }
    OggiIncolla = nullptr;
}

namespace {

// The dialog as the user sees it: shown, with its place on the screen.
struct Visto
{
    QPoint posto;
    QSize dimensione;
    QPoint centro;
};

Visto mostra(TIncollaForm &d)
{
    d.show();
    QCoreApplication::processEvents();
    Visto v{d.pos(), d.size(), d.frameGeometry().center()};
    // Moved by the user before closing: the paste keeps no place of its own.
    d.move(d.pos() + QPoint(13, 17));
    d.hide();
    return v;
}

} // namespace

TEST_F(IncollaTest, TheDialogOpensWhereTheSharedRowOfItsUserSaysElseAtTheCentre)
{
    copiaCliente();
    {
        TIBDatabase b;
        connectAsAdmin(b, archivioB());
        TIBTransaction t;
        t.SetDefaultDatabase(&b);
        CheckDEZTables(b, t);
    }
    const QString xml = richiestaIncolla(QStringLiteral("CLIENTI"), QString(),
                                         {QStringLiteral("NOME|Nome|RiportaUguale")});
    const QPoint centro = QGuiApplication::primaryScreen()->availableGeometry().center();
    const QString stopos = QStringLiteral(
        "SELECT CODICEPROGETTO, CODICESITUAZIONE, CODICEUTENTE, POSX, POSY, DIMX, DIMY "
        "FROM STOPOS1");
    struct Caso
    {
        const char *nome;
        const char *riga; // project, situation, user, POSX, POSY, DIMX, DIMY
        std::optional<QPoint> posto; // none: the centre of the screen
    } casi[] = {
        // The row is shared with a window of another size: only the place counts.
        {"the user's row", "203|1|1|37|54|900|700", QPoint(37, 54)},
        {"the user's row without a size", "203|1|1|120|90|null|null", QPoint(120, 90)},
        {"no row", nullptr, std::nullopt},
        {"another user's row", "203|1|2|37|54|900|700", std::nullopt},
        {"another project's row", "5|1|1|37|54|900|700", std::nullopt},
        {"another situation's row", "203|2|1|37|54|900|700", std::nullopt},
        {"the very corner", "203|1|1|0|0|900|700", QPoint(0, 0)},
        // Odd rows: the dialog would stand nowhere the user can reach it.
        {"a row without its place across", "203|1|1|null|54|900|700", std::nullopt},
        {"a row without its place down", "203|1|1|37|null|null|null", std::nullopt},
        {"a place far up and left, as a window closed minimised leaves it",
         "203|1|1|-32000|-32000|160|28", std::nullopt},
        {"a place past the screen's right and bottom edges", "203|1|1|5000|4000|900|700",
         std::nullopt},
    };
    for (const Caso &caso : casi) {
        SCOPED_TRACE(caso.nome);
        QStringList righe;
        runOn(archivioB(), {"DELETE FROM STOPOS1"});
        if (caso.riga) {
            righe << QString::fromLatin1(caso.riga);
            runOn(archivioB(), {QStringLiteral("INSERT INTO STOPOS1 (CODICEPROGETTO, "
                                               "CODICESITUAZIONE, CODICEUTENTE, POSX, POSY, "
                                               "DIMX, DIMY) VALUES (%1)")
                                    .arg(righe.first().split(QLatin1Char('|')).join(
                                        QLatin1Char(',')))});
        }
        scripted.records.clear();
        Visto visto;
        EXPECT_EQ(incolla(xml,
                          [&](TIncollaForm &d) {
                              visto = mostra(d);
                              return 0;
                          }),
                  0);
        EXPECT_EQ(visto.dimensione, QSize(561, 312));
        if (caso.posto) {
            EXPECT_EQ(visto.posto, *caso.posto);
        } else {
            EXPECT_LE((visto.centro - centro).manhattanLength(), 2)
                << visto.centro.x() << "," << visto.centro.y();
        }
        EXPECT_EQ(scripted.messages(), QStringList());
        EXPECT_EQ(righeB(stopos), righe);
    }
}

TEST_F(IncollaTest, WithoutTheTableOfPlacesTheDialogOpensAtTheCentre)
{
    copiaCliente();
    Visto visto;
    EXPECT_EQ(incolla(richiestaIncolla(QStringLiteral("CLIENTI"), QString(),
                                       {QStringLiteral("NOME|Nome|RiportaUguale")}),
                      [&](TIncollaForm &d) {
                          visto = mostra(d);
                          return 0;
                      }),
              0);
    const QPoint centro = QGuiApplication::primaryScreen()->availableGeometry().center();
    EXPECT_LE((visto.centro - centro).manhattanLength(), 2);
    EXPECT_EQ(scripted.messages(), QStringList());
    EXPECT_EQ(righeB(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS "
                                    "WHERE RDB$RELATION_NAME='STOPOS1'")),
              QStringList{"0"});
}
