// The query face: the rows of the query, their keys and colours.

#include "query/window/TIBLQueryForm.h"

#include "grid/TCSDGrid.h"
#include "platform/dataset/ApplicationException.h"
#include "platform/dataset/Field.h"
#include "platform/ui/ErrorPolicy.h"
#include "platform/ui/UiService.h"
#include "query/QueryRows.h"
#include "query/TIBFQuerForm.h"
#include "query/window/CondizioniTasti.h"
#include "query/window/dialogs/TEditCondForm.h"
#include "query/window/dialogs/TFormuleForm.h"
#include "query/window/dialogs/TRaggMesiForm.h"
#include "query/window/dialogs/TRangeForm.h"
#include "query/window/dialogs/TVuqDataForm.h"
#include "query/window/dialogs/TVuqIn1Form.h"

#include "context/utilities/EditData.h"

#include <QBrush>
#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>

namespace korvaf {

namespace {

// Shown by the two select-all buttons when the query is locked; the function keys and the double
// click skip their work without a message instead.
const QString kMessaggioBloccata = QStringLiteral("Attenzione: operazione non possibile, la Query è bloccata!");

// The editor of a condition in place: it stops at the rows' length and
// its keys reach the window as the grid's.
class EditorCondizioneInLinea : public QStyledItemDelegate
{
public:
    // The window pointer is kept only to be installed as event filter on each editor; ownership of
    // the delegate goes to the second argument, the grid.
    EditorCondizioneInLinea(QObject *finestra, QObject *genitore)
        : QStyledItemDelegate(genitore), m_finestra(finestra)
    {
    }

    // The base class picks the editor. Only a QLineEdit gets the length limit and the object name,
    // while an editor of any other kind still gets the event filter.
    QWidget *createEditor(QWidget *genitore, const QStyleOptionViewItem &opzioni,
                          const QModelIndex &indice) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(genitore, opzioni, indice);
        if (auto *riga = qobject_cast<QLineEdit *>(editor)) {
            riga->setMaxLength(kLunghezzaCondizione);
            // postaModifica finds an open editor by this exact name, so the two strings must
            // change together.
            riga->setObjectName(QStringLiteral("EditorCondizione"));
        }
        if (editor)
            editor->installEventFilter(m_finestra);
        return editor;
    }

private:
    QObject *m_finestra;
};

// The colour of a row by its kind (none for shown and hidden fields of
// the first part, which the grid paints as it does any row).
QVariant coloreRiga(int mostra)
{
    // A kind without a case, such as CampoNascosto, gives an invalid QVariant, which DatoCella
    // turns into "no override", leaving the cell to the grid's own colours.
    switch (mostra) {
    case tiporiga::CampoMostrato: return QBrush(QColor(Qt::white));
    case tiporiga::TabellaDestra: case tiporiga::TabellaSinistra: return QBrush(QColor(Qt::red));
    case tiporiga::Catena: case tiporiga::FineParte: return QBrush(QColor(Qt::magenta));
    case tiporiga::CampoMostrato5: return QBrush(QColor(Qt::gray));
    case tiporiga::CampoUnione: return QBrush(QColor(Qt::cyan));
    case tiporiga::Collegamento: return QBrush(QColor(Qt::yellow));
    default: return {};
    }
}

} // namespace

// Binds the grid to TabIntTmp and hands the model three callbacks: how a cell is coloured, which
// column may be edited and how an edit is written back. Hiding columns comes last because it reads
// the fields through the model bound above.
void TIBLQueryForm::collegaGriglia1()
{
    m_dataSource1.SetDataSet(&TabIntTmp);
    DBGrid1->UsaArchivioAspetto = false;
    DBGrid1->SetDataSource(&m_dataSource1);
    DBGrid1->SetSorgenteDati(&TabIntTmp);
    DBGrid1->SetPopupMenu(PopupMenu1);
    // Double click is left out of the triggers because it is connected below to DBGrid1DblClick,
    // which shows or hides the field rather than opening an editor.
    DBGrid1->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                             | QAbstractItemView::SelectedClicked);
    DBGrid1->setItemDelegate(new EditorCondizioneInLinea(this, DBGrid1));
    DBGrid1->installEventFilter(this);
    ModelloGriglia &modello = DBGrid1->Modello();
    // Answers only the two colour roles. The row's kind is read from Mostra of the same dataset as
    // the cell, so a whole row shares one colour. Where a row has a colour its text is forced to
    // black, whatever the palette; a dataset without Mostra gets no override.
    modello.DatoCella = [](TField &campo, int ruolo) -> QVariant {
        if (ruolo != Qt::BackgroundRole && ruolo != Qt::ForegroundRole)
            return {};
        TField *mostra = campo.DataSet() ? campo.DataSet()->FindField(QStringLiteral("Mostra")) : nullptr;
        if (!mostra)
            return {};
        const QVariant colore = coloreRiga(mostra->AsInteger());
        if (!colore.isValid())
            return {};
        return ruolo == Qt::BackgroundRole ? colore : QVariant(QBrush(QColor(Qt::black)));
    };
    modello.ColonnaModificabile = [this](int colonna) {
        return DBGrid1->Modello().NomeCampo(colonna).compare(QStringLiteral("Condizione"), Qt::CaseInsensitive) == 0;
    };
    // The grid's row is made current first, since scriviCondizione writes to the dataset's current
    // row. The flag is set last, so an exception on the way reports the cell as not written.
    modello.ScriviCella = [this](int riga, int, const QString &testo) {
        bool scritto = false;
        ui::Protetto([&] {
            DBGrid1->Modello().VaiARiga(riga);
            scriviCondizione(testo);
            scritto = true;
        });
        return scritto;
    };
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { ui::Protetto([&] { DBGrid1DblClick(); }); });
    for (int i = 0; i < DBGrid1->ColumnCount(); ++i)
        if (!DBGrid1->Modello().Campo(i)->Visible())
            DBGrid1->SetColonnaVisibile(i, false);
}

QString TIBLQueryForm::nomeRiga() const
{
    return TabIntTmp.Active() ? TabIntTmp.FieldByName(QStringLiteral("Nome"))->AsString() : QString();
}

// Gives -1 when the dataset is closed or empty, so callers can compare the kind without first
// checking that a row exists.
int TIBLQueryForm::mostraRiga() const
{
    return TabIntTmp.Active() && !TabIntTmp.IsEmpty()
        ? TabIntTmp.FieldByName(QStringLiteral("Mostra"))->AsInteger()
        : -1;
}

QString TIBLQueryForm::condizioneRiga() const
{
    return TabIntTmp.Active() ? TabIntTmp.FieldByName(QStringLiteral("Condizione"))->AsString() : QString();
}

// Brings the current row up to date before a command reads or replaces its condition. Commands
// call it first, or again after a dialog, because text still in the editor is not yet in the
// dataset and would otherwise be missed.
void TIBLQueryForm::postaModifica()
{
    // A condition being typed in the grid goes to the row first.
    if (auto *editor = DBGrid1->findChild<QLineEdit *>(QStringLiteral("EditorCondizione"))) {
        // commitData and closeEditor are protected slots of the view, hence the call by name.
        // Commit must precede close, or the typed text would be lost.
        QMetaObject::invokeMethod(DBGrid1, "commitData", Q_ARG(QWidget *, editor));
        QMetaObject::invokeMethod(DBGrid1, "closeEditor", Q_ARG(QWidget *, editor),
                                  Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    }
    // Post is valid only while a row is being edited or inserted; in browse state there is nothing
    // to store.
    if (TabIntTmp.Active() && (TabIntTmp.State() == dsEdit || TabIntTmp.State() == dsInsert))
        TabIntTmp.Post();
}

// The length is tested before the row enters edit state, so a refused text leaves the row as it
// was. A text of exactly kLunghezzaCondizione characters is accepted; one more is refused with a
// warning.
void TIBLQueryForm::scriviCondizione(const QString &Condizione)
{
    if (Condizione.size() > kLunghezzaCondizione) {
        ui::messageDlg(condizioni::MessaggioTroppoLunga(), ui::MessageKind::Warning, ui::Buttons::Ok);
        return;
    }
    // A row already in edit state keeps its pending changes, and they are posted together with the
    // condition.
    if (TabIntTmp.State() == dsBrowse)
        TabIntTmp.Edit(); // the guards may refuse, silently
    TabIntTmp.FieldByName(QStringLiteral("Condizione"))->SetAsString(Condizione);
    TabIntTmp.Post();
}

// Mostra is writable only for the duration of this call: the read-only flag is lifted before the
// edit and put back on both the normal and the failing path.
void TIBLQueryForm::impostaMostra(int Mostra)
{
    TField *campo = TabIntTmp.FieldByName(QStringLiteral("Mostra"));
    campo->SetReadOnly(false);
    try {
        if (TabIntTmp.State() == dsBrowse)
            TabIntTmp.Edit();
        campo->SetAsInteger(Mostra);
        TabIntTmp.Post();
    } catch (...) {
        // Leaves no half-made edit behind: a failed change is cancelled before the error goes on
        // to the caller.
        if (TabIntTmp.State() != dsBrowse)
            TabIntTmp.Cancel();
        campo->SetReadOnly(true);
        throw;
    }
    campo->SetReadOnly(true);
}

// Runs the command of a key on the current row; an empty or closed dataset ignores all keys. With
// the query locked, F3, F7, F8 and F9 do nothing, while F4, F5, F6 and F10 still change the
// condition.
void TIBLQueryForm::DBGrid1KeyUp(int Tasto)
{
    if (!TabIntTmp.Active() || TabIntTmp.IsEmpty())
        return;
    // F9 alone is let through on rows that are not fields: on such a row F4 stops here, whereas F9
    // goes on to the condition editor.
    if (!EUnCampo(mostraRiga()) && Tasto != Qt::Key_F9)
        return;
    switch (Tasto) {
    case Qt::Key_F3:
        if (!QueryBloccata)
            SelezionaRigaInt();
        break;
    case Qt::Key_F4:
        MettiParentesi();
        break;
    case Qt::Key_F5:
        InserisciNomeCampo();
        break;
    case Qt::Key_F6:
        InserisciRange();
        break;
    case Qt::Key_F7:
        if (!QueryBloccata)
            InserisciFormule();
        break;
    case Qt::Key_F8:
        if (!QueryBloccata)
            RaggruppaMesi();
        break;
    case Qt::Key_F9:
        if (!QueryBloccata)
            EditorCondizione();
        break;
    case Qt::Key_F10:
        InserisciValore();
        break;
    default:
        break;
    }
}

void TIBLQueryForm::DBGrid1DblClick()
{
    if (!QueryBloccata && EUnCampo(mostraRiga()))
        SelezionaRigaInt();
}

// Swaps CampoMostrato and CampoNascosto and leaves rows of other kinds alone. The lock is not
// tested here; F3 and the double click test it before calling.
void TIBLQueryForm::SelezionaRigaInt()
{
    postaModifica();
    const int mostra = mostraRiga();
    if (mostra == tiporiga::CampoMostrato)
        impostaMostra(tiporiga::CampoNascosto);
    else if (mostra == tiporiga::CampoNascosto)
        impostaMostra(tiporiga::CampoMostrato);
}

// The helper returns the new condition and tells through aperta whether a parenthesis was left
// open, in which case the cell goes back into editing.
void TIBLQueryForm::MettiParentesi()
{
    postaModifica();
    bool aperta = false;
    const QString testo = condizioni::MettiParentesi(condizioneRiga(), &aperta);
    scriviCondizione(testo);
    // The length is tested again because scriviCondizione returns nothing: a text over the limit
    // was not written, so there is nothing to go on typing in.
    if (aperta && testo.size() <= kLunghezzaCondizione) {
        // The user goes on typing inside the parenthesis.
        for (int i = 0; i < DBGrid1->ColumnCount(); ++i)
            if (DBGrid1->NomeCampoColonna(i) == QLatin1String("Condizione")) {
                const QModelIndex cella = DBGrid1->model()->index(DBGrid1->Modello().RigaCorrente(), i);
                DBGrid1->setCurrentIndex(cella);
                DBGrid1->edit(cella);
            }
    }
}

namespace {

void mostraRifiuto(const condizioni::Esito &esito)
{
    ui::messageDlg(esito.Errore, ui::MessageKind::Warning, ui::Buttons::Ok);
}

} // namespace

// Shares the pattern of the condition commands: the helper computes an Esito, and the row is
// written only when it is Ok; otherwise its message is shown and the row stays unchanged.
void TIBLQueryForm::InserisciNomeCampo()
{
    postaModifica();
    const condizioni::Esito esito = condizioni::InserisciNomeCampo(condizioneRiga(), nomeRiga());
    if (!esito.Ok)
        return mostraRifiuto(esito);
    scriviCondizione(esito.Condizione);
}

// The field's type is found first because it shapes both the dialog and the condition built from
// its two ends. Leaving the dialog with a result other than 1 changes nothing.
void TIBLQueryForm::InserisciRange()
{
    const QString nome = nomeRiga();
    const int tipo = m_motore->DeterminaTipoCampo(nome, PercorsoTabelle);
    TRangeForm form(this);
    form.ImpostaTipoCampo(tipo);
    form.ShowModal();
    if (form.Risultato != 1)
        return;
    // Posting comes before condizioneRiga is read, so the range is combined with the condition as
    // typed, not as last stored.
    postaModifica();
    const condizioni::Esito esito = condizioni::Range(condizioneRiga(), nome, tipo, form.Da(), form.A());
    if (!esito.Ok)
        return mostraRifiuto(esito);
    scriviCondizione(esito.Condizione);
}

// The dialog's text replaces the whole condition, as the old one is not passed to Limitata.
void TIBLQueryForm::InserisciFormule()
{
    TFormuleForm form(this, TabIntTmp);
    form.ShowModal();
    if (form.Risultato != 1)
        return;
    postaModifica();
    const condizioni::Esito esito = condizioni::Limitata(form.TestoCondizione());
    if (!esito.Ok)
        return mostraRifiuto(esito);
    scriviCondizione(esito.Condizione);
}

// Rows are posted before they are listed for the dialog, and again after it, so that the result is
// written to a row with no edit pending.
void TIBLQueryForm::RaggruppaMesi()
{
    postaModifica();
    QStringList campiData;
    // Only plain shown or hidden fields of a date type are offered. With a hidden date field, a
    // shown numeric field and a date field of kind CampoUnione, the list holds just the first.
    for (const RigaQuery &riga : LeggiRigheQuery(TabIntTmp))
        if ((riga.Mostra == tiporiga::CampoNascosto || riga.Mostra == tiporiga::CampoMostrato)
            && condizioni::TipoData(m_motore->DeterminaTipoCampo(riga.Nome, PercorsoTabelle)))
            campiData << riga.Nome;
    TRaggMesiForm form(this, campiData, TabIntTmp);
    form.ShowModal();
    if (form.Risultato != 1)
        return;
    postaModifica();
    const condizioni::Esito esito = condizioni::Limitata(form.TestoRisultato);
    if (!esito.Ok)
        return mostraRifiuto(esito);
    scriviCondizione(esito.Condizione);
}

// The dialog opens on the current condition, including text just typed, and its result replaces
// that condition once DaEditor accepts it.
void TIBLQueryForm::EditorCondizione()
{
    postaModifica();
    TEditCondForm form(this);
    form.ImpostaCondizione(condizioneRiga());
    form.ShowModal();
    if (form.Risultato != 1)
        return;
    const condizioni::Esito esito = condizioni::DaEditor(form.Condizione());
    if (!esito.Ok)
        return mostraRifiuto(esito);
    scriviCondizione(esito.Condizione);
}

// Asks for a value with a dialog suited to the field's type. The existing condition is not passed
// to Valore, so the new one replaces it, unlike InserisciRange and InserisciNomeCampo, which start
// from it.
void TIBLQueryForm::InserisciValore()
{
    const QString nome = nomeRiga();
    const int tipo = m_motore->DeterminaTipoCampo(nome, PercorsoTabelle);
    QString valore;
    if (condizioni::TipoData(tipo)) {
        TVuqDataForm form(this);
        form.EditData1->clear();
        form.ShowModal();
        if (form.Risultato != 1)
            return;
        valore = form.EditData1->text();
    } else {
        TVuqIn1Form form(this);
        form.Edit1->clear();
        form.ShowModal();
        if (form.Risultato != 1)
            return;
        valore = form.Edit1->text();
    }
    postaModifica();
    const condizioni::Esito esito = condizioni::Valore(nome, tipo, valore);
    if (!esito.Ok)
        return mostraRifiuto(esito);
    scriviCondizione(esito.Condizione);
}

// Turns each CampoNascosto row into CampoMostrato: rows of kinds CampoNascosto, CampoMostrato,
// Collegamento end as CampoMostrato, CampoMostrato, Collegamento. The current row is restored
// afterwards.
void TIBLQueryForm::ButtonSelezionaTuttoClick()
{
    postaModifica();
    if (QueryBloccata) {
        ui::messageDlg(kMessaggioBloccata, ui::MessageKind::Warning, ui::Buttons::Ok);
        return;
    }
    TBookmark segno = TabIntTmp.GetBookmark();
    // Keeps the grid from following the loop row by row. Each DisableControls needs its
    // EnableControls, so the failing path repeats the release before throwing on.
    TabIntTmp.DisableControls();
    try {
        for (TabIntTmp.First(); !TabIntTmp.Eof(); TabIntTmp.Next())
            if (mostraRiga() == tiporiga::CampoNascosto)
                impostaMostra(tiporiga::CampoMostrato);
        if (TabIntTmp.BookmarkValid(segno))
            TabIntTmp.GotoBookmark(segno);
    } catch (...) {
        TabIntTmp.FreeBookmark(segno);
        TabIntTmp.EnableControls();
        throw;
    }
    TabIntTmp.FreeBookmark(segno);
    TabIntTmp.EnableControls();
    // Row colours depend on Mostra, so the visible part is repainted once the kinds have changed.
    DBGrid1->viewport()->update();
}

// The reverse of ButtonSelezionaTuttoClick, except that no bookmark is kept: the cursor ends on
// the first row.
void TIBLQueryForm::ButtonDeselezionaTuttoClick()
{
    postaModifica();
    if (QueryBloccata) {
        ui::messageDlg(kMessaggioBloccata, ui::MessageKind::Warning, ui::Buttons::Ok);
        return;
    }
    TabIntTmp.DisableControls();
    try {
        for (TabIntTmp.First(); !TabIntTmp.Eof(); TabIntTmp.Next())
            if (mostraRiga() == tiporiga::CampoMostrato)
                impostaMostra(tiporiga::CampoNascosto);
        TabIntTmp.First();
    } catch (...) {
        TabIntTmp.EnableControls();
        throw;
    }
    TabIntTmp.EnableControls();
    DBGrid1->viewport()->update();
}

// Does nothing on the answer face. On the query face it goes back one query when "F11 Prec." is
// shown and the level is above 0; at level 0 it closes the window.
void TIBLQueryForm::Precedente1Click()
{
    postaModifica();
    if (FacciaRisposta())
        return;
    if (MostraF11 && LivelloQuery > 0) {
        PassaAQueryPrecedente(true);
        return;
    }
    ButtonChiudiClick();
}

// Without a chain marker among the rows this simply runs the query. With one, the following
// queries must first be locked, and a failure there stops the command.
void TIBLQueryForm::Successiva1Click()
{
    postaModifica();
    if (FacciaRisposta())
        return;
    bool conCatena = false;
    // The marker is looked for in the rows as they stand after the post, and one Catena row
    // anywhere is enough.
    for (const RigaQuery &riga : LeggiRigheQuery(TabIntTmp))
        conCatena = conCatena || riga.Mostra == tiporiga::Catena;
    if (!conCatena) {
        ButtonEseguiInterrogazioneClick();
        return;
    }
    if (!BloccaQuerySuccessive())
        return;
    // MostraF12 is read after BloccaQuerySuccessive, so it counts as that call leaves it: off runs
    // the current query, on moves to the next one.
    if (!MostraF12)
        ButtonEseguiInterrogazioneClick();
    else
        PassaAQuerySuccessiva();
}

} // namespace korvaf
