// The grid's popup commands: installing them, their enabling, the query
// builder (F8) and halving a column (F9).

#include "grid/TCSDGrid.h"

#include "context/exports/ApritoriFinestre.h"
#include "memdata/MemoryData.h"
#include "grid/PersonalizzaGriglia.h"
#include "grid/RigheAspetto.h"
#include "grid/print/StampaGriglia.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/firebird/TIBTransaction.h"
#include "platform/firebird/datasets/TIBQuery.h"
#include "platform/firebird/datasets/TIBTable.h"
#include "platform/ui/ErrorPolicy.h"

#include <QAction>
#include <QMenu>

namespace korvaf {

// Has to come before Loaded(), which adds the commands once, to the menu held at that moment.
void TCSDGrid::SetPopupMenu(QMenu *menu)
{
    m_popup = menu;
}

// The menu is built on the first call only, while the sort reset at the end runs on each call.
void TCSDGrid::Loaded()
{
    if (!m_caricato) {
        m_caricato = true;
        if (!m_popup)
            m_popup = m_popupProprio;
        else
            m_popup->addSeparator();
        // The window's own handler was connected first, so it runs first.
        m_aboutToShow = connect(m_popup, &QMenu::aboutToShow, this,
                                [this] { ui::Protetto([&] { AggiornaVociPopup(); }); });
        struct Voce
        {
            const char *titolo;
            const char *tasto;
            void (TCSDGrid::*comando)();
        };
        // The order is part of the contract: EseguiVoceDelTasto() and AggiornaVociPopup() address
        // the items by index, and m_voceStampa is taken from the last one. A new item in the
        // middle means changing all of them.
        const Voce voci[] = {
            {"Ricerca su campo Corrente", "F5", &TCSDGrid::RicercaSuCampoCorrente},
            {"Annulla ricerca", "F6", &TCSDGrid::AnnullaRicerca},
            {"Ricerca su chiave ", "F7", nullptr},
            {"Query", "F8", &TCSDGrid::LanciaQuery},
            {"Dimezza larghezza colonna", "F9", &TCSDGrid::DimezzaLarghezzaColonna},
            {"Personalizza Griglia", nullptr, &TCSDGrid::PersonalizzaGriglia},
            {"Stampa", nullptr, &TCSDGrid::StampaGriglia},
        };
        for (const Voce &voce : voci) {
            // The grid is the parent and so owns the action; a menu does not take ownership of an
            // action added to it.
            QAction *azione = new QAction(QString::fromLatin1(voce.titolo), this);
            if (voce.tasto)
                azione->setShortcut(QKeySequence(QString::fromLatin1(voce.tasto)));
            // A wider scope would make two grids in one window compete for the same key.
            azione->setShortcutContext(Qt::WidgetShortcut);
            if (voce.comando) {
                // Copied out and captured by value, since the voci array is gone by the time the
                // action fires.
                const auto comando = voce.comando;
                connect(azione, &QAction::triggered, this,
                        [this, comando] { ui::Protetto([&] { (this->*comando)(); }); });
            } else {
                // It only holds its place in the menu.
                azione->setVisible(false);
                azione->setEnabled(false);
            }
            m_popup->addAction(azione);
            m_voci.append(azione);
        }
        m_voceStampa = m_voci.last();
    }
    Ordinamento.Azzera();
    Ordinamento.Singola.Direzione = 1;
    Ordinamento.Singola.Colonna = -1;
}

void TCSDGrid::EseguiVoceDelTasto(int tasto)
{
    // The press ran the item already (the query window, say, has been and
    // gone while the key was down).
    if (tasto == m_tastoEseguito) {
        // Cleared on the release, so the next full keystroke of the same key is not swallowed.
        m_tastoEseguito = 0;
        return;
    }
    // The numbers are positions in the menu. Position 2, the F7 item, is skipped because it has no
    // command.
    const int voce = tasto == Qt::Key_F5   ? 0
                     : tasto == Qt::Key_F6 ? 1
                     : tasto == Qt::Key_F8 ? 3
                     : tasto == Qt::Key_F9 ? 4
                                           : -1;
    // Before Loaded() the list is empty, and the size test turns the key into a no-op.
    if (voce >= 0 && voce < m_voci.size())
        ui::Protetto([&] { m_voci.at(voce)->trigger(); });
}

// Runs each time the menu is about to show. The items from 2 on first follow whether the dataset
// is open, then the kind of source narrows them further. The two search items do not depend on an
// open dataset.
void TCSDGrid::AggiornaVociPopup()
{
    if (m_voci.size() < 7)
        return;
    TDataSet *ds = m_modello->DataSet();
    const bool aperto = ds && ds->Active();
    // The last five: "Ricerca su chiave " (which stays hidden) to "Stampa".
    for (int i = 2; i < m_voci.size(); ++i)
        m_voci[i]->setEnabled(aperto);
    m_voci[2]->setEnabled(false);
    m_voci[0]->setEnabled(AbilitaRicercaCampoCorrente);
    m_voci[1]->setEnabled(true);
    QAction *query = m_voci[3];
    // For rows in memory the query window works on the support table, so without one there is
    // nothing to show it.
    if (m_tipo == SorgenteMemoria && (NomeTabella.isEmpty() || !TabellaAppoggio))
        query->setEnabled(false);
    // LanciaQuery() needs a table name, either set by the window or found in the base SQL.
    if (m_tipo == SorgenteQuery && NomeTabella.isEmpty() && TabellaDaSQL().isEmpty())
        query->setEnabled(false);
    if (m_tipo != SorgenteQuery)
        m_voceStampa->setVisible(false);
    else if (NomeTabella.isEmpty())
        m_voceStampa->setEnabled(false);
}

QString TCSDGrid::TabellaDaSQL() const
{
    // The namespace prefix is needed: inside the class the bare name finds this member, which
    // hides the free function.
    return korvaf::TabellaDaSQL(SQLIniziale);
}

// Gives the query window a table to work on: a temporary one for a query source, the source itself
// for a table, and the support table for rows in memory.
void TCSDGrid::LanciaQuery()
{
    if (m_tipo == SorgenteQuery && m_query) {
        // A local table on the query's database and transaction, so the grid's own dataset is not
        // disturbed. It dies with this block, so it must not be used after the window call
        // returns.
        TIBTable tabella;
        tabella.SetDatabase(m_query->Database());
        tabella.SetTransaction(m_query->Transaction());
        tabella.SetTableName(NomeTabella.isEmpty() ? TabellaDaSQL() : NomeTabella);
        tabella.Open();
        ShowIBLQueryFormUtente(&tabella, tabella.Database(), DirectoryBin, QString(), Ditta, false,
                               QString(), Utente);
        tabella.Close();
        return;
    }
    if (m_tipo == SorgenteTabella && m_tabella) {
        ShowIBLQueryForm(m_tabella, m_tabella->Database(), DirectoryBin, QString(), Ditta, false,
                         QString());
        return;
    }
    if (m_tipo == SorgenteMemoria && m_memoria) {
        if (!TabellaAppoggio)
            return;
        copiaInTabellaAppoggio();
        ShowIBLQueryForm(TabellaAppoggio, TabellaAppoggio->Database(), DirectoryBin, QString(),
                         Ditta, false, QString());
    }
}

void TCSDGrid::copiaInTabellaAppoggio()
{
    // The source's rows go to the support table in one transaction, each
    // field into the field of its name; the source stays on its row.
    TMemoryData &sorgente = *m_memoria;
    TIBTable &appoggio = *TabellaAppoggio;
    TIBTransaction *transazione = appoggio.EffectiveTransaction();
    appoggio.Close();
    // A transaction that is already active is joined instead, and the Commit below then ends it
    // along with whatever work it held.
    if (transazione && !transazione->InTransaction())
        transazione->StartTransaction();
    const TBookmark segno = sorgente.GetBookmark();
    // Keeps the view from following the cursor through every row. Both the normal and the failing
    // path must call EnableControls() to balance it.
    sorgente.DisableControls();
    try {
        appoggio.EmptyTable();
        appoggio.Open();
        QList<QPair<TField *, TField *>> coppie;
        for (int i = 0; i < sorgente.FieldCount(); ++i) {
            TField *da = sorgente.Fields()[i];
            // Fields without a namesake in the support table are left out. The table is opened
            // first so that its fields can be found.
            if (TField *a = appoggio.FindField(da->FieldName()))
                coppie.append(qMakePair(da, a));
        }
        sorgente.First();
        while (!sorgente.Eof()) {
            appoggio.Append();
            for (const auto &coppia : coppie) {
                // Null is passed on as null; going through AsString would turn it into text.
                if (coppia.first->IsNull())
                    coppia.second->Clear();
                else
                    coppia.second->SetAsString(coppia.first->AsString());
            }
            appoggio.Post();
            sorgente.Next();
        }
        if (transazione && transazione->InTransaction())
            transazione->Commit();
    } catch (...) {
        // A row still being filled is dropped before the rollback, and the exception goes on to
        // the caller once the source is back on its row.
        if (appoggio.State() == dsInsert || appoggio.State() == dsEdit)
            appoggio.Cancel();
        if (transazione && transazione->InTransaction())
            transazione->Rollback();
        if (!segno.isEmpty() && sorgente.BookmarkValid(segno))
            sorgente.GotoBookmark(segno);
        sorgente.EnableControls();
        throw;
    }
    // The cursor returns before the controls are enabled, so the view sees just the final row.
    if (!segno.isEmpty() && sorgente.BookmarkValid(segno))
        sorgente.GotoBookmark(segno);
    sorgente.EnableControls();
    // A commit may close the datasets of its transaction, and the query window needs the table
    // open.
    if (!appoggio.Active())
        appoggio.Open();
}

void TCSDGrid::DimezzaLarghezzaColonna()
{
    const int colonna = SelectedIndex();
    if (colonna < 0)
        return;
    // Integer division: a width of 81 asks for 40.
    SetLarghezzaColonna(colonna, LarghezzaColonna(colonna) / 2);
}

void TCSDGrid::PersonalizzaGriglia()
{
    EseguiPersonalizzaGriglia(*this);
}

void TCSDGrid::StampaGriglia()
{
    if (!StampaGrigliaDisponibile(m_tipo))
        return;
    // The description below carries the keys of the layout, not its columns, so the current look
    // has to be stored before the print is opened.
    SalvaAspettoGriglia();
    DescrizioneStampaGriglia descrizione;
    descrizione.CodiceProgetto = CodiceProgetto;
    descrizione.SituazioneMemorizzata = m_situazione;
    descrizione.Utente = Utente;
    descrizione.NomeTabella = NomeTabella;
    // The query's current text, with any search condition and ORDER BY added since, rather than
    // SQLIniziale.
    descrizione.SQL = m_query ? m_query->SQL().join(QLatin1Char('\n')) : QString();
    descrizione.DirectoryBin = DirectoryBin;
    descrizione.DatabaseImpostazioni = GetDatabaseImpostazioni();
    ApriStampaGriglia(descrizione, this);
}

} // namespace korvaf
