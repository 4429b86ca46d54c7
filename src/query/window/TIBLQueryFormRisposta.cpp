// The run and the answer face.

#include "query/window/TIBLQueryForm.h"

#include "query/StoricoFinestraQuery.h"

#include "platform/firebird/CausaErrore.h"
#include "grid/TCSDGrid.h"
#include "platform/dataset/Field.h"
#include "platform/core/NumberFormat.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/EIBError.h"
#include "platform/firebird/TIBTransaction.h"
#include "platform/ui/ErrorPolicy.h"
#include "platform/ui/UiService.h"
#include "query/ColumnCodes.h"
#include "query/ConteggioRisposta.h"
#include "query/NumeroCampo.h"
#include "query/QueryRows.h"
#include "query/TIBFQuerForm.h"
#include "query/export/Esportazione.h"
#include "query/print/StampaQuery.h"
#include "query/print/TGraficoForm.h"
#include "query/window/AspettoRisposta.h"
#include "query/window/TMostraMemoForm.h"
#include "query/window/dialogs/TOrdETotForm.h"
#include "query/window/dialogs/SommaColonna.h"
#include "query/window/dialogs/TSommaForm.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace korvaf {

namespace {

// The answer's statement without the ORDER BY the window added: counting
// and summing need no order, and sorting the whole answer costs.
QStringList senzaOrdine(const QStringList &Linee, bool OrdineAggiunto)
{
    // Works on a copy, so the statement held by the query keeps its order. With the flag off, an
    // ORDER BY found in the text was not added by the window and belongs to the query itself, so
    // it stays.
    QStringList linee = Linee;
    if (OrdineAggiunto)
        TogliOrderBy(linee);
    return linee;
}


// A count or a sum the server could not give is told with its cause.
template <typename Lavoro>
auto conCausa(const QString &Cosa, Lavoro &&lavoro)
{
    // Only database errors are caught; others pass through unchanged. What leaves here is a plain
    // EDatabaseError holding text, so the server's error codes can't be tested any more by an
    // outer handler. A caller that needs them must look inside its own lavoro, as the sum does.
    try {
        return lavoro();
    } catch (const EDatabaseError &e) {
        throw EDatabaseError(Cosa + QStringLiteral(": ") + CausaErrore(e));
    }
}

// The server's sum passed the widest exact number it holds.
bool fuoriLimiti(const EDatabaseError &e)
{
    constexpr qint64 kArithExcept = 335544321;
    constexpr qint64 kIntegerOverflow = 335544779;
    // An EDatabaseError that is not an EIBError carries no server codes: the cast gives null and
    // the answer is false.
    const auto *ib = dynamic_cast<const EIBError *>(&e);
    return ib && (ib->HasErrorCode(kArithExcept) || ib->HasErrorCode(kIntegerOverflow));
}

} // namespace

// Done once for the grid's life: it reads through m_dataSource2, which the other methods point at
// the answer, at the one-record table or at nothing. DatoCella is asked cell by cell and gives an
// empty QVariant wherever it has nothing of its own to supply.
void TIBLQueryForm::collegaGriglia2()
{
    DBGrid2->UsaArchivioAspetto = false;
    DBGrid2->SetDataSource(&m_dataSource2);
    DBGrid2->SetPopupMenu(PopupMenu2);
    DBGrid2->installEventFilter(this);
    DBGrid2->Modello().DatoCella = [this](TField &campo, int ruolo) -> QVariant {
        // In the one-record view the values are already text, made with the grouping codes by
        // MostraUnRecord, so they must not be formatted a second time.
        if (VistaUnRecord || (ruolo != Qt::DisplayRole && ruolo != Qt::TextAlignmentRole))
            return {};
        // The code is looked up by the field's place in the dataset's definitions, found from its
        // name. The grid's column number would give another field's code once the columns have
        // been moved.
        const int raggruppamento = m_motore && CampoRaggruppabile(campo)
                                       ? m_motore->TipoRaggruppamento(PostoDefinizione(*campo.DataSet(), campo.FieldName()))
                                       : 0;
        const bool raggruppato = raggruppamento == 1 || raggruppamento == 2;
        if (ruolo == Qt::TextAlignmentRole)
            return raggruppato ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
        // An exact decimal shows the digits of its scale also without grouping.
        if (!raggruppato && !CampoDecimale(campo))
            return {};
        return TestoRaggruppato(campo, raggruppamento);
    };
    // A moved column changes the look of the answer, so the print layout made for the old order no
    // longer holds.
    connect(DBGrid2->horizontalHeader(), &QHeaderView::sectionMoved, this,
            [this] { Stampa.ProgettoCorrente = false; });
}

bool TIBLQueryForm::TestQueryCollegate()
{
    return m_motore->TestQueryCollegate(TabIntTmp, PercorsoTabelle);
}

// The pending edit is posted first, because the run reads the query from the rows of TabIntTmp.
// The run takes the answer away from the grid; when it fails while the answer face is up,
// SeguiRisposta has to connect the grid again, otherwise it would stay empty.
void TIBLQueryForm::ButtonEseguiInterrogazioneClick()
{
    postaModifica();
    m_motore->SetCopiaSQL(false);
    if (!TestQueryCollegate())
        return;
    const bool riuscita = EseguiInterrogazioneCorrente();
    if (riuscita)
        SettaFormRisposta();
    else if (FacciaRisposta())
        SeguiRisposta();
}

// Gives back only whether the run worked. The view is left without a dataset in both cases, so the
// click handler connects it afterwards, through SettaFormRisposta on success or SeguiRisposta on
// failure.
bool TIBLQueryForm::EseguiInterrogazioneCorrente()
{
    // The answer's view lets go while the answer is made again.
    m_dataSource2.SetDataSet(nullptr);
    if (TIBTransaction *transazione = DatabaseQuery->DefaultTransaction()) {
        // An open transaction has to end before another can start. The new one lets the run see
        // the rows other users have committed in the meantime. A database without a default
        // transaction runs as it is.
        if (transazione->InTransaction())
            transazione->Commit();
        transazione->StartTransaction();
    }
    const bool riuscita = m_motore->EseguiInterrogazione(
        LivelloQuery, TabIntTmp, ConParti, PercorsoTabelle, TabRispTmp, ModalitaStorico, Codice1, Codice2,
        TabStoInt, TabStoAsp, CodiceSuccessiva, QStringLiteral("QUERY\\RISPTMP\\RISPSUCC"),
        QStringLiteral("QUERY\\RISPTMP\\RISPTAB"), QString(), NomeTabella);
    return riuscita;
}

TDataSet *TIBLQueryForm::DatasetMostrato() const
{
    return m_dataSource2.DataSet();
}

// The one place that chooses what the grid shows. It goes by VistaUnRecord, so a method that
// switches the view must set that flag before calling here. The titles are redone each time
// because the columns follow the dataset.
void TIBLQueryForm::SeguiRisposta()
{
    TDataSet *risposta = &TabRispTmp.DataSet();
    m_dataSource2.SetDataSet(VistaUnRecord ? static_cast<TDataSet *>(&TabRecTmp) : risposta);
    DBGrid2->SetSorgenteDati(m_dataSource2.DataSet());
    aggiornaTitoliRisposta();
}

void TIBLQueryForm::aggiornaTitoliRisposta()
{
    // Titles cut to the field's width, columns shown as their fields say.
    for (int i = 0; i < DBGrid2->ColumnCount(); ++i) {
        TField *campo = DBGrid2->Modello().Campo(i);
        // A grid column may have no field behind it; it keeps its title and its visibility.
        if (!campo)
            continue;
        DBGrid2->SetTitoloColonna(i, TitoloColonnaRisposta(campo->FieldName(), campo->DisplayWidth()));
        DBGrid2->Modello().Aspetto(i).Larghezza = -1;
        DBGrid2->SetColonnaVisibile(i, campo->Visible());
    }
    DBGrid2->Modello().AggiornaTitoli();
}

// Turns the window from the query face to the answer face; ButtonRitornaQueryClick undoes it. It
// expects an answer already made, and connects it to the grid only after the panels, the print
// state and the font are settled.
void TIBLQueryForm::SettaFormRisposta()
{
    Panel4->hide();
    Panel1->show();
    Panel2->show();
    SettaggioControlli();
    LabelF3->show();
    LabelF4->show();
    LabelF5->show();
    DBGrid1->hide();
    DBGrid1->SetPopupMenu(nullptr);
    DBGrid2->show();
    Stampa.Azzera();
    // The fixed face of the font dialog; the grid keeps the window's own.
    QFont fisso(QStringLiteral("Courier New"), 9, QFont::Bold);
    // The window's font is used unless its family is already Courier New; in that case the fixed 9
    // point bold takes its place.
    const QFont &usato = font().family() != fisso.family() ? font() : fisso;
    // A default QFont stands for "no font chosen". Only ButtonFontClick puts another one in
    // FontRisposta among the methods here, and that choice then survives later runs.
    if (FontRisposta == QFont())
        DBGrid2->setFont(usato);
    else
        DBGrid2->setFont(FontRisposta);
    DBGrid2->horizontalHeader()->setFont(DBGrid2->font());
    SeguiRisposta();
    riempiPopupMostra();
    DBGrid2->setFocus();
}

// The menu is built again for each answer, since its entries hold places in that answer's field
// list. Only memo fields get an entry: with fields A, B (memo), C, the single entry carries place
// 1.
void TIBLQueryForm::riempiPopupMostra()
{
    PopupMenu2->clear();
    TDataSet &risposta = TabRispTmp.DataSet();
    if (!risposta.Active())
        return;
    const QList<TField *> campi = risposta.FieldList();
    for (qsizetype i = 0; i < campi.size(); ++i) {
        if (!CampoMemo(*campi[i]))
            continue;
        QAction *voce = PopupMenu2->addAction(QStringLiteral("Mostra campo ") + campi[i]->FieldName());
        // The place is captured by value, because the loop variable is gone when the entry is
        // clicked. PopupMostraClick checks it against the field list of that moment.
        const int posto = int(i);
        connect(voce, &QAction::triggered, this, [this, posto] { ui::Protetto([&] { PopupMostraClick(posto); }); });
    }
}

void TIBLQueryForm::ButtonRitornaQueryClick()
{
    // The aspect is saved before the faces change, and only in history mode with an answer open;
    // SalvaAspetto reads the widths and the visibility from the answer's fields.
    if (ModalitaStorico && Codice1 != 1000 && TabRispTmp.Attiva())
        SalvaAspetto();
    LabelF3->hide();
    LabelF4->hide();
    LabelF5->hide();
    Panel1->hide();
    Panel2->hide();
    Panel4->show();
    SettaggioControlli();
    DBGrid1->show();
    DBGrid1->SetPopupMenu(PopupMenu1);
    // Pixels become characters at 8 each, after 230 set aside for the rest of the grid: a width of
    // 830 gives 600 / 8 + 1 = 76. At 222 or less the result is zero or negative, and the field
    // keeps the width it had.
    const int larghezza = (DBGrid1->width() - 230) / 8 + 1;
    if (larghezza > 0)
        TabIntTmp.FieldByName(QStringLiteral("Condizione"))->SetDisplayWidth(larghezza);
    DBGrid2->hide();
    DBGrid1->setFocus();
    if (ModalitaStorico)
        Storico().DomandaAspetto();
}

// F7 switches the view in both directions, so it is handled before the test on VistaUnRecord. The
// other keys act on the answer's own columns, which the one-record table doesn't show.
void TIBLQueryForm::DBGrid2KeyUp(int Tasto)
{
    TDataSet *mostrato = DatasetMostrato();
    if (!mostrato || !mostrato->Active())
        return;
    if (Tasto == Qt::Key_F7) {
        MostraUnRecord();
        return;
    }
    if (VistaUnRecord)
        return;
    TDataSet &risposta = TabRispTmp.DataSet();
    const int colonna = DBGrid2->SelectedIndex();
    switch (Tasto) {
    case Qt::Key_F3: {
        // At least one column must stay visible. With three visible fields the current one is
        // hidden; with one left the key hides nothing. The field and the grid column are changed
        // together, since aggiornaTitoliRisposta later takes the visibility from the field.
        int visibili = 0;
        for (TField *campo : risposta.FieldList())
            visibili += campo->Visible() ? 1 : 0;
        TField *campo = DBGrid2->Modello().Campo(colonna);
        if (visibili > 1 && campo && campo->Visible()) {
            campo->SetVisible(false);
            DBGrid2->SetColonnaVisibile(colonna, false);
        }
        Stampa.ProgettoCorrente = false;
        break;
    }
    case Qt::Key_F4:
        // The basic aspect in place: an answer in memory keeps its rows.
        Stampa.ProgettoCorrente = false;
        azzeraAspetto();
        break;
    case Qt::Key_F5: {
        Stampa.ProgettoCorrente = false;
        TField *campo = DBGrid2->Modello().Campo(colonna);
        if (!campo)
            break;
        const int posto = PostoDefinizione(risposta, campo->FieldName());
        // The code moves to the next one of the cycle and is kept by the engine, where the grid,
        // the print and the export all read it.
        m_motore->AggTipoRaggruppamento(
            posto, QString::number(ProssimoRaggruppamento(m_motore->TipoRaggruppamento(posto))));
        // A repaint is enough here: DatoCella reads the code again for each cell it formats, and
        // neither the rows nor the columns have changed.
        DBGrid2->viewport()->update();
        break;
    }
    default:
        break;
    }
}

void TIBLQueryForm::azzeraAspetto()
{
    TDataSet &risposta = TabRispTmp.DataSet();
    // The fields and the column aspects are changed inside one CambiaCampi call, so the grid's
    // model knows about the whole change. The titles follow after it, because they are cut to the
    // display widths set here.
    DBGrid2->Modello().CambiaCampi([&] {
        AspettoBase(risposta);
        for (int i = 0; i < DBGrid2->ColumnCount(); ++i)
            DBGrid2->Modello().Aspetto(i) = AspettoColonna();
    });
    aggiornaTitoliRisposta();
}

void TIBLQueryForm::ButtonNumeroRecordClick()
{
    TDataSet &risposta = TabRispTmp.DataSet();
    if (!risposta.Active())
        return;
    qint64 conta = 0;
    // An answer in memory already holds its rows and has no need of the server.
    if (TabRispTmp.InMemoria())
        conta = risposta.RecordCount();
    else // the server counts the answer's rows: none of them is read here
        conta = conCausa(QStringLiteral("Impossibile contare i record della risposta"), [this] {
            TIBQuery &query = TabRispTmp.Query();
            return conteggiorisposta::ContaRighe(query, senzaOrdine(query.SQL(), m_motore->OrdineAggiunto()));
        });
    const QString numero = formatDecimal(ExactDecimal::fromInteger(conta), {0, true, false});
    ui::messageDlg(QStringLiteral("Numero record presenti: ") + numero, ui::MessageKind::Information, ui::Buttons::Ok);
}

void TIBLQueryForm::ButtonSommaClick()
{
    TSommaForm form(this, TabRispTmp.DataSet(), DirLavoro, BinDir, SezioneIni);
    form.setFont(DBGrid2->font());
    if (!TabRispTmp.InMemoria()) {
        // The server sums an exact column (integers, NUMERIC of any scale):
        // no row is read here. A floating-point one, or a sum past what the
        // server's exact numbers hold, is added as the rows are read.
        form.SetCalcolo([this](TDataSet &Risposta, const QString &NomeCampo) {
            return conCausa(QStringLiteral("Impossibile calcolare la somma di %1").arg(NomeCampo), [&] {
                TIBQuery &query = TabRispTmp.Query();
                // Stays empty in two cases: SommaEsatta declines the column, or the sum goes past
                // the server's limits. Both lead to adding the rows one by one.
                std::optional<QString> somma;
                try {
                    somma = conteggiorisposta::SommaEsatta(query, senzaOrdine(query.SQL(), m_motore->OrdineAggiunto()),
                                                           NomeCampo);
                } catch (const EDatabaseError &e) {
                    // The error codes are tested here, before conCausa turns the error into plain
                    // text. Any other database error goes on to it and reaches the user with its
                    // cause.
                    if (!fuoriLimiti(e))
                        throw;
                }
                return somma ? *somma : SommaColonna::Calcola(Risposta, NomeCampo);
            });
        });
    }
    form.ShowModal();
}

void TIBLQueryForm::ButtonFontClick()
{
    // The dialog opens on the font in use, so accepting it unchanged keeps the look. Cancelling
    // leaves the font and the print layout untouched.
    const QFont iniziale = FontRisposta == QFont() ? DBGrid2->font() : FontRisposta;
    const std::optional<QFont> scelto = ui::current().chooseFont(iniziale, QStringLiteral("Carattere"));
    if (!scelto)
        return;
    FontRisposta = *scelto;
    DBGrid2->setFont(FontRisposta);
    DBGrid2->horizontalHeader()->setFont(FontRisposta);
    Stampa.ProgettoCorrente = false;
}

namespace {

// The print and the chart name their reports below the program folder with
// one separator.
QString conSeparatoreFinale(const QString &Cartella)
{
    // "/opt/prog" becomes "/opt/prog/", while "/opt/prog/" stays as it is. An empty folder stays
    // empty, since a lone slash would point at the root.
    return Cartella.isEmpty() || Cartella.endsWith(QLatin1Char('/')) ? Cartella : Cartella + QLatin1Char('/');
}

} // namespace

void TIBLQueryForm::ButtonGraficoClick()
{
    MostraGraficoQuery(this, TabRispTmp.DataSet(), DirLavoro, conSeparatoreFinale(BinDir), SezioneIni, font(),
                       *m_motoreStampa);
}

// The print object outlives the click, so everything it needs is handed over again each time: the
// answer, the view and the fonts may have changed since the last print. The layout flag and the
// last print kind go in before the print and come back after it, which is how the window remembers
// them.
void TIBLQueryForm::ButtonStampaClick()
{
    StampaQuery &stampa = *m_stampaQuery;
    stampa.Risposta = &TabRispTmp.DataSet();
    stampa.TabellaUnRecord = &TabRecTmp;
    stampa.VistaUnRecord = VistaUnRecord;
    stampa.LarghezzaValore = ValorePiuLargo;
    stampa.Codici = &m_motore->Raggruppa();
    stampa.BinDir = conSeparatoreFinale(BinDir);
    stampa.DirLavoro = DirLavoro;
    stampa.Ditta = SezioneIni;
    stampa.NomeTabella = NomeTabella;
    stampa.FontFinestra = font();
    // Without a chosen font the print object keeps the dialog font it already has.
    if (FontRisposta != QFont())
        stampa.FontDialogoRisposta = FontRisposta;
    stampa.Proprietario = this;
    stampa.FinestraPadre = 0;
    stampa.Finestra = std::intptr_t(window()->winId());
    // The window clears its print state whenever the answer's look changes
    // (and a new answer starts again from the first print kind).
    if (!Stampa.ProgettoCorrente)
        stampa.ProgettoAttuale = false;
    stampa.UltimoTipoStampa = Stampa.TipoStampa;
    stampa.ButtonStampaClick();
    Stampa.ProgettoCorrente = stampa.ProgettoAttuale;
    Stampa.TipoStampa = stampa.UltimoTipoStampa;
}

void TIBLQueryForm::ButtonEsportaClick()
{
    AmbitoEsportazione ambito;
    ambito.Finestra = this;
    ambito.Risposta = &TabRispTmp;
    ambito.Codici = &m_motore->Raggruppa();
    ambito.NomeTabella = NomeTabella;
    ambito.Ditta = SezioneIni;
    ambito.Contesto = TabXPrivato.get();
    ambito.Testo = Testo;
    // The export reports its start and end through this callback, which keeps the window's own
    // flag in step.
    ambito.EsportazioneInCorso = [this](bool InCorso) { EsportazioneInCorso = InCorso; };
    Esporta(ambito);
}

// Puts the look of the answer's fields together with the engine's grouping codes into TabAspRTmp.
// applicaAspettoDaTabAspRTmp reads it back, and so does the history through AspettoCorrente.
void TIBLQueryForm::SalvaAspetto()
{
    ScriviAspetto(TabAspRTmp, AspettoDi(TabRispTmp.DataSet(), m_motore->Raggruppa()));
}

void TIBLQueryForm::applicaAspettoDaTabAspRTmp()
{
    const QList<RigaAspettoRisposta> righe = LeggiAspetto(TabAspRTmp);
    TDataSet &risposta = TabRispTmp.DataSet();
    DBGrid2->Modello().CambiaCampi([&] { ApplicaAspetto(risposta, righe); });
    aggiornaTitoliRisposta();
}

void TIBLQueryForm::ButtonOrdinaClick()
{
    // Sorting may close and open the answer again, which can lose widths, positions and
    // visibility. They are put aside first and given back at the end, also when the dialog is
    // cancelled.
    SalvaAspetto();
    TOrdETotForm form(this, TabRispTmp.DataSet(), m_motore->Raggruppa(), SezioneIni);
    form.setFont(DBGrid2->font());
    form.ShowModal();
    if (form.Risultato == 1) {
        Stampa.ProgettoCorrente = false;
        const CodiciColonne &codici = m_motore->Raggruppa();
        m_dataSource2.SetDataSet(nullptr);
        try {
            // Three cases. With sort columns chosen, the answer is sorted by them, replacing an
            // order added earlier. With none chosen but an earlier order in place, that order is
            // removed. With neither, the answer is left alone.
            if (codici.HaOrdinamento()) {
                TabRispTmp.OrdinaPerColonne(codici.ChiaviOrdinamento(), codici.Discendente(),
                                            m_motore->OrdineAggiunto());
                // Set only after the sort has worked. The count and the sum rely on this flag to
                // know that the statement ends with an ORDER BY of the window's.
                m_motore->SetOrdineAggiunto(true);
            } else if (m_motore->OrdineAggiunto()) {
                // An answer in memory has no statement to open again: only the flag is cleared,
                // and the rows stay in their last order.
                if (!TabRispTmp.InMemoria()) {
                    TIBQuery &query = TabRispTmp.Query();
                    // The query is closed before its text is replaced, and opened again to read
                    // the rows in the statement's own order.
                    query.Close();
                    QStringList linee = query.SQL();
                    TogliOrderBy(linee);
                    query.SetSQL(linee);
                    query.Open();
                }
                m_motore->SetOrdineAggiunto(false);
            }
        } catch (...) {
            // The grid gets its dataset back before the error goes on; otherwise it would be left
            // empty.
            SeguiRisposta();
            throw;
        }
        SeguiRisposta();
    }
    // Whatever the dialog did, each field takes its own aspect back.
    applicaAspettoDaTabAspRTmp();
    DBGrid2->viewport()->update();
}

int TIBLQueryForm::larghezzaDato() const
{
    // The same reckoning as for the Condizione column, with 270 pixels set aside: 1070 gives 800 /
    // 8 + 1 = 101 characters. At 262 or less it gives zero or a negative number, which the caller
    // must discard.
    return (DBGrid2->width() - 270) / 8 + 1;
}

void TIBLQueryForm::ButtonCappottaClick()
{
    Stampa.ProgettoCorrente = false;
    MostraUnRecord();
}

// A switch: the first call copies the current record into TabRecTmp as name and value rows, the
// next one goes back to the answer. The answer stays open meanwhile, so going back needs no new
// run.
void TIBLQueryForm::MostraUnRecord()
{
    if (!VistaUnRecord) {
        TDataSet &risposta = TabRispTmp.DataSet();
        if (!risposta.Active())
            return;
        // The rows are taken while the answer is still connected, each value formatted with the
        // grouping code of its field, as the grid shows it.
        const QList<RigaUnRecord> righe = RigheUnRecord(risposta, [this](const TField &campo) {
            return m_motore->TipoRaggruppamento(PostoDefinizione(*campo.DataSet(), campo.FieldName()));
        });
        m_dataSource2.SetDataSet(nullptr);
        // The table has to be open to be emptied; closing it first starts from a known state,
        // whatever the previous use left there.
        TabRecTmp.Close();
        TabRecTmp.Open();
        TabRecTmp.EmptyTable();
        ValorePiuLargo = 0;
        TabRecTmp.DisableControls();
        for (const RigaUnRecord &riga : righe) {
            TabRecTmp.Append();
            TabRecTmp.FieldByName(QStringLiteral("NomeCampo"))->SetAsString(riga.NomeCampo);
            TabRecTmp.FieldByName(QStringLiteral("Dato"))->SetAsString(riga.Dato);
            // Holds the length of the longest value in characters: values of 4, 31 and 12 give 31.
            // The print and DeterminaNumeroMassimoRighe use it as the width of the value column,
            // so it restarts from zero for each record.
            ValorePiuLargo = qMax(ValorePiuLargo, int(riga.Dato.size()));
            TabRecTmp.Post();
        }
        TabRecTmp.First();
        TabRecTmp.EnableControls();
        // Set before SettaggioControlli and SeguiRisposta; the latter would otherwise connect the
        // answer instead of TabRecTmp.
        VistaUnRecord = true;
        for (QPushButton *p : {ButtonSomma, ButtonOrdina, ButtonEsporta, ButtonGrafico, ButtonRitornaQuery}) {
            p->hide();
            p->setEnabled(false);
        }
        Panel1->show();
        Panel2->show();
        ButtonChiudi1->show();
        SettaggioControlli();
        // F3, F4 and F5 do nothing in this view, so their hints go away too.
        LabelF3->hide();
        LabelF4->hide();
        LabelF5->hide();
        ButtonChiudi1->setEnabled(true);
        const int larghezza = larghezzaDato();
        if (larghezza > 0)
            TabRecTmp.FieldByName(QStringLiteral("Dato"))->SetDisplayWidth(larghezza);
        SeguiRisposta();
        return;
    }
    for (QPushButton *p : {ButtonSomma, ButtonOrdina, ButtonEsporta, ButtonGrafico, ButtonRitornaQuery})
        p->show();
    Panel1->show();
    Panel2->show();
    ButtonChiudi1->hide();
    ButtonChiudi1->setEnabled(false);
    // Cleared before SeguiRisposta, so that the grid goes back to the answer.
    VistaUnRecord = false;
    SettaggioControlli();
    SeguiRisposta();
    LabelF3->show();
    LabelF4->show();
    LabelF5->show();
}

void TIBLQueryForm::PopupMostraClick(int Campo)
{
    TDataSet &risposta = TabRispTmp.DataSet();
    const QList<TField *> campi = risposta.FieldList();
    // The place comes from a menu entry made earlier, so it is checked before it is used as an
    // index.
    if (Campo < 0 || Campo >= campi.size() || !risposta.Active())
        return;
    TMostraMemoForm form(this, campi[Campo]->FieldName(), campi[Campo]->AsString());
    ui::current().runModal(form);
}

int TIBLQueryForm::DeterminaNumeroMassimoRighe(TDataSet &Dataset)
{
    // The longest value counts only in the one-record view; for the whole answer a zero is passed.
    return NumeroMassimoRighe(Dataset, VistaUnRecord ? ValorePiuLargo : 0);
}

} // namespace korvaf
