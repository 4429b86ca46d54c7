/*
 * Shows two in-memory lists in two grids and lets the user flag rows and move them from one list
 * to the other. The lists belong to m_situazioni, filled once from the database in the
 * constructor; until Ok, flags and moves change only memory. Each grid sees its list through a
 * data source and a model, and ListaDi leads back from a grid to its list. Every handler that
 * changes a list ends with ridisegna, because the flag is visible only as the colour of a row. Ok
 * asks for confirmation, writes the names of the included list and closes the dialog only if the
 * write succeeds.
 */
#include "settings/TPercorsiBaseDettaglioSituazioniForm.h"

#include "context/callcontext/TTabXForm.h"
#include "context/datamodule/TDataModuleKorvaF.h"
#include "context/utilities/ProgramFolders.h"
#include "context/utilities/SqlFallito.h"
#include "grid/ModelloGriglia.h"
#include "memdata/MemoryData.h"
#include "platform/dataset/DataSource.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/ui/ErrorPolicy.h"
#include "platform/ui/UiService.h"
#include "settings/CausaErroreArchivio.h"
#include "settings/ErroreScrittura.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>

namespace korvaf {

namespace {

// A flagged row is drawn on the desktop colour, every text in black.
class DisegnoSituazione : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Draws the whole cell without calling the base class, so the usual selection highlight does
    // not appear and the background tells only whether the row is flagged.
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // Column 1 holds the flag. It is read through the model, so it is available although the
        // view hides that column. Only the text "1" counts as flagged.
        const bool segnata = index.sibling(index.row(), 1).data().toString() == QLatin1String("1");
        painter->fillRect(option.rect, segnata ? QColor(0x3A, 0x6E, 0xA5) : option.palette.base().color());
        painter->setPen(Qt::black);
        // The text starts 2 pixels in from the left and top edges: a cell at (0, 26) has its text
        // at (2, 28).
        painter->drawText(option.rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                          index.data().toString());
    }
};

QPushButton *pulsante(QWidget *w, const char *nome, const QString &testo, int x, int y,
                      int larghezza = 90)
{
    auto *b = new QPushButton(testo, w);
    b->setObjectName(QString::fromLatin1(nome));
    b->setGeometry(x, y, larghezza, 25);
    return b;
}

} // namespace

// DataModuleHolder must already point to a data module, since its TabX is taken in the initialiser
// list. The pointer is kept for Ok, so the data module has to outlive the dialog.
TPercorsiBaseDettaglioSituazioniForm::TPercorsiBaseDettaglioSituazioniForm(
    QWidget *Owner, TDataModuleKorvaF *&DataModuleHolder, const QString &ID,
    const QString &Descrizione)
    : QDialog(Owner),
      m_tabX(DataModuleHolder->TabX()),
      m_id(ID),
      m_descrizione(Descrizione),
      m_situazioni(this)
{
    setObjectName(QStringLiteral("PercorsiBaseDettaglioSituazioniForm"));
    setWindowTitle(QStringLiteral("Situazioni Percorso ") + Descrizione);
    QFont carattere(QStringLiteral("Tahoma"));
    carattere.setPixelSize(13);
    setFont(carattere);
    resize(470, 340);
    const QString icona = QDir(programDir()).filePath(QStringLiteral("Grafica/VADODIDU.ICO"));
    if (QFile::exists(icona))
        setWindowIcon(QIcon(icona));

    auto *pannello = new QWidget(this);
    pannello->setObjectName(QStringLiteral("PanelLineeUtentiEscl"));
    pannello->setGeometry(0, 0, 470, 300);
    auto *l1 = new QLabel(QStringLiteral("Situazioni disponibili:"), pannello);
    l1->setObjectName(QStringLiteral("Label1"));
    l1->setGeometry(8, 6, 180, 18);
    auto *l2 = new QLabel(QStringLiteral("Situazioni incluse:"), pannello);
    l2->setObjectName(QStringLiteral("Label2"));
    l2->setGeometry(262, 6, 180, 18);

    TTabXForm &tabX = *m_tabX;
    // The lists are filled before the grids are attached to them.
    m_situazioni.Riempi(
        SituazioniPercorso::LeggiMemorizzate(*tabX.IBDatabase1, *tabX.IBTransaction1, ID));
    // Each grid is 200 wide: the left one spans 8 to 208, the right one 262 to 462, and the two
    // move buttons, 214 to 254, fit in the gap between them.
    m_gridDisponibili =
        creaGriglia(pannello, "GridSituazioniDisponibili", m_situazioni.Disponibili(), 8);
    m_gridIncluse = creaGriglia(pannello, "GridSituazioniIncluse", m_situazioni.Incluse(), 262);

    auto *aggiungi = pulsante(pannello, "ButtonAddEscludi", QStringLiteral(">"), 214, 100, 40);
    auto *togli = pulsante(pannello, "ButtonDelEscludi", QStringLiteral("<"), 214, 135, 40);
    auto *selU = pulsante(pannello, "ButtonSelUtenti", QStringLiteral("Selez. tutto"), 8, 266, 96);
    auto *deselU =
        pulsante(pannello, "ButtonDeselUtenti", QStringLiteral("Deselez. tutto"), 108, 266, 100);
    auto *selE = pulsante(pannello, "ButtonSelEsclusi", QStringLiteral("Selez. tutto"), 262, 266, 96);
    auto *deselE =
        pulsante(pannello, "ButtonDeselEsclusi", QStringLiteral("Deselez. tutto"), 362, 266, 100);
    auto *ok = pulsante(this, "ButtonOk", QStringLiteral("Ok"), 290, 306, 80);
    ok->setDefault(true);
    auto *annulla = pulsante(this, "ButtonCancel", QStringLiteral("Cancel"), 380, 306, 80);

    // Connects a button so that its work runs inside ui::Protetto. Cancel is connected directly,
    // as it only rejects the dialog.
    const auto collega = [this](QPushButton *b, std::function<void()> lavoro) {
        connect(b, &QPushButton::clicked, this, [lavoro] { ui::Protetto(lavoro); });
    };
    collega(aggiungi, [this] { ButtonAddEscludiClick(); });
    collega(togli, [this] { ButtonDelEscludiClick(); });
    collega(selU, [this] { SelezionaUtenti(true); });
    collega(deselU, [this] { SelezionaUtenti(false); });
    collega(selE, [this] { SelezionaEsclusi(true); });
    collega(deselE, [this] { SelezionaEsclusi(false); });
    collega(ok, [this] { ButtonOkClick(); });
    connect(annulla, &QPushButton::clicked, this, &QDialog::reject);
}

// This body runs before the members are destroyed, while child widgets left to QDialog would go
// after them. Without these deletes the grids would outlive m_situazioni for a moment. A deleted
// child leaves its parent's list, so it is not deleted twice.
TPercorsiBaseDettaglioSituazioniForm::~TPercorsiBaseDettaglioSituazioniForm()
{
    // The views go before the lists they show.
    delete m_gridIncluse;
    delete m_gridDisponibili;
}

// The data source, the model and the delegate are all children of the view and are destroyed with
// it; the list is only referred to and stays with m_situazioni.
QTableView *TPercorsiBaseDettaglioSituazioniForm::creaGriglia(QWidget *Padre, const char *Nome,
                                                              TMemoryData &Lista, int x)
{
    auto *vista = new QTableView(Padre);
    vista->setObjectName(QString::fromLatin1(Nome));
    vista->setGeometry(x, 26, 200, 234);
    auto *sorgente = new TDataSource(vista);
    sorgente->SetDataSet(&Lista);
    auto *modello = new ModelloGriglia(vista);
    modello->SetDataSource(sorgente);
    vista->setModel(modello);
    vista->setItemDelegate(new DisegnoSituazione(vista));
    vista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vista->setSelectionBehavior(QAbstractItemView::SelectRows);
    vista->setSelectionMode(QAbstractItemView::SingleSelection);
    vista->verticalHeader()->hide();
    vista->verticalHeader()->setDefaultSectionSize(20);
    vista->horizontalHeader()->setStretchLastSection(true);
    // The flag is shown by the colour of its row.
    vista->setColumnHidden(1, true);
    // The filter brings F3 to SegnaRiga, the same method the double click below calls.
    vista->installEventFilter(this);
    connect(vista, &QTableView::doubleClicked, this,
            [this, vista] { ui::Protetto([this, vista] { SegnaRiga(*vista); }); });
    return vista;
}

TMemoryData &TPercorsiBaseDettaglioSituazioniForm::ListaDi(QTableView &Griglia) const
{
    // A grid other than the included one is taken to be the available one.
    return &Griglia == m_gridIncluse ? m_situazioni.Incluse() : m_situazioni.Disponibili();
}

// The view's current row and the list's cursor are separate positions. Segna receives only the
// list, so the cursor is first brought to the row chosen in the grid. With an empty list or no
// current cell it stays where it is.
void TPercorsiBaseDettaglioSituazioniForm::allineaCursore(QTableView &Griglia)
{
    TMemoryData &lista = ListaDi(Griglia);
    const QModelIndex corrente = Griglia.currentIndex();
    if (!lista.Active() || lista.IsEmpty() || !corrente.isValid())
        return;
    // The row the user sees, found by its name (the names of a list differ).
    const QString nome = corrente.sibling(corrente.row(), 0).data().toString();
    lista.Locate(QStringLiteral("Nome"), nome, TLocateOptions());
}

void TPercorsiBaseDettaglioSituazioniForm::SegnaRiga(QTableView &Griglia)
{
    allineaCursore(Griglia);
    SituazioniPercorso::Segna(ListaDi(Griglia));
    ridisegna();
}

// A flag changes column 1, but its colour is painted in the visible column, so the whole viewport
// is redrawn. Column 1 is hidden again in case the model has rebuilt its columns.
void TPercorsiBaseDettaglioSituazioniForm::ridisegna()
{
    for (QTableView *v : {m_gridIncluse, m_gridDisponibili}) {
        v->setColumnHidden(1, true);
        v->viewport()->update();
    }
}

// Flags or clears the rows of the available list; SelezionaEsclusi does the same for the included
// one. Neither moves a row.
void TPercorsiBaseDettaglioSituazioniForm::SelezionaUtenti(bool Seleziona)
{
    SituazioniPercorso::SelezionaTutto(m_situazioni.Disponibili(), Seleziona);
    ridisegna();
}

void TPercorsiBaseDettaglioSituazioniForm::SelezionaEsclusi(bool Seleziona)
{
    SituazioniPercorso::SelezionaTutto(m_situazioni.Incluse(), Seleziona);
    ridisegna();
}

// Adding and removing are the same call to Sposta with source and destination exchanged.
void TPercorsiBaseDettaglioSituazioniForm::ButtonAddEscludiClick()
{
    SituazioniPercorso::Sposta(m_situazioni.Disponibili(), m_situazioni.Incluse());
    ridisegna();
}

void TPercorsiBaseDettaglioSituazioniForm::ButtonDelEscludiClick()
{
    SituazioniPercorso::Sposta(m_situazioni.Incluse(), m_situazioni.Disponibili());
    ridisegna();
}

// What is stored depends on the list a row is in, not on its flag: a row flagged among the
// available ones but not moved is left out. Answering No, or a failed write, leaves the dialog
// open with both lists as they are.
void TPercorsiBaseDettaglioSituazioniForm::ButtonOkClick()
{
    if (ui::messageDlg(QStringLiteral("Aggiornare la lista delle situazioni per il percorso ")
                           + m_descrizione + QLatin1Char('?'),
                       ui::MessageKind::Confirmation, ui::Buttons::YesNo)
        != ui::Answer::Yes)
        return;
    TTabXForm &tabX = *m_tabX;
    // Passed to Scrivi by reference and declared outside the try block, so the handler can still
    // read the statement after the exception.
    QString fallita;
    try {
        SituazioniPercorso::Scrivi(*tabX.IBDatabase1, *tabX.IBTransaction1, m_id,
                                   m_situazioni.Nomi(m_situazioni.Incluse()), fallita);
    } catch (const std::exception &e) {
        // The statement is kept for whoever looks into it; a folder where
        // it cannot be written must not hide the message.
        ScriviSqlFallito(FileErrore, fallita);
        ui::messageDlg(ConCausaRifiuto(QStringLiteral("Errore interno durante l'aggiornamento della lista "
                                               "delle situazioni per il percorso ")
                                    + m_descrizione,
                                e),
                       ui::MessageKind::Error, ui::Buttons::Ok);
        return;
    }
    accept();
}

bool TPercorsiBaseDettaglioSituazioniForm::eventFilter(QObject *watched, QEvent *event)
{
    // Acts when the key is released. The event then goes on to the base class whether or not it
    // flagged a row.
    if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F3) {
        if (auto *vista = qobject_cast<QTableView *>(watched))
            ui::Protetto([this, vista] { SegnaRiga(*vista); });
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace korvaf
