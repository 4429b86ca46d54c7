/*
 * Runs a window that lists the rows of a table in a grid, with a browse page and an insert/edit
 * page above it. The Disegno passed in supplies the names, SQL, heights and page factories, so one
 * class serves several editors. The constructor builds the controls, and ApriElenco must follow to
 * bind the query to the archive and open it. From then on the query's events drive the browse page
 * and the saving of the grid's layout, while MostraStato decides which page is usable. closeEvent
 * undoes this in order: pending edit, query, call context.
 */
#include "settings/TEditorRighe.h"

#include "context/callcontext/TTabXForm.h"
#include "context/positions/PosizioneFinestra.h"
#include "context/utilities/ProgramFolders.h"
#include "context/utilities/ScritturaNonChiesta.h"
#include "grid/TCSDGrid.h"
#include "platform/dataset/DataSource.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBTransaction.h"
#include "platform/firebird/datasets/TIBQuery.h"
#include "platform/ui/ErrorPolicy.h"
#include "platform/ui/FineProgramma.h"
#include "platform/ui/UiService.h"
#include "settings/CausaErroreArchivio.h"
#include "settings/PagineEditor.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QStackedWidget>

namespace korvaf {

namespace {

constexpr int kProgetto = 203;
constexpr int kLarghezza = 816;
constexpr int kAltezza = 441;

} // namespace

TEditorRighe::TEditorRighe(QWidget *parent, TDataModuleKorvaF *&DataModuleHolder, Disegno D)
    : QWidget(parent), m_disegno(std::move(D)), m_chiamata(DataModuleHolder)
{
    setObjectName(QString::fromLatin1(m_disegno.Finestra));
    setWindowTitle(QString::fromUtf8(m_disegno.Didascalia));
    QFont carattere(QStringLiteral("Tahoma"));
    carattere.setPixelSize(13);
    setFont(carattere);
    resize(kLarghezza, kAltezza);

    const int altezzaPagine = m_disegno.AltezzaPagine;
    m_notebook = new QStackedWidget(this);
    m_notebook->setObjectName(QString::fromLatin1(m_disegno.Notebook));
    m_notebook->setGeometry(0, 0, kLarghezza, altezzaPagine);
    auto *consultazione = new QWidget;
    consultazione->setObjectName(QStringLiteral("Consultazione"));
    auto *inserimento = new QWidget;
    inserimento->setObjectName(QStringLiteral("Inserimento"));
    m_notebook->addWidget(consultazione);
    m_notebook->addWidget(inserimento);
    // The factory builds the frame inside the notebook page given. It must come back with its
    // buttons made, since ButtonChiudi is connected below and PaginaMostrata enables them all.
    m_consultazione = m_disegno.CreaConsultazione(consultazione);
    m_consultazione->setGeometry(0, 0, kLarghezza, altezzaPagine);
    m_inserimento = m_disegno.CreaInserimento(inserimento);
    m_inserimento->setGeometry(0, 0, kLarghezza, altezzaPagine);

    auto *pannello = new QWidget(this);
    pannello->setObjectName(QString::fromLatin1(m_disegno.PannelloGriglia));
    pannello->setGeometry(0, altezzaPagine, kLarghezza, kAltezza - altezzaPagine);
    m_grid = new TCSDGrid(pannello);
    m_grid->setObjectName(QString::fromLatin1(m_disegno.Griglia));
    // Leaves 4 pixels free at the left, right and bottom: with pages 100 high the grid is 808 by
    // 337.
    m_grid->setGeometry(4, 0, kLarghezza - 8, kAltezza - altezzaPagine - 4);
    // Lets eventFilter see the grid's key releases.
    m_grid->installEventFilter(this);
    // While a search runs the list keeps the search's SQL and layout.
    m_grid->OnInizioRicerca = [](TCSDGrid &g) { g.Tag = 1; };
    m_grid->OnFineRicerca = [](TCSDGrid &g) { g.Tag = 0; };

    m_query = new TIBQuery(this);
    m_query->setObjectName(QString::fromLatin1(m_disegno.Query));
    m_source = new TDataSource(this);
    m_source->setObjectName(QString::fromLatin1(m_disegno.Sorgente));
    m_source->SetDataSet(m_query);

    // Chiudi goes through close, so closeEvent can still refuse it.
    connect(m_consultazione->ButtonChiudi, &QPushButton::clicked, this, &QWidget::close);
    connect(m_notebook, &QStackedWidget::currentChanged, this,
            [this](int pagina) { PaginaMostrata(pagina); });
    // The pages were added before the signal was connected, so the first one has to be announced
    // by hand.
    PaginaMostrata(0);
}

// Closing the query fires handlers that use the grid and the browse page. It is done here, while
// they and this class's members still exist; the child objects are deleted later, by QWidget.
TEditorRighe::~TEditorRighe()
{
    if (m_query->Active())
        ui::Protetto([&] { m_query->Close(); });
}

TTabXForm &TEditorRighe::TabX() const
{
    return *m_chiamata.TabX();
}

void TEditorRighe::CaricaIcona()
{
    // Without the file the window keeps its default icon.
    const QString icona = QDir(programDir()).filePath(QStringLiteral("Grafica/KORVAD.ICO"));
    if (QFile::exists(icona))
        setWindowIcon(QIcon(icona));
}

// The command is moved into the connection and lives as long as it does. With this window as
// context, the connection ends when the window is destroyed.
void TEditorRighe::Collega(QPushButton *Pulsante, std::function<void()> Comando)
{
    connect(Pulsante, &QPushButton::clicked, this,
            [Comando = std::move(Comando)] { ui::Protetto(Comando); });
}

// The order matters: the transaction must be running before the tables are prepared, and the
// grid's settings and the query's handlers must be in place before Open, which fires
// QueryBeforeOpen and fills the browse page.
void TEditorRighe::ApriElenco()
{
    m_chiamata.ApertoDaHost = false;
    CaricaIcona();
    TTabXForm &tabX = TabX();
    setWindowTitle(QString::fromUtf8(m_disegno.Didascalia) + QStringLiteral(" - Utente: ")
                   + tabX.GetNomeUser() + QStringLiteral(" - Ditta: ") + tabX.Ditta());
    TIBDatabase &database = *tabX.IBDatabase1;
    TIBTransaction &principale = *tabX.IBTransaction1;
    // The transaction belongs to the call context and may already be running.
    if (!principale.InTransaction())
        principale.StartTransaction();
    // The position and the layout are read from tables that may be missing.
    PreparaTabelleGriglia(database, principale);

    m_query->SetDatabase(&database);
    m_query->SetTransaction(&principale);
    m_grid->CodiceProgetto = kProgetto;
    m_grid->SetSituazione(m_disegno.SituazioneGriglia);
    m_grid->Utente = tabX.GetNumUser();
    m_grid->NomeTabella = QString::fromLatin1(m_disegno.Tabella);
    m_grid->TabellaPiccola = true;
    m_grid->DirectoryBin = tabX.GetV(QStringLiteral("BinDir"));
    m_grid->Ditta = tabX.Ditta();
    m_grid->AbilitaRicF5Sempre = true;
    m_query->BeforeOpen = [this](TDataSet &) { QueryBeforeOpen(); };
    m_query->BeforeClose = [this](TDataSet &) { ScritturaNonChiesta([&] { QueryBeforeClose(); }); };
    // One handler serves opening, scrolling and closing, so after a close the page shows empty
    // fields instead of the last row.
    const auto mostra = [this](TDataSet &) { m_consultazione->Mostra(m_query); };
    m_query->AfterOpen = mostra;
    m_query->AfterScroll = mostra;
    m_query->AfterClose = mostra;
    m_grid->SetDataSource(m_source);
    m_grid->SetSorgenteDati(m_query);
    m_grid->Loaded();

    MostraStato(Consultazione);
    m_query->Open();
    CaricaPosizioneFinestra(*this, tabX.GetNumUser(), m_disegno.SituazioneFinestra, kProgetto,
                            database);
}

// Outside a search each opening goes back to the design's SQL, dropping whatever a search had put
// in the query, and then loads the stored layout.
void TEditorRighe::QueryBeforeOpen()
{
    if (m_grid->Tag != 0)
        return;
    m_query->SQL() = m_disegno.SQL;
    m_grid->SQLIniziale = m_disegno.SQL;
    m_grid->CaricaAspettoGriglia();
}

// The layout is not stored while a search has its own in the grid, nor when saving is disabled or
// the layout is being reset, as that would overwrite the stored one.
void TEditorRighe::QueryBeforeClose()
{
    if (m_grid->Tag == 0 && m_query->Active() && !m_grid->DisabilitaSalvataggioAspetto
        && !m_grid->AzzeramentoAspetto)
        m_grid->SalvaAspettoGriglia();
}

void TEditorRighe::PaginaMostrata(int Pagina)
{
    m_consultazione->AbilitaControlli(Pagina == 0);
    m_inserimento->AbilitaControlli(Pagina == 1);
}

void TEditorRighe::MostraStato(unsigned char Stato)
{
    m_stato = Stato;
    // States beyond Modifica are only recorded; page and grid stay as they are.
    if (Stato > Modifica)
        return;
    // The grid is locked during an insert or edit, so the user cannot move to another row in it
    // meanwhile. A change of page also calls PaginaMostrata, through the notebook's signal.
    m_grid->setEnabled(Stato == Consultazione);
    m_notebook->setCurrentIndex(Stato == Consultazione ? 0 : 1);
    m_grid->viewport()->update();
}

void TEditorRighe::MostraRighe(const QString &Campi, const QVariant &Valori)
{
    // Taken before the close, which loses the position; 0 means there is none to return to.
    const int posto = m_query->Active() ? m_query->RecNo() : 0;
    if (m_query->Active())
        m_query->Close();
    // A fresh view: what this window and others stored.
    TIBTransaction &principale = *TabX().IBTransaction1;
    if (principale.InTransaction())
        principale.Commit();
    principale.StartTransaction();
    m_query->Open();
    // The row asked for wins; the old position is the fallback when no fields are given or no row
    // matches.
    if (!Campi.isEmpty() && m_query->Locate(Campi, Valori, TLocateOptions()))
        return;
    if (posto > 1 && !m_query->IsEmpty()) {
        // A position of 5 is reached by moving 4 rows on from the first. After row 5 is deleted,
        // this lands on the row that took its place.
        m_query->First();
        m_query->MoveBy(posto - 1);
    }
}

bool TEditorRighe::eventFilter(QObject *watched, QEvent *event)
{
    // The event is not consumed: it goes on to the base class, so the grid handles the key as
    // well.
    if (watched == m_grid && event->type() == QEvent::KeyRelease && m_grid->hasFocus())
        m_grid->EseguiVoceDelTasto(static_cast<QKeyEvent *>(event)->key());
    return QWidget::eventFilter(watched, event);
}

void TEditorRighe::closeEvent(QCloseEvent *event)
{
    // A pending insert or edit blocks the closing, except when the whole program is ending, where
    // it is cancelled instead of asking.
    if (m_stato == Inserimento || m_stato == Modifica) {
        if (!ui::FineProgramma()) {
            ui::messageDlg(QStringLiteral("Memorizzare o annullare le modifiche in corso prima di "
                                          "chiudere la finestra"),
                           ui::MessageKind::Warning, ui::Buttons::Ok);
            event->ignore();
            return;
        }
        // The program ends: nothing is left half-done behind it.
        ui::Protetto([&] { ButtonAnnullaClick(); });
    }
    // Closing the list stores its layout.
    if (m_query->Active())
        ScritturaNonChiesta([&] { m_query->Close(); });
    // The query is closed before this, because storing the layout still needs the archive. The
    // destructor then finds it inactive and does not close it again.
    Rilascia();
    m_chiamata.AllaChiusura(*this, m_disegno.SituazioneFinestra, kProgetto);
    event->accept();
}

} // namespace korvaf
