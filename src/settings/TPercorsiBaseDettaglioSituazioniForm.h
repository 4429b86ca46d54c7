#pragma once

#include "settings/SituazioniPercorso.h"

#include <QDialog>

class QTableView;

namespace korvaf {

class TDataModuleKorvaF;
class TDataSource;
class TMemoryData;
class TTabXForm;

// The situations a base path serves: the available ones and the included
// ones side by side, flagged by a double click or F3 and moved with ">" and
// "<"; Ok rewrites the path's rows of PERCORSIBASESITUAZIONI in one
// transaction. Run it through the UI service.
class TPercorsiBaseDettaglioSituazioniForm : public QDialog
{
public:
    TPercorsiBaseDettaglioSituazioniForm(QWidget *Owner, TDataModuleKorvaF *&DataModuleHolder,
                                         const QString &ID, const QString &Descrizione);
    ~TPercorsiBaseDettaglioSituazioniForm() override;

    SituazioniPercorso &Situazioni() { return m_situazioni; }
    QTableView &GridSituazioniIncluse() const { return *m_gridIncluse; }
    QTableView &GridSituazioniDisponibili() const { return *m_gridDisponibili; }

    void SelezionaUtenti(bool Seleziona);
    void SelezionaEsclusi(bool Seleziona);
    void ButtonAddEscludiClick();
    void ButtonDelEscludiClick();
    void ButtonOkClick();
    // Toggles the flag of the grid's current row.
    void SegnaRiga(QTableView &Griglia);

    // Where the text of a failed statement is written ("Errore.sql" in the
    // program's log folder unless a test says otherwise).
    QString FileErrore = QStringLiteral("Errore.sql");

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTableView *creaGriglia(QWidget *Padre, const char *Nome, TMemoryData &Lista, int x);
    TMemoryData &ListaDi(QTableView &Griglia) const;
    void allineaCursore(QTableView &Griglia);
    void ridisegna();

    TTabXForm *m_tabX;
    QString m_id;
    QString m_descrizione;
    SituazioniPercorso m_situazioni;
    QTableView *m_gridIncluse = nullptr;
    QTableView *m_gridDisponibili = nullptr;
};

} // namespace korvaf
