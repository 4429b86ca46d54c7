/*
 * Shows a dataset in a table view and keeps the view, the dataset's cursor and the remembered
 * column layout in step. SetSorgenteDati hooks the dataset's open events: before an opening the
 * sort is restored, after it the layout is loaded and the titles are coloured. Cursor moves run
 * both ways, through seguiCursore from the dataset and currentChanged from the view, with
 * m_seguendoCursore stopping one from setting off the other. Column widths are guarded in the same
 * way by m_applicandoLarghezze. Column settings live in the model's AspettoColonna entries, and
 * the header only displays them.
 */
#include "grid/TCSDGrid.h"

#include "grid/IndicatoreRiga.h"
#include "grid/OrdinamentoTitoli.h"
#include "context/gridtables/ImpostazioniGriglia.h"
#include "context/utilities/ScritturaNonChiesta.h"
#include "memdata/MemoryData.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Field.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/firebird/TIBTransaction.h"
#include "platform/firebird/datasets/TIBQuery.h"
#include "platform/firebird/datasets/TIBTable.h"
#include "platform/ui/ErrorPolicy.h"
#include "platform/ui/UiService.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

namespace korvaf {

TCSDGrid::TCSDGrid(QWidget *parent)
    : QTableView(parent), m_modello(std::make_unique<ModelloGriglia>())
{
    setModel(m_modello.get());
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setVerticalHeader(new IndicatoreRiga(*m_modello, this));
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setFixedWidth(12);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setHighlightSections(false);
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, &TCSDGrid::titoloSpostato);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            &TCSDGrid::sezioneRidimensionata);
    // The model reports back through these two callbacks, which capture the grid, so the
    // destructor has to clear them.
    m_modello->CursoreSpostato = [this] { seguiCursore(); };
    m_modello->StrutturaCambiata = [this] { strutturaCambiata(); };

    m_popupProprio = new QMenu(this);
    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    m_timer->setSingleShot(false);
    // Only the interval is set here; the timer is not started by the constructor.
    connect(m_timer, &QTimer::timeout, this, [this] { ui::Protetto([&] { EseguiRicerca(); }); });
    new FiltroDoppioClic(*this);
}

TCSDGrid::~TCSDGrid()
{
    // A dataset opened or closed after the grid is gone calls nothing of it.
    sganciaSorgente();
    // The callbacks go before the source is detached, so that nothing the detach sets off in the
    // model can reach a grid that is being destroyed.
    m_modello->CursoreSpostato = nullptr;
    m_modello->StrutturaCambiata = nullptr;
    m_modello->SetDataSource(nullptr);
}

// --- data source

TDataSource *TCSDGrid::DataSource() const
{
    return m_dataSource;
}

// An explicit source wins and drops the private one. With null, a dataset given through
// SetSorgenteDati is wrapped in a private TDataSource, because the model takes a source and not a
// dataset. With neither, the model is left without data.
void TCSDGrid::SetDataSource(TDataSource *source)
{
    m_dataSource = source;
    if (source) {
        m_sorgentePropria.reset();
        m_modello->SetDataSource(source);
    } else if (m_sorgente) {
        if (!m_sorgentePropria)
            m_sorgentePropria = std::make_unique<TDataSource>();
        m_sorgentePropria->SetDataSet(m_sorgente);
        m_modello->SetDataSource(m_sorgentePropria.get());
    } else {
        m_modello->SetDataSource(nullptr);
    }
}

// Gives the dataset back the handlers it had before the hooks. m_tipo keeps its last value, so
// code that reads it must also test the matching pointer, as GetDatabaseImpostazioni does.
void TCSDGrid::sganciaSorgente()
{
    if (m_agganciato) {
        m_agganciato->AfterOpen = m_afterOpenPrecedente;
        m_agganciato->BeforeOpen = m_beforeOpenPrecedente;
    }
    m_agganciato = nullptr;
    m_afterOpenPrecedente = nullptr;
    m_beforeOpenPrecedente = nullptr;
    m_query = nullptr;
    m_tabella = nullptr;
    m_memoria = nullptr;
}

// Call it only after sganciaSorgente. Hooking the same dataset twice would save the grid's own
// handler as the previous one, and that handler would then call itself without end.
void TCSDGrid::agganciaSorgente()
{
    TDataSet *ds = m_sorgente;
    if (auto *query = dynamic_cast<TIBQuery *>(ds)) {
        m_query = query;
        m_tipo = SorgenteQuery;
    } else if (auto *tabella = dynamic_cast<TIBTable *>(ds)) {
        m_tabella = tabella;
        m_tipo = SorgenteTabella;
    } else if (auto *memoria = dynamic_cast<TMemoryData *>(ds)) {
        m_memoria = memoria;
        m_tipo = SorgenteMemoria;
    } else {
        // Another kind of dataset is shown, with no hooks of the grid.
        return;
    }
    m_agganciato = ds;
    m_afterOpenPrecedente = ds->AfterOpen;
    m_beforeOpenPrecedente = ds->BeforeOpen;
    // The host's handler runs first, so the layout is applied to whatever it has changed in the
    // dataset.
    ds->AfterOpen = [this](TDataSet &dataSet) {
        if (m_afterOpenPrecedente)
            m_afterOpenPrecedente(dataSet);
        ScritturaNonChiesta([&] { dopoApertura(dataSet); });
    };
    ds->BeforeOpen = [this](TDataSet &dataSet) {
        if (m_beforeOpenPrecedente)
            m_beforeOpenPrecedente(dataSet);
        // The switch is read at each opening, not when the hook is set, so the host can change it
        // after SetSorgenteDati.
        if (UsaArchivioAspetto)
            ScritturaNonChiesta([&] { RipristinaOrdinamento(dataSet); });
    };
}

// A null argument does not clear the source: the dataset already held is hooked again and the
// settings are read again.
void TCSDGrid::SetSorgenteDati(TDataSet *dataSet)
{
    if (dataSet)
        m_sorgente = dataSet;
    sganciaSorgente();
    if (m_sorgente)
        agganciaSorgente();
    // Only without an explicit source: this call builds or refreshes the private one around the
    // new dataset.
    if (!m_dataSource)
        SetDataSource(nullptr);
    // The default table names fill only empty ones, so names set by the host beforehand are kept.
    // They must be in place before leggiImpostazioni, which passes TabellaAspettoGriglie on.
    if (TabellaAspettoGriglia.isEmpty())
        TabellaAspettoGriglia = QStringLiteral("STOASP1");
    if (TabellaPosizioneFinestre.isEmpty())
        TabellaPosizioneFinestre = QStringLiteral("STOPOS1");
    if (TabellaAspettoGriglie.isEmpty())
        TabellaAspettoGriglie = QStringLiteral("SETGRID");
    if (UsaArchivioAspetto)
        leggiImpostazioni();
}

// The database set by the host comes first, then that of the query or table. An in-memory source
// has none, and without a host database leggiImpostazioni then leaves the settings as they are.
TIBDatabase *TCSDGrid::GetDatabaseImpostazioni() const
{
    if (DatabaseImpostazioni)
        return DatabaseImpostazioni;
    if (m_tipo == SorgenteQuery && m_query)
        return m_query->Database();
    if (m_tipo == SorgenteTabella && m_tabella)
        return m_tabella->Database();
    return nullptr;
}

void TCSDGrid::leggiImpostazioni()
{
    TIBDatabase *database = GetDatabaseImpostazioni();
    if (!database)
        return;
    const ImpostazioniGriglia impostazioni =
        LeggiImpostazioniGriglia(*database, TabellaAspettoGriglie, Utente, CodiceProgetto);
    m_coloreRecordSelez = impostazioni.ColoreRecordSelez;
    ColoreCampiIndic = impostazioni.ColoreCampiIndic;
    ColoreCampoOrd = impostazioni.ColoreCampoOrd;
    AbilitaTimerRic = impostazioni.AbilitaTimerRic;
    AbilitaRicF5Sempre = impostazioni.AbilitaRicF5Sempre;
    try {
        TIBTransaction transazione;
        transazione.SetDefaultDatabase(database);
        transazione.StartTransaction();
        TIBSQL query;
        query.SetDatabase(database);
        query.SetTransaction(&transazione);
        query.SQL() << QStringLiteral("SELECT") << QStringLiteral("  TESTO")
                    << QStringLiteral("FROM") << QStringLiteral("  TABX")
                    << QStringLiteral("WHERE")
                    << QStringLiteral("  NOME='DisabilitaMemPosGriglie'")
                    << QStringLiteral("  AND") << QStringLiteral("  UTENTE=%1").arg(Utente);
        query.ExecQuery();
        // Only a first row whose trimmed text is "1" turns the switch on; no row or any other text
        // turns it off. If the query throws, this assignment is not reached.
        DisabilitaMemPosGriglie =
            !query.Eof() && query.Fields(0).AsString().trimmed() == QLatin1String("1");
        query.Close();
        transazione.Commit();
    } catch (...) {
        // No TABX table: the switch stays off.
    }
}

// --- opening

void TCSDGrid::dopoApertura(TDataSet &dataSet)
{
    Q_UNUSED(dataSet);
    if (!UsaArchivioAspetto)
        return;
    if (m_tipo == SorgenteQuery || m_tipo == SorgenteTabella) {
        CaricaAspettoGriglia();
    }
    // Done after the layout is loaded, so the search field's column is looked up among the columns
    // as they stand then. Without a match the selection stays.
    if (!CampoRicerca.isEmpty()) {
        for (int i = 0; i < ColumnCount(); ++i) {
            if (NomeCampoColonna(i).compare(CampoRicerca, Qt::CaseInsensitive) == 0) {
                SetSelectedIndex(i);
                break;
            }
        }
    }
    // Fills CampiIndicizzati, so it must come before ColoraTitoliIndicizzati. For a query the list
    // is not filled here and the one already set is used.
    if (m_tipo == SorgenteTabella && m_tabella) {
        leggiCampiIndicizzati();
    }
    if (m_tipo == SorgenteQuery || m_tipo == SorgenteTabella)
        ColoraTitoliIndicizzati();
    // Comes after the index colours because the last colour set wins: a title that is both indexed
    // and sorted ends up with the sort colour.
    ColoraTitoliOrdinamento();
    // The sign is turned before the save, so this test fails at the next opening unless
    // m_situazione has become positive again.
    if (DisabilitaMemPosGriglie && m_situazione > 0) {
        m_situazione = -m_situazione;
        SalvaAspettoGriglia();
    }
}

// --- the view and the cursor

void TCSDGrid::seguiCursore()
{
    verticalHeader()->viewport()->update();
    const int riga = m_modello->RigaCorrente();
    if (riga < 0 || riga >= m_modello->rowCount())
        return;
    // Keeps the column the user is on while the row follows the dataset, and falls back to column
    // 0 when that column no longer exists.
    int colonna = currentIndex().isValid() ? currentIndex().column() : 0;
    if (colonna >= m_modello->columnCount())
        colonna = 0;
    const QModelIndex indice = m_modello->index(riga, colonna);
    // Nothing to do when the row is already current and selected; returning here also avoids
    // scrolling the view.
    if (currentIndex() == indice && selectionModel()->isRowSelected(riga, {}))
        return;
    // Selecting the row calls currentChanged, which would send the dataset to a row it is already
    // on; the flag makes it return early.
    m_seguendoCursore = true;
    selectionModel()->setCurrentIndex(
        indice, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_seguendoCursore = false;
    scrollTo(indice);
}

void TCSDGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    verticalHeader()->viewport()->update();
    if (m_seguendoCursore || !current.isValid())
        return;
    // A move within the same row changes only the column and does not concern the dataset.
    if (current.row() == m_modello->RigaCorrente())
        return;
    const int riga = current.row();
    ui::Protetto([&] {
        m_seguendoCursore = true;
        try {
            // The flag is cleared on failure too before the exception goes on. Left set, it would
            // make currentChanged ignore later moves by the user, and the dataset would no longer
            // follow.
            m_modello->VaiARiga(riga);
        } catch (...) {
            m_seguendoCursore = false;
            throw;
        }
        m_seguendoCursore = false;
    });
    // The dataset may have stopped elsewhere (a row gone): show where.
    seguiCursore();
}

void TCSDGrid::keyPressEvent(QKeyEvent *event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    bool gestito = true;
    m_tastoEseguito = 0;
    ui::Protetto([&] {
        TDataSet *ds = m_modello->DataSet();
        switch (event->key()) {
        case Qt::Key_End:
        case Qt::Key_Home:
            // Ctrl+Home and Ctrl+End go to the dataset itself, because the view knows only the
            // rows fetched so far and its own last row may not be the last record. Without Ctrl
            // the key is left to QTableView.
            if (ctrl && ds && ds->Active()) {
                if (event->key() == Qt::Key_End)
                    ds->Last();
                else
                    ds->First();
                seguiCursore();
            } else {
                gestito = false;
            }
            break;
        case Qt::Key_Down:
        case Qt::Key_PageDown: {
            // Rows not yet fetched come when the cursor reaches them.
            const int passo = event->key() == Qt::Key_Down ? 1 : qMax(1, viewport()->height() / qMax(1, rowHeight(0)));
            // With a 300 pixel viewport and 20 pixel rows, Page Down steps 15. From row 90 with
            // 100 rows loaded, 105 is past the end, so more are fetched first. The key then goes
            // on to QTableView, which makes the actual move.
            if (m_modello->canFetchMore() && currentIndex().row() + passo >= m_modello->rowCount())
                m_modello->fetchMore();
            gestito = false;
            break;
        }
        case Qt::Key_F5: case Qt::Key_F6: case Qt::Key_F8: case Qt::Key_F9: {
            // Without menu items these keys have no meaning for the grid and go to QTableView.
            if (m_voci.isEmpty()) {
                gestito = false;
                break;
            }
            // The items are brought up to date before isEnabled() is tested, since a key press
            // does not open the menu.
            AggiornaVociPopup();
            // The number is the item's index in m_voci; index 2 has no key. value() gives null for
            // an index past the end, so a shorter list is harmless.
            const int posizione = event->key() == Qt::Key_F5 ? 0
                : event->key() == Qt::Key_F6               ? 1
                : event->key() == Qt::Key_F8               ? 3
                                                           : 4;
            QAction *voce = m_voci.value(posizione);
            if (voce && voce->isEnabled()) {
                // Kept across the item's work, which may take other keys.
                const int tasto = event->key();
                m_tastoEseguito = tasto;
                voce->trigger();
                // Written again because a key taken during trigger() enters keyPressEvent anew,
                // and that sets m_tastoEseguito to 0.
                m_tastoEseguito = tasto;
            }
            break;
        }
        default:
            gestito = false;
        }
    });
    if (gestito)
        event->accept();
    else
        QTableView::keyPressEvent(event);
}

void TCSDGrid::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_popup) {
        QTableView::contextMenuEvent(event);
        return;
    }
    m_popup->popup(event->globalPos());
    event->accept();
}

// --- columns

int TCSDGrid::larghezzaPredefinita(int colonna) const
{
    TField *campo = m_modello->Campo(colonna);
    if (!campo)
        return 64;
    const int dati = fontMetrics().horizontalAdvance(QString(campo->DisplayWidth(), QLatin1Char('0')));
    const int titolo = horizontalHeader()->fontMetrics().horizontalAdvance(TitoloColonna(colonna));
    // The wider of data and title plus 12 pixels, kept between 24 and 400. Ten digits of 7 pixels
    // and a 90 pixel title give 102; a hundred such digits give 712, cut to 400.
    return qBound(24, qMax(dati, titolo) + 12, 400);
}

void TCSDGrid::strutturaCambiata()
{
    // Setting widths and hiding columns makes the header emit sectionResized; the flag keeps
    // sezioneRidimensionata from taking these for resizes by the user.
    m_applicandoLarghezze = true;
    for (int i = 0; i < ColumnCount(); ++i) {
        AspettoColonna &aspetto = m_modello->Aspetto(i);
        // A negative width means none has been set. The default is stored once, so later structure
        // changes keep it.
        if (aspetto.Larghezza < 0)
            aspetto.Larghezza = larghezzaPredefinita(i);
        setColumnHidden(i, !aspetto.Visibile);
        if (aspetto.Visibile)
            setColumnWidth(i, aspetto.Larghezza);
    }
    m_applicandoLarghezze = false;
}

void TCSDGrid::sezioneRidimensionata(int colonna, int, int nuova)
{
    // Hiding a section resizes it to 0, and recording that would lose the width the column needs
    // when it is shown again.
    if (m_applicandoLarghezze || nuova <= 0 || isColumnHidden(colonna))
        return;
    m_modello->Aspetto(colonna).Larghezza = nuova;
}

void TCSDGrid::titoloSpostato(int, int vecchio, int nuovo)
{
    // The header keeps its sections in place: the field itself moves, so
    // that column i stays field i.
    QHeaderView *titoli = horizontalHeader();
    // The move is undone with the signals blocked, otherwise moveSection would emit sectionMoved
    // and enter this slot again. The earlier blocking state is put back, not simply switched off.
    const bool bloccato = titoli->blockSignals(true);
    titoli->moveSection(nuovo, vecchio);
    titoli->blockSignals(bloccato);
    ui::Protetto([&] { SpostaColonna(vecchio, nuovo); });
}

void TCSDGrid::SpostaColonna(int da, int a)
{
    // The selection is followed by field name, because the move changes indexes. With fields A, B,
    // C and C selected, moving 2 to 0 gives C, A, B, and column 0 is selected.
    const int selezionata = SelectedIndex();
    const QString campo = NomeCampoColonna(selezionata);
    m_modello->SpostaCampo(da, a);
    if (!campo.isEmpty()) {
        for (int i = 0; i < ColumnCount(); ++i) {
            if (NomeCampoColonna(i) == campo)
                SetSelectedIndex(i);
        }
    }
}

int TCSDGrid::LarghezzaColonna(int colonna) const
{
    const AspettoColonna &aspetto = m_modello->Aspetto(colonna);
    // The default is worked out for the caller but not stored, so the column still counts as
    // having no width of its own.
    return aspetto.Larghezza < 0 ? larghezzaPredefinita(colonna) : aspetto.Larghezza;
}

void TCSDGrid::SetLarghezzaColonna(int colonna, int larghezza)
{
    if (!m_modello->Campo(colonna))
        return;
    // Stored for a hidden column as well; SetColonnaVisibile applies it when the column is shown.
    // A negative width becomes 0, since below 0 would mean not set.
    m_modello->Aspetto(colonna).Larghezza = qMax(0, larghezza);
    if (!isColumnHidden(colonna)) {
        m_applicandoLarghezze = true;
        setColumnWidth(colonna, qMax(0, larghezza));
        m_applicandoLarghezze = false;
    }
}

bool TCSDGrid::ColonnaVisibile(int colonna) const
{
    return m_modello->Aspetto(colonna).Visibile;
}

void TCSDGrid::SetColonnaVisibile(int colonna, bool visibile)
{
    if (!m_modello->Campo(colonna))
        return;
    AspettoColonna &aspetto = m_modello->Aspetto(colonna);
    aspetto.Visibile = visibile;
    m_applicandoLarghezze = true;
    setColumnHidden(colonna, !visibile);
    if (visibile)
        setColumnWidth(colonna, LarghezzaColonna(colonna));
    m_applicandoLarghezze = false;
}

void TCSDGrid::SetTitoloColonna(int colonna, const QString &titolo)
{
    if (!m_modello->Campo(colonna))
        return;
    AspettoColonna &aspetto = m_modello->Aspetto(colonna);
    aspetto.Titolo = titolo;
    aspetto.TitoloImpostato = true;
    m_modello->AggiornaTitoli();
}

quint32 TCSDGrid::ColoreColonna(int colonna) const
{
    return m_modello->Aspetto(colonna).Colore;
}

void TCSDGrid::SetColoreColonna(int colonna, quint32 colore)
{
    if (!m_modello->Campo(colonna))
        return;
    m_modello->Aspetto(colonna).Colore = colore;
    m_modello->AggiornaTitoli();
}

quint32 TCSDGrid::ColoreTitolo(int colonna) const
{
    return m_modello->Aspetto(colonna).ColoreTitolo;
}

void TCSDGrid::SetColoreTitolo(int colonna, quint32 colore)
{
    if (!m_modello->Campo(colonna))
        return;
    m_modello->Aspetto(colonna).ColoreTitolo = colore;
    m_modello->AggiornaTitoli();
}

int TCSDGrid::SelectedIndex() const
{
    const QModelIndex indice = currentIndex();
    if (indice.isValid())
        return indice.column();
    // Without a current cell the first column counts as selected; -1 means that there are no
    // columns.
    return ColumnCount() > 0 ? 0 : -1;
}

void TCSDGrid::SetSelectedIndex(int colonna)
{
    if (colonna < 0 || colonna >= ColumnCount())
        return;
    // The dataset's row is preferred, then the view's current row, then row 0, because a column
    // can be made current only together with a row.
    int riga = m_modello->RigaCorrente();
    if (riga < 0)
        riga = currentIndex().isValid() ? currentIndex().row() : 0;
    if (riga >= m_modello->rowCount()) {
        // No row: the column is remembered by the header alone.
        return;
    }
    // The row chosen above can differ from the dataset's when the latter is negative, so the flag
    // stops currentChanged from moving the dataset.
    m_seguendoCursore = true;
    selectionModel()->setCurrentIndex(m_modello->index(riga, colonna),
                                      QItemSelectionModel::ClearAndSelect
                                          | QItemSelectionModel::Rows);
    m_seguendoCursore = false;
}

// --- title colours

// The fields of the table's indexes, as the host's ';' list.
void TCSDGrid::leggiCampiIndicizzati()
{
    // The index definitions are refreshed before they are read. Indexes on ID and on COD;DATA give
    // "ID;COD;DATA", which replaces the former list.
    m_tabella->IndexDefs().Update();
    QStringList campi;
    for (int i = 0; i < m_tabella->IndexDefs().Count(); ++i)
        campi << m_tabella->IndexDefs()[i].Fields();
    CampiIndicizzati = campi.join(QLatin1Char(';'));
}

void TCSDGrid::ColoraTitoliIndicizzati()
{
    if (CampiIndicizzati.isEmpty())
        return;
    const QStringList voci = CampiIndicizzati.split(QLatin1Char(';'));
    for (QString voce : voci) {
        voce.remove(QLatin1Char(' '));
        // An empty entry ends the walk, and blanks are stripped first, so "ID; COD;" colours ID
        // and COD and stops after the last separator.
        if (voce.isEmpty())
            break;
        for (int i = 0; i < ColumnCount(); ++i) {
            if (NomeCampoColonna(i).toUpper() == voce.toUpper()) {
                SetColoreTitolo(i, ColoreCampiIndic);
                break;
            }
        }
    }
}

void TCSDGrid::ColoraTitoliOrdinamento()
{
    // Colours at most one title for each key, and none when its field is not among the columns.
    auto colora = [&](const ChiaveOrdinamento &chiave, quint32 colore) {
        if (chiave.Campo.isEmpty())
            return;
        // The key's column, found by its field (a column moved since keeps
        // its key).
        for (int i = 0; i < ColumnCount(); ++i) {
            if (NomeCampoColonna(i).compare(chiave.Campo, Qt::CaseInsensitive) == 0) {
                SetColoreTitolo(i, colore);
                return;
            }
        }
    };
    if (Ordinamento.ModoOrdinamento == 1) {
        colora(Ordinamento.Singola, ColoreCampoOrd);
        return;
    }
    for (int k = 0; k < Ordinamento.NumeroChiavi(); ++k) {
        // The first key takes the configurable colour, the second a fixed one, and all from the
        // third on share another. When undecided, the mode also comes here, and an empty key list
        // colours nothing.
        const quint32 colore = k == 0 ? ColoreCampoOrd : k == 1 ? 0x00B4B4F3u : 0x0077A4FFu;
        colora(Ordinamento.ChiaviOrdinamento[size_t(k)], colore);
    }
}

} // namespace korvaf
