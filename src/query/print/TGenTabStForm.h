#pragma once

#include "platform/localtables/TTable.h"

#include <QString>
#include <QStringList>

namespace korvaf {

// The text print tables of a query: the page table "TESTATT.DB" (one row a
// page) and the line table "RIGHET.DB" (one row a printed line) below the
// work folder, filled page by page with a repeated heading and, when the
// pages are numbered, a footer. Made for one print; the tables stay open
// (shared) until it goes. When another holds a table, the next free
// numbered name is used: PercorsoTestatT and PercorsoRigheT give the file
// each table carries.
class TGenTabStForm
{
public:
    // The heading: 0 title, 1 note, 2 empty, 3 column header, 4 dash line.
    static constexpr int kRigheIntestazione = 5;
    // The printed width of a line.
    static constexpr int kLunghezzaDescrizione = 136;

    // Makes or empties the tables and writes page 1 with its heading.
    // RighePerPagina: lines per page (RighePerPagina() of the ini value).
    // Raises ELocalTableError when a table cannot be made or written.
    TGenTabStForm(const QString &DirLavoro, const QString &Ditta, bool NumeraPagine,
                  const QStringList &Intestazione, int RighePerPagina);
    TGenTabStForm(const TGenTabStForm &) = delete;
    TGenTabStForm &operator=(const TGenTabStForm &) = delete;

    TTable TabTestatT;
    TTable TabRigheT;
    QString Caption;

    void CreaTestatT();
    void CreaRigheT();
    void AggiungiPagina();
    void AggiungiRiga(const QString &Riga);
    void TerminaUltimaPagina();
    // Writes the rows out, for the engine that reads the tables.
    void Scrivi();

    QString PercorsoTestatT() const { return TabTestatT.FilePath(); }
    QString PercorsoRigheT() const { return TabRigheT.FilePath(); }
    int NumeroPagina() const { return m_pagina; }
    int ContaRighe() const { return m_righe; }
    int RighePerPagina() const { return m_righePerPagina; }

private:
    void prepara(TTable &Tabella, void (TGenTabStForm::*Crea)());
    void scriviRiga(const QString &Riga);
    int riserva() const { return m_numeraPagine ? 2 : 0; }

    QStringList m_intestazione;
    bool m_numeraPagine;
    int m_righePerPagina;
    int m_pagina = 0;
    int m_righe = 0;
};

} // namespace korvaf
