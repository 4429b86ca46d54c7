/*
 * Turns double clicks on a grid's titles into a sort order and applies it to the grid's data.
 * FiltroDoppioClic catches the click and OrdinaDaTitolo does the work: it settles the mode,
 * changes the keys, checks the index rule, then has the layout saved, the data reordered and the
 * titles coloured. The state lives in the grid's Ordinamento, where mode 1 uses Singola and mode 2
 * uses ChiaviOrdinamento. Directions are 1 for ascending and 2 for descending.
 */
#include "grid/OrdinamentoTitoli.h"

#include "grid/TCSDGrid.h"
#include "memdata/MemoryData.h"
#include "platform/dataset/Field.h"
#include "platform/firebird/datasets/TIBQuery.h"
#include "platform/firebird/datasets/TIBTable.h"
#include "platform/ui/ErrorPolicy.h"
#include "platform/ui/UiService.h"

#include <QHeaderView>
#include <QMouseEvent>

namespace korvaf {

// A click in the current mode changes nothing here. For example, with a single descending key on
// CITTA, Ctrl makes CITTA key 0, still descending, and OrdinaMultiplo can then append NOME after
// it.
void CambiaModoOrdinamento(StatoOrdinamento &stato, bool ctrl)
{
    if (ctrl && stato.ModoOrdinamento == 1) {
        stato.ModoOrdinamento = 2;
        stato.ChiaviOrdinamento.clear();
        // With no sort yet the keys start empty: an empty key 0 would
        // stand before the first real one.
        if (!stato.Singola.Campo.isEmpty())
            stato.ChiaviOrdinamento.push_back(stato.Singola);
    } else if (!ctrl && stato.ModoOrdinamento == 2) {
        stato.ModoOrdinamento = 1;
        stato.Singola = stato.ChiaviOrdinamento.empty() ? ChiaveOrdinamento()
                                                        : stato.ChiaviOrdinamento.front();
        stato.ChiaviOrdinamento.clear();
    }
}

QString EspressioneChiaveSingola(const ColonnaTitolo &colonna,
                                 const QStringList &campiPersonalizzati,
                                 const QStringList &campiPersonalizzatiDecodifica)
{
    for (int i = 0; i < campiPersonalizzati.size(); ++i) {
        if (campiPersonalizzati[i].compare(colonna.NomeCampo, Qt::CaseInsensitive) == 0) {
            // The two lists are matched by index and the second may be shorter. With two custom
            // fields and one expression, the second field falls through to its origin.
            if (i < campiPersonalizzatiDecodifica.size())
                return campiPersonalizzatiDecodifica[i];
            break;
        }
    }
    if (!colonna.Origine.isEmpty())
        return colonna.Origine.toUpper();
    return colonna.NomeCampo;
}

void OrdinaSingolo(StatoOrdinamento &stato, const ColonnaTitolo &colonna,
                   const QStringList &campiPersonalizzati,
                   const QStringList &campiPersonalizzatiDecodifica)
{
    ChiaveOrdinamento &chiave = stato.Singola;
    // Decided before Campo is overwritten below, or every click would look like a repeat. Clicks
    // on one column give 1, 2, 1 and so on.
    if (colonna.NomeCampo.compare(chiave.Campo, Qt::CaseInsensitive) != 0)
        chiave.Direzione = 1;
    else
        chiave.Direzione = chiave.Direzione == 1 ? 2 : 1;
    chiave.Campo = colonna.NomeCampo.toUpper();
    chiave.Espressione =
        EspressioneChiaveSingola(colonna, campiPersonalizzati, campiPersonalizzatiDecodifica);
    chiave.Colonna = colonna.Colonna;
}

void OrdinaMultiplo(StatoOrdinamento &stato, const ColonnaTitolo &colonna)
{
    const QString campo = colonna.NomeCampo.toUpper();
    for (ChiaveOrdinamento &chiave : stato.ChiaviOrdinamento) {
        if (chiave.Campo.toUpper() == campo) {
            // Reversed in place: the key keeps its rank among the others, so only its direction
            // changes.
            chiave.Direzione = chiave.Direzione == 1 ? 2 : 1;
            chiave.Campo = campo;
            chiave.Espressione = colonna.Origine.toUpper();
            chiave.Colonna = colonna.Colonna;
            return;
        }
    }
    // A column is a key at most once, so the keys never outnumber the
    // columns; the bound only guards the stored count.
    if (stato.NumeroChiavi() >= StatoOrdinamento::kMassimoChiavi)
        return;
    stato.ChiaviOrdinamento.push_back({campo, colonna.Origine.toUpper(), colonna.Colonna, 1});
}

bool CampoIndicizzato(const QString &campiIndicizzati, const QString &campo)
{
    const QString cercato = campo.toUpper();
    // Each item is a copy because the blanks are removed from it. In "ID; COGNOME;;NOME", COGNOME
    // is found, but NOME is not, as it comes after the empty item. An empty list gives one empty
    // item and so no match.
    for (QString voce : campiIndicizzati.split(QLatin1Char(';'))) {
        voce.remove(QLatin1Char(' '));
        if (voce.isEmpty())
            return false;
        if (voce.toUpper() == cercato)
            return true;
    }
    return false;
}

QString CampiDiOrdinamento(const StatoOrdinamento &stato)
{
    if (stato.ModoOrdinamento == 1)
        return stato.Singola.Campo;
    QString campi;
    for (const ChiaveOrdinamento &chiave : stato.ChiaviOrdinamento)
        campi += chiave.Campo + QLatin1Char(';');
    return campi;
}

namespace {

// SortOnFields takes one direction for the whole call, and key 0 decides it.
bool chiavePrincipaleDiscendente(const StatoOrdinamento &stato)
{
    if (stato.ModoOrdinamento == 1)
        return stato.Singola.Direzione == 2;
    return !stato.ChiaviOrdinamento.empty() && stato.ChiaviOrdinamento.front().Direzione == 2;
}

void applica(TCSDGrid &griglia, const QString &campoCliccato)
{
    // Saved first, while the columns still stand as the user left them: the query below is closed
    // and its columns are laid out again.
    griglia.SalvaAspettoGriglia();
    const StatoOrdinamento &stato = griglia.Ordinamento;
    switch (griglia.TipoTabella()) {
    case TCSDGrid::SorgenteQuery: {
        TIBQuery *query = griglia.Query();
        if (!query)
            return;
        query->Close();
        // Built from the initial text at each sort, so the current condition is added once and
        // does not pile up from one click to the next.
        QStringList sql = griglia.SQLIniziale;
        if (!griglia.CondizioneCorrente.isEmpty())
            sql << griglia.CondizioneCorrente;
        query->SQL() = sql;
        query->Open();
        // The clicked field's column, wherever the layout put it.
        for (int i = 0; i < griglia.ColumnCount(); ++i) {
            if (griglia.NomeCampoColonna(i).compare(campoCliccato, Qt::CaseInsensitive) == 0) {
                griglia.SetSelectedIndex(i);
                break;
            }
        }
        break;
    }
    case TCSDGrid::SorgenteMemoria:
        if (TMemoryData *memoria = griglia.Memoria())
            memoria->SortOnFields(CampiDiOrdinamento(stato), true,
                                  chiavePrincipaleDiscendente(stato));
        break;
    case TCSDGrid::SorgenteTabella:
        if (TIBTable *tabella = griglia.Tabella()) {
            QString campi = CampiDiOrdinamento(stato);
            // The table takes the fields without the closing separator.
            if (campi.endsWith(QLatin1Char(';')))
                campi.chop(1);
            tabella->SetIndexFieldNames(campi);
            griglia.CaricaAspettoGriglia();
        }
        break;
    }
}

} // namespace

void ColoraTitoliDopoOrdinamento(TCSDGrid &griglia)
{
    for (int i = 0; i < griglia.ColumnCount(); ++i)
        griglia.SetColoreTitolo(i, 0);
    // Sorting in memory needs no index, so such a grid has no indexed fields to point out. The
    // sort keys are coloured last, over what the earlier steps set.
    if (griglia.TipoTabella() != TCSDGrid::SorgenteMemoria)
        griglia.ColoraTitoliIndicizzati();
    griglia.ColoraTitoliOrdinamento();
}

void OrdinaDaTitolo(TCSDGrid &griglia, int colonna, bool ctrl)
{
    CambiaModoOrdinamento(griglia.Ordinamento, ctrl);
    TField *campo = griglia.Modello().Campo(colonna);
    if (!campo)
        return;
    // The name and origin are copied here, so nothing below needs campo once the query has been
    // closed and reopened.
    const ColonnaTitolo titolo{colonna, campo->FieldName(), campo->Origin()};
    // Copied after the change of mode: a refusal takes back the key but leaves the new mode in
    // place.
    const StatoOrdinamento precedente = griglia.Ordinamento;
    StatoOrdinamento &stato = griglia.Ordinamento;
    if (stato.ModoOrdinamento == 1)
        OrdinaSingolo(stato, titolo, griglia.CampiPersonalizzati,
                      griglia.CampiPersonalizzatiDecodifica);
    else
        OrdinaMultiplo(stato, titolo);
    // Any one of these lifts the index rule: a small table, the setting that permits it
    // regardless, or data held in memory.
    const bool libero = griglia.TabellaPiccola || griglia.AbilitaRicF5Sempre
        || griglia.TipoTabella() == TCSDGrid::SorgenteMemoria;
    if (!libero && !CampoIndicizzato(griglia.CampiIndicizzati, titolo.NomeCampo)) {
        // A refused key is not kept: the next save would store it.
        stato = precedente;
        ui::messageDlg(kOrdinamentoNonIndicizzato, ui::MessageKind::Plain, ui::Buttons::Ok);
        return;
    }
    applica(griglia, titolo.NomeCampo);
    ColoraTitoliDopoOrdinamento(griglia);
}

// The grid is the parent, so the filter is destroyed with it and the reference does not outlive
// it. The filters sit on the viewports because that is where a scroll area receives its mouse
// events.
FiltroDoppioClic::FiltroDoppioClic(TCSDGrid &griglia) : QObject(&griglia), m_griglia(griglia)
{
    m_griglia.horizontalHeader()->viewport()->installEventFilter(this);
    m_griglia.viewport()->installEventFilter(this);
}

bool FiltroDoppioClic::eventFilter(QObject *oggetto, QEvent *evento)
{
    if (evento->type() != QEvent::MouseButtonDblClick)
        return false;
    auto *mouse = static_cast<QMouseEvent *>(evento);
    const bool ctrl = mouse->modifiers() & Qt::ControlModifier;
    if (oggetto == m_griglia.horizontalHeader()->viewport()) {
        // A logical index, which is the model's column even if the header shows its sections in
        // another order; -1 beyond the last title, where the click changes the mode alone.
        const int colonna = m_griglia.horizontalHeader()->logicalIndexAt(mouse->position().toPoint());
        ui::Protetto([&] {
            if (colonna >= 0)
                OrdinaDaTitolo(m_griglia, colonna, ctrl);
            else
                CambiaModoOrdinamento(m_griglia.Ordinamento, ctrl);
        });
        // Title double clicks never reach the window's handler.
        return true;
    }
    // On a row, Ctrl counts as well: it goes from one key to several, and the data keeps its order
    // until a title is double clicked.
    ui::Protetto([&] { CambiaModoOrdinamento(m_griglia.Ordinamento, ctrl); });
    return false;
}

} // namespace korvaf
