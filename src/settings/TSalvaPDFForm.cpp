/*
 * Shows one page of PDF settings for each document kind and stores the pages together. The
 * constructor builds the pages, tabs and buttons and then calls Inizializzazione, which loads the
 * pages from TABX and restores the window position. MostraPagina keeps notebook, tabs and enabled
 * controls in step. Ok checks the pages, gathers their values into one list, writes it and closes
 * the window; Cancel closes without writing.
 */
#include "settings/TSalvaPDFForm.h"

#include "context/callcontext/TTabXForm.h"
#include "context/positions/PosizioneFinestra.h"
#include "context/utilities/ProgramFolders.h"
#include "platform/ui/ErrorPolicy.h"
#include "platform/ui/UiService.h"
#include "settings/CausaErroreArchivio.h"
#include "settings/ScritturaImpostazioni.h"
#include "settings/TFrameSalvaPDF.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace korvaf {

namespace {

// The pair under which the window position is kept. Loading in Inizializzazione and saving in
// closeEvent must use the same two numbers, or the saved position is not found again.
constexpr int kProgetto = 203;
constexpr int kSituazione = 15;

} // namespace

TSalvaPDFForm::TSalvaPDFForm(QWidget *parent, TDataModuleKorvaF *&DataModuleHolder)
    : QWidget(parent), m_chiamata(DataModuleHolder)
{
    setObjectName(QStringLiteral("SalvaPDFForm"));
    setWindowTitle(QStringLiteral("Impostazioni storicizzazione file PDF"));
    QFont carattere(QStringLiteral("Tahoma"));
    carattere.setPixelSize(13);
    setFont(carattere);

    auto *layout = new QVBoxLayout(this);
    m_notebook = new QStackedWidget;
    m_notebook->setObjectName(QStringLiteral("NotebookSalvaPDF"));
    m_tabSet = new QTabBar;
    m_tabSet->setObjectName(QStringLiteral("TabSetSalvaPDF"));
    m_tabSet->setShape(QTabBar::RoundedSouth);
    // The order of this list is the page number everywhere: frame, notebook page and tab with the
    // same index belong together. The frames start without a parent and are owned by the notebook
    // once addWidget has taken them.
    m_frames = {new TFrameSalvaPDFFatture(nullptr),    new TFrameSalvaPDFDDT(nullptr),
                new TFrameSalvaPDFDDTCar(nullptr),     new TFrameSalvaPDFFattureCar(nullptr),
                new TFrameSalvaPDFOrdCli(nullptr),     new TFrameSalvaPDFOrdFor(nullptr),
                new TFrameSalvaPDFCorr(nullptr),       new TFrameSalvaPDFFattureOnLine(nullptr)};
    for (TFrameSalvaPDF *f : m_frames) {
        m_notebook->addWidget(f);
        m_tabSet->addTab(f->Tipo().Didascalia);
    }
    layout->addWidget(m_notebook, 1);
    layout->addWidget(m_tabSet);

    auto *pannello = new QHBoxLayout;
    pannello->addStretch();
    auto *ok = new QPushButton(QStringLiteral("Ok"));
    ok->setObjectName(QStringLiteral("ButtonOk"));
    ok->setDefault(true);
    auto *annulla = new QPushButton(QStringLiteral("Cancel"));
    annulla->setObjectName(QStringLiteral("ButtonCancel"));
    pannello->addWidget(ok);
    pannello->addWidget(annulla);
    layout->addLayout(pannello);

    // Connected after the tabs are added, because QTabBar emits currentChanged for its first tab;
    // Inizializzazione shows page 0 itself.
    connect(m_tabSet, &QTabBar::currentChanged, this, [this](int i) { MostraPagina(i); });
    // Storing can raise, so the click runs inside ui::Protetto and the exception does not escape
    // into Qt's event loop.
    connect(ok, &QPushButton::clicked, this,
            [this] { ui::Protetto([this] { ButtonOkClick(); }); });
    connect(annulla, &QPushButton::clicked, this, &TSalvaPDFForm::ButtonCancelClick);
    setMinimumSize(700, 480);
    resize(720, 500);
    Inizializzazione();
}

TTabXForm &TSalvaPDFForm::TabX() const
{
    return *m_chiamata.TabX();
}

void TSalvaPDFForm::Inizializzazione()
{
    m_chiamata.ApertoDaHost = false;
    const QString icona = QDir(programDir()).filePath(QStringLiteral("Grafica/KORVAD.ICO"));
    if (QFile::exists(icona))
        setWindowIcon(QIcon(icona));
    TTabXForm &tabX = TabX();
    // Replaces the plain title set by the constructor, now that the user and the Ditta can be
    // read.
    setWindowTitle(QStringLiteral("Impostazioni storicizzazione file PDF - Utente: ")
                   + tabX.GetNomeUser() + QStringLiteral(" - Ditta: ") + tabX.Ditta());
    for (TFrameSalvaPDF *f : m_frames)
        f->Inizializza(tabX);
    MostraPagina(0);
    // The position is read from a table that may be missing.
    PreparaTabelleGriglia(*tabX.IBDatabase1, *tabX.IBTransaction1);
    CaricaPosizioneFinestra(*this, tabX.GetNumUser(), kSituazione, kProgetto, *tabX.IBDatabase1);
}

void TSalvaPDFForm::MostraPagina(int Pagina)
{
    m_notebook->setCurrentIndex(Pagina);
    // The test ends the recursion. When ButtonOkClick asks for page 3, setCurrentIndex emits
    // currentChanged and calls this method again with 3; the tab is then already on 3 and nothing
    // more is emitted.
    if (m_tabSet->currentIndex() != Pagina)
        m_tabSet->setCurrentIndex(Pagina);
    for (int i = 0; i < m_frames.size(); ++i)
        m_frames.at(i)->AbilitaControlli(i == Pagina);
}

bool TSalvaPDFForm::ButtonOkClick()
{
    // Every page is checked before anything is written.
    for (int i = 0; i < m_frames.size(); ++i) {
        // The first page that fails is brought to the front before its message appears, so the
        // user sees the fields it speaks of.
        const QString messaggio = m_frames.at(i)->ControlliSalvaParametri();
        if (!messaggio.isEmpty()) {
            MostraPagina(i);
            ui::messageDlg(messaggio, ui::MessageKind::Warning, ui::Buttons::Ok);
            return false;
        }
    }
    QList<ValoreImpostazione> valori;
    for (TFrameSalvaPDF *f : m_frames)
        f->SalvaParametri(valori);
    // An empty text means that the write succeeded. After an error the window stays open with the
    // values still on the pages.
    const QString errore = ScriviImpostazioni(TabX(), valori);
    if (!errore.isEmpty()) {
        ui::messageDlg(errore, ui::MessageKind::Error, ui::Buttons::Ok);
        return false;
    }
    close();
    return true;
}

void TSalvaPDFForm::ButtonCancelClick()
{
    close();
}

void TSalvaPDFForm::closeEvent(QCloseEvent *event)
{
    // Runs for Ok, Cancel and the window's own close button alike, so the closing work belongs
    // here and not in the button handlers.
    m_chiamata.AllaChiusura(*this, kSituazione, kProgetto);
    event->accept();
}

} // namespace korvaf
