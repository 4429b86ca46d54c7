/*
 * Lays the text of a query's print out in pages, kept in two Paradox tables: TESTATT has a row per
 * page, RIGHET a row per printed line, and NumeroPagina ties them. The constructor creates or
 * empties both and writes the first heading. Lines then go in through AggiungiRiga, which closes
 * full pages and opens new ones; TerminaUltimaPagina fills the last page and Scrivi flushes both
 * tables. The current page and its line count are shared by these steps, so lines must be added in
 * print order.
 */
#include "query/print/TGenTabStForm.h"

#include "context/utilities/WorkTables.h"
#include "platform/localtables/ELocalTableError.h"
#include "query/WorkTable.h"

#include <QDir>

namespace korvaf {

namespace {

// The page number is a Paradox short.
constexpr int kPagineMassime = 32767;

} // namespace

TGenTabStForm::TGenTabStForm(const QString &DirLavoro, const QString &Ditta, bool NumeraPagine,
                             const QStringList &Intestazione, int RighePerPagina)
    : Caption(QStringLiteral("Query Clienti - Ditta: ") + Ditta)
    , m_intestazione(Intestazione)
    , m_numeraPagine(NumeraPagine)
    , m_righePerPagina(RighePerPagina)
{
    // Missing heading lines become empty ones, so the fixed positions read later exist even when
    // the caller passes a short list.
    while (m_intestazione.size() < kRigheIntestazione)
        m_intestazione << QString();
    TabTestatT.SetDatabaseName(CartellaLavoro(DirLavoro, QStringLiteral("STAMPE/TEXT/TESTATT")));
    TabTestatT.SetTableName(QStringLiteral("TESTATT.DB"));
    TabRigheT.SetDatabaseName(CartellaLavoro(DirLavoro, QStringLiteral("STAMPE/TEXT/RIGHET")));
    TabRigheT.SetTableName(QStringLiteral("RIGHET.DB"));
    prepara(TabTestatT, &TGenTabStForm::CreaTestatT);
    prepara(TabRigheT, &TGenTabStForm::CreaRigheT);
    AggiungiPagina();
    for (int i = 0; i < kRigheIntestazione; ++i)
        AggiungiRiga(m_intestazione.at(i));
}

void TGenTabStForm::prepara(TTable &Tabella, void (TGenTabStForm::*Crea)())
{
    Tabella.SetTableType(TTableType::Paradox);
    if (StatoTabella(Tabella) != kTabellaEsisteLibera)
        (this->*Crea)();
    // Held shared while the print lasts: the engine reads it meanwhile, and
    // another print finds it busy and takes the next name.
    Tabella.Close();
    Tabella.SetExclusive(false);
    // Rows left by an earlier print are dropped before the table is reopened.
    Tabella.EmptyTable();
    Tabella.Open();
}

void TGenTabStForm::CreaTestatT()
{
    TabTestatT.Close();
    // The folder is made without moving the process's current folder.
    QDir().mkpath(TabTestatT.DatabaseName());
    TabTestatT.SetTableType(TTableType::Paradox);
    TabTestatT.ClearFieldDefs();
    TabTestatT.AddFieldDef(QStringLiteral("NumeroPagina"), TLocalFieldType::Smallint);
    TabTestatT.SetExclusive(false);
    TabTestatT.CreateTable();
    TabTestatT.Open();
}

void TGenTabStForm::CreaRigheT()
{
    TabRigheT.Close();
    QDir().mkpath(TabRigheT.DatabaseName());
    TabRigheT.SetTableType(TTableType::Paradox);
    TabRigheT.ClearFieldDefs();
    TabRigheT.AddFieldDef(QStringLiteral("NumeroPagina"), TLocalFieldType::Smallint);
    TabRigheT.AddFieldDef(QStringLiteral("NumeroRiga"), TLocalFieldType::Float);
    TabRigheT.AddFieldDef(QStringLiteral("TipoRiga"), TLocalFieldType::Smallint);
    TabRigheT.AddFieldDef(QStringLiteral("Descrizione"), TLocalFieldType::String, kLunghezzaDescrizione);
    TabRigheT.SetExclusive(false);
    TabRigheT.CreateTable();
    TabRigheT.Open();
}

void TGenTabStForm::AggiungiPagina()
{
    // One page more would not fit the Smallint NumeroPagina, so the print stops with an error the
    // user can act on.
    if (m_pagina >= kPagineMassime)
        throw ELocalTableError(ELocalTableError::Kind::Invalid,
                               QStringLiteral("La stampa supera le %1 pagine: ridurre le righe della risposta "
                                              "o aumentare le righe per pagina")
                                   .arg(kPagineMassime));
    ++m_pagina;
    TabTestatT.AppendRecord({m_pagina});
}

void TGenTabStForm::scriviRiga(const QString &Riga)
{
    // Raised before writing, so lines count from 1 on each page. Text beyond kLunghezzaDescrizione
    // is cut.
    ++m_righe;
    TabRigheT.AppendRecord({m_pagina, double(m_righe), QVariant(), Riga.left(kLunghezzaDescrizione)});
}

void TGenTabStForm::AggiungiRiga(const QString &Riga)
{
    const int n = m_righePerPagina;
    const int r = riserva();
    // The last r lines are kept for the page's foot. With 60 lines and a reserve of 2, the line
    // that finds 58 written first puts the closing line and page number at 59 and 60, then opens a
    // page with its heading. With no reserve the break comes at 60, without a foot.
    if (m_righe >= n - r) {
        if (r > 0 && m_righe == n - r) {
            scriviRiga(m_intestazione.at(4));
            scriviRiga(QStringLiteral("Pagina N° ") + QString::number(m_pagina));
        }
        AggiungiPagina();
        m_righe = 0;
        for (int i = 0; i < kRigheIntestazione; ++i)
            scriviRiga(m_intestazione.at(i));
    }
    scriviRiga(Riga);
}

void TGenTabStForm::TerminaUltimaPagina()
{
    const int n = m_righePerPagina;
    const int r = riserva();
    // With 60 lines, 20 written and a reserve of 2, 38 filler lines bring the page to 58. They
    // keep just the '|' of the heading's line, so the column rules run down to the foot.
    const int libere = n - m_righe - r;
    if (libere > 0) {
        QString cornice = m_intestazione.at(3);
        for (QChar &c : cornice)
            if (c != QLatin1Char('|'))
                c = QLatin1Char(' ');
        for (int i = 0; i < libere; ++i)
            scriviRiga(cornice);
    }
    if (n - m_righe > 1 && r > 1) {
        scriviRiga(m_intestazione.at(4));
        scriviRiga(QStringLiteral("Pagina N° ") + QString::number(m_pagina));
    }
}

void TGenTabStForm::Scrivi()
{
    TabTestatT.FlushBuffers();
    TabRigheT.FlushBuffers();
}

} // namespace korvaf
