/*
 * Builds and runs the options window of the external functions from the list GruppiOpzChEst, which
 * decides the groups, their pages and whether a group has a library and function to edit or is a
 * mere switch. Construction builds the widgets and then reads the stored settings into them; from
 * then on the widgets in m_controlli hold the working state. Ok writes them back in one
 * transaction and closes on success, while Cancel and the title bar close without writing. These
 * ways out all end in closeEvent.
 */
#include "context/opzchest/TOpzChEstForm.h"

#include "context/callcontext/TTabXForm.h"
#include "context/datamodule/TDataModuleKorvaF.h"
#include "context/gridtables/CheckDEZTables.h"
#include "context/opzchest/GruppiOpzChEst.h"
#include "context/opzchest/ParametriChiamateEsterne.h"
#include "context/positions/PosizioneFinestra.h"
#include "context/tabx/ValoriTabX.h"
#include "context/utilities/ProgramFolders.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBTransaction.h"
#include "platform/ui/ErrorPolicy.h"
#include "platform/ui/UiService.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include <exception>

namespace korvaf {

namespace {

QPushButton *pulsantePiatto(const QString &testo, const QString &nome)
{
    auto *b = new QPushButton(testo);
    b->setObjectName(nome);
    b->setFlat(true);
    return b;
}

} // namespace

// m_controlli gets one empty entry per group before costruisci runs, because gruppo fills the
// entries by index and does not append. costruisci must come before Inizializzazione, which sets
// the state of widgets that have to exist by then.
TOpzChEstForm::TOpzChEstForm(QWidget *owner, TDataModuleKorvaF *&DataModule)
    : QWidget(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                         | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_chiamata(DataModule),
      m_controlli(GruppiOpzChEst().size())
{
    setObjectName(QStringLiteral("OpzChEstForm"));
    costruisci();
    Inizializzazione();
}

TOpzChEstForm::~TOpzChEstForm() = default;

// Dereferences the pointer unchecked, so it may be called only while the data module exists;
// closeEvent asks for the pointer itself and tests it.
TDataModuleKorvaF &TOpzChEstForm::dataModule() const
{
    return *m_chiamata.DataModule();
}

void TOpzChEstForm::costruisci()
{
    auto *layout = new QVBoxLayout(this);
    m_tabSet = new QTabBar;
    m_tabSet->setObjectName(QStringLiteral("TabSetOpzChEst"));
    m_pagine = new QStackedWidget;
    m_pagine->setObjectName(QStringLiteral("NotebookOpzChEst"));
    QList<QVBoxLayout *> pagine;
    for (int p = 1; p <= 3; ++p) {
        m_tabSet->addTab(QStringLiteral("Pagina %1").arg(p));
        auto *pagina = new QWidget;
        pagine << new QVBoxLayout(pagina);
        m_pagine->addWidget(pagina);
    }
    // Pagina has to lie in 1 to 3: a group of page 2 goes into pagine.at(1). Within a page the
    // groups keep the order of the list.
    for (const GruppoOpzChEst &g : GruppiOpzChEst())
        pagine.at(g.Pagina - 1)->addWidget(gruppo(g.Numero));
    for (QVBoxLayout *p : pagine)
        p->addStretch();
    // Connected after the tabs are added, because a QTabBar signals its first tab as current while
    // m_pagine is still empty.
    connect(m_tabSet, &QTabBar::currentChanged, this,
            [this](int indice) { TabSetOpzChEstClick(indice + 1); });
    layout->addWidget(m_tabSet);
    layout->addWidget(m_pagine);

    auto *fondo = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("Ok"));
    ok->setObjectName(QStringLiteral("ButtonOk"));
    auto *annulla = new QPushButton(QStringLiteral("Cancel"));
    annulla->setObjectName(QStringLiteral("ButtonCancel"));
    connect(ok, &QPushButton::clicked, this, &TOpzChEstForm::ButtonOkClick);
    connect(annulla, &QPushButton::clicked, this, &TOpzChEstForm::ButtonCancelClick);
    fondo->addStretch();
    fondo->addWidget(ok);
    fondo->addWidget(annulla);
    layout->addLayout(fondo);
    // Every resize is refused.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Number and place in the list must agree: group 11 is read from index 10 of GruppiOpzChEst and
// its widgets are kept at index 10 of m_controlli, where loading and saving look for them by
// g.Numero - 1.
QWidget *TOpzChEstForm::gruppo(int Numero)
{
    const GruppoOpzChEst &g = GruppiOpzChEst().at(Numero - 1);
    auto *box = new QGroupBox(g.Didascalia);
    box->setObjectName(QStringLiteral("GroupChiamata%1").arg(Numero));
    auto *griglia = new QGridLayout(box);
    Controlli &c = m_controlli[Numero - 1];
    c.abilita = new QCheckBox(QStringLiteral("Abilita"));
    c.abilita->setObjectName(QStringLiteral("CheckAbilita%1").arg(Numero));
    griglia->addWidget(c.abilita, 0, 0);
    // A switch group returns early with dll and funzione still null, so code that touches those
    // two fields has to test Configurabile() first.
    if (!g.Configurabile()) {
        griglia->addWidget(new QLabel(g.Nota), 0, 1, 1, 3);
        if (g.NomeOpzione == NomeDecodificaScadenzePX()) {
            m_ribaltaScadPX = new QCheckBox(
                QStringLiteral("Ribalta scadenze PX su QM in export XML Fatture Elettroniche"));
            m_ribaltaScadPX->setObjectName(QStringLiteral("CheckRibaltaScadPX"));
            griglia->addWidget(m_ribaltaScadPX, 1, 0, 1, 4);
        }
        return box;
    }
    c.dll = new QLineEdit;
    c.dll->setObjectName(QStringLiteral("EditDLL%1").arg(Numero));
    c.funzione = new QLineEdit;
    c.funzione->setObjectName(QStringLiteral("EditFunzione%1").arg(Numero));
    QPushButton *bDll =
        pulsantePiatto(QStringLiteral("DLL"), QStringLiteral("ButtonDLL%1").arg(Numero));
    QPushButton *bFunzione =
        pulsantePiatto(QStringLiteral("Funzione"), QStringLiteral("ButtonFunzione%1").arg(Numero));
    QPushButton *bDefault =
        pulsantePiatto(QStringLiteral("Default"), QStringLiteral("ButtonDefault%1").arg(Numero));
    connect(bDll, &QPushButton::clicked, c.dll, [e = c.dll] { e->setFocus(); });
    connect(bFunzione, &QPushButton::clicked, c.funzione, [e = c.funzione] { e->setFocus(); });
    connect(bDefault, &QPushButton::clicked, this, [this, Numero] { ButtonDefaultClick(Numero); });
    griglia->addWidget(bDll, 0, 1);
    griglia->addWidget(c.dll, 0, 2);
    griglia->addWidget(bDefault, 0, 3);
    griglia->addWidget(bFunzione, 1, 1);
    griglia->addWidget(c.funzione, 1, 2);
    return box;
}

void TOpzChEstForm::CaricaIcona()
{
    const QString icona = QDir(programDir()).filePath(QStringLiteral("Grafica/KORVAD.ICO"));
    if (QFileInfo::exists(icona))
        setWindowIcon(QIcon(icona));
}

void TOpzChEstForm::Inizializzazione()
{
    CaricaIcona();
    TDataModuleKorvaF &dm = dataModule();
    TTabXForm &tabX = *dm.TabX();
    setWindowTitle(QStringLiteral("Opzioni chiamate esterne - Utente: ") + tabX.GetNomeUser()
                   + QStringLiteral(" - Ditta: ") + tabX.Ditta());
    m_chiamata.ApertoDaHost = false;

    m_transazione2 = new TIBTransaction(this);
    m_transazione2->SetDefaultDatabase(tabX.IBDatabase1);
    m_transazione2->SetParams(
        {QStringLiteral("isc_tpb_concurrency"), QStringLiteral("isc_tpb_nowait")});
    m_transazione2->StartTransaction();
    // Tab and page are both set: choosing a tab that is already current emits no signal, so the
    // stack cannot count on being moved by it.
    m_tabSet->setCurrentIndex(0);
    m_pagine->setCurrentIndex(0);

    for (const GruppoOpzChEst &g : GruppiOpzChEst()) {
        if (!g.Configurabile())
            continue;
        const ParametriFunzione p = RecuperaParametriFunzione(
            *tabX.IBDatabase1, *tabX.IBTransaction1, dm.CodiceSituazioneN(g.VoceCodici));
        const Controlli &c = m_controlli.at(g.Numero - 1);
        c.abilita->setChecked(p.Abilita);
        c.dll->setText(p.NomeDll);
        c.funzione->setText(p.NomeFunzione);
    }
    // Any text other than "1" leaves the box clear. Salva writes the matching "1" and "0".
    const auto acceso = [&dm](const QString &nome) {
        return dm.ValoreTabX(nome, false) == QLatin1String("1");
    };
    // Fixed places in the list: index 10 is group 11 and index 14 is group 15, so reordering the
    // list means changing these lines too.
    m_controlli[10].abilita->setChecked(acceso(NomeDecodificaScadenzePX()));
    m_ribaltaScadPX->setChecked(acceso(NomeRibaltaScadPX()));
    m_controlli[14].abilita->setChecked(acceso(NomeCalcolaImportiScadOrdPX()));

    // The positions table may not be there yet in an archive where no
    // table window was ever opened.
    TIBTransaction tabelle;
    tabelle.SetDefaultDatabase(tabX.IBDatabase1);
    CheckDEZTables(*tabX.IBDatabase1, tabelle);
    CaricaPosizioneFinestra(*this, tabX.GetNumUser(), dm.CodiceSituazione, dm.CodiceProgetto,
                            *tabX.IBDatabase1);
}

// Writes what the widgets hold without comparing it with what was loaded, so unchanged groups are
// written again. An exception in a group skips the rest and goes to the handler, which rolls back.
bool TOpzChEstForm::Salva()
{
    TDataModuleKorvaF &dm = dataModule();
    TTabXForm &tabX = *dm.TabX();
    TIBDatabase &database = *tabX.IBDatabase1;
    // Every group in one transaction: all are stored, or none. It sees what
    // others commit meanwhile and does not wait for a row they hold.
    TIBTransaction salvataggio;
    salvataggio.SetDefaultDatabase(&database);
    // ScriviParametriFunzione chooses between update and insert by whether the row is there. Under
    // a snapshot, a row committed by another user after the start would stay unseen, and inserting
    // it again would break the primary key of CHIAMATEESTERNE.
    salvataggio.SetParams({QStringLiteral("isc_tpb_read_committed"),
                           QStringLiteral("isc_tpb_rec_version"),
                           QStringLiteral("isc_tpb_nowait")});
    // With PerUtente false the user number plays no part in the write: a new row gets a NULL user
    // and serves everybody.
    const auto scriviSwitch = [&](const QString &nome, bool acceso) {
        ScriviValoreTabXInTransazione(database, salvataggio, ColonnaTabX::Testo, nome,
                                      acceso ? QStringLiteral("1") : QStringLiteral("0"), false,
                                      tabX.GetNumUser());
    };
    QString gruppo;
    try {
        salvataggio.StartTransaction();
        for (const GruppoOpzChEst &g : GruppiOpzChEst()) {
            gruppo = g.Didascalia.trimmed();
            const Controlli &c = m_controlli.at(g.Numero - 1);
            if (g.Configurabile()) {
                ScriviParametriFunzione(database, salvataggio, dm.CodiceSituazioneN(g.VoceCodici),
                                        g.NomeOpzione,
                                        {c.abilita->isChecked(), c.dll->text(),
                                         c.funzione->text()});
            } else if (g.NomeOpzione == NomeDecodificaScadenzePX()) {
                scriviSwitch(NomeDecodificaScadenzePX(), c.abilita->isChecked());
                scriviSwitch(NomeRibaltaScadPX(), m_ribaltaScadPX->isChecked());
            } else {
                // A further switch group would be saved here under its NomeOpzione without new
                // code, but Inizializzazione needs a line of its own to read it back.
                scriviSwitch(g.NomeOpzione, c.abilita->isChecked());
            }
        }
        // Past the loop no group is to blame: with the name empty, a failing Commit is reported as
        // "alla conferma finale" and not as an error of the last group.
        gruppo.clear();
        salvataggio.Commit();
        return true;
    } catch (const std::exception &e) {
        try {
            salvataggio.Rollback();
        } catch (const std::exception &) {
            // A lost connection has undone the work already.
        }
        const QString dove = gruppo.isEmpty()
                                 ? QStringLiteral("alla conferma finale")
                                 : QStringLiteral("nel gruppo \"%1\"").arg(gruppo);
        // Both places are filled by one arg call, so a "%1" or "%2" inside the group title or the
        // error text is left as it is.
        ui::messageDlg(ErroreSalvataggioOpzChEst() + QStringLiteral(": errore %1:\r%2\r\r"
                                                                    "Nessuna opzione è stata "
                                                                    "salvata.")
                                                         .arg(dove, QString::fromUtf8(e.what())),
                       ui::MessageKind::Error, ui::Buttons::Ok);
        return false;
    }
}

void TOpzChEstForm::ButtonOkClick()
{
    // Nothing may escape into the event loop: what Salva does not tell
    // itself is told here, and the window stays open.
    bool salvato = false;
    ui::Protetto([&] { salvato = Salva(); });
    if (salvato)
        close();
}

void TOpzChEstForm::ButtonCancelClick()
{
    close();
}

// Pagina counts from 1: the third tab has index 2, arrives as 3 and shows stack index 2.
void TOpzChEstForm::TabSetOpzChEstClick(int Pagina)
{
    m_pagine->setCurrentIndex(Pagina - 1);
}

// Fills in the two texts only; the Abilita box keeps its state and nothing is stored until Ok.
// Gruppo has to be a configurable group, since the others have no text fields.
void TOpzChEstForm::ButtonDefaultClick(int Gruppo)
{
    const Controlli &c = m_controlli.at(Gruppo - 1);
    c.dll->setText(LibreriaDefaultOpzChEst());
    c.funzione->setText(GruppiOpzChEst().at(Gruppo - 1).FunzioneDefault);
}

// A null data module skips AllaChiusura, which needs its codes; the close is accepted in both
// cases.
void TOpzChEstForm::closeEvent(QCloseEvent *event)
{
    TDataModuleKorvaF *dm = m_chiamata.DataModule();
    if (dm)
        m_chiamata.AllaChiusura(*this, dm->CodiceSituazione, dm->CodiceProgetto);
    event->accept();
}

} // namespace korvaf
