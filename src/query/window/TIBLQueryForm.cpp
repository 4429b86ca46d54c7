/*
 * Builds and runs the query window, which has two faces in one widget: the query rows with their
 * command column, and the answer with its toolbar. The constructor prepares the datasets and the
 * engine first, then the controls that show them. Clicks, menu actions and keys reach their
 * methods through ui::Protetto. The face in use is not stored but read from the answer toolbar's
 * hidden flag, while InElaborazione opens the query rows to the program's own changes. FormClose
 * and the destructor share m_chiuso, so that the engine and the answer are let go only once.
 */
#include "query/window/TIBLQueryForm.h"

#include "context/callcontext/TTabXForm.h"
#include "grid/TCSDGrid.h"
#include "platform/dataset/ApplicationException.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Field.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/ui/ErrorPolicy.h"
#include "platform/ui/UiService.h"
#include "query/QueryRows.h"
#include "query/TIBFQuerForm.h"
#include "query/print/MotoreCrpe.h"
#include "query/StoricoFinestraQuery.h"
#include "query/print/StampaQuery.h"
#include "query/window/AspettoRisposta.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvaf {

namespace {

// The button takes the focus by the Tab key but not by a click, so clicking a command leaves the
// focus in the grid.
QPushButton *pulsante(QWidget *genitore, const char *nome, const QString &testo)
{
    auto *p = new QPushButton(testo, genitore);
    p->setObjectName(QString::fromLatin1(nome));
    p->setFocusPolicy(Qt::TabFocus);
    return p;
}

QLabel *etichetta(QWidget *genitore, const char *nome, const QString &testo)
{
    auto *l = new QLabel(testo, genitore);
    // Legend lines pass a null name, since no code has to find them again.
    if (nome)
        l->setObjectName(QString::fromLatin1(nome));
    return l;
}

QFrame *pannello(QWidget *genitore, const char *nome)
{
    auto *f = new QFrame(genitore);
    f->setObjectName(QString::fromLatin1(nome));
    f->setFrameShape(QFrame::StyledPanel);
    return f;
}

} // namespace

// The window keeps the addresses of Tabella_ and Database, so both have to outlive it. The history
// and the query start on the same database.
TIBLQueryForm::TIBLQueryForm(QWidget *Owner, TIBTable &Tabella_, const QString &BinDir_,
                             const QString &DirLavoro_, const QString &SezioneIni_, TIBDatabase &Database,
                             int NumUtente_)
    : QWidget(Owner, Qt::Window)
    , Tabella(&Tabella_)
    , DirLavoro(DirLavoro_)
    , BinDir(BinDir_)
    , DatabaseStorico(&Database)
    , DatabaseQuery(&Database)
{
    setObjectName(QStringLiteral("IBLQueryForm"));
    // The initial state: no history, the base query, nothing locked.
    Stampa.Azzera();
    Percorsi = PercorsiLavoro::Da(DirLavoro);
    NumUtente = NumUtente_;
    NomeTabella = Tabella->TableName();
    SezioneIni = SezioneIni_;
    setWindowTitle(QStringLiteral("Query - Ditta: ") + SezioneIni);
    TabRispTmp.Query().setObjectName(QStringLiteral("TabRispTmp"));
    TabIntTmp.setObjectName(QStringLiteral("TabIntTmp"));
    TabStoInt.SetDatabase(DatabaseStorico);
    TabStoInt.SetTableName(QStringLiteral("STOINT"));
    TabStoAsp.SetDatabase(DatabaseStorico);
    TabStoAsp.SetTableName(QStringLiteral("STOASP"));

    // The rows' guards: only the program adds rows or edits the rows of
    // tables, links and markers.
    TabIntTmp.BeforeInsert = [this](TDataSet &) {
        // The exception leaves the hook before the row is inserted, so a grid that tries to append
        // a row below the last one gets nowhere.
        if (!InElaborazione)
            throw EAbort();
    };
    TabIntTmp.BeforeEdit = [this](TDataSet &ds) {
        if (InElaborazione)
            return;
        switch (ds.FieldByName(QStringLiteral("Mostra"))->AsInteger()) {
        case tiporiga::TabellaDestra: case tiporiga::Catena: case tiporiga::FineParte:
        case tiporiga::Collegamento: case tiporiga::TabellaSinistra:
            throw EAbort();
        default:
            break;
        }
    };

    // Opens the guards set above for the filling that follows. The flag falls again only when the
    // rows are loaded and sorted, and from then on the user meets the guards.
    InElaborazione = true;
    TabIntTmp.Close();
    TabRecTmp.Close();
    // The old definitions are cleared first, so that the two fields are not added to earlier ones.
    // Each row of this dataset pairs a field name with its value as text, for the view of one
    // record at a time.
    TabRecTmp.FieldDefs().Clear();
    TabRecTmp.FieldDefs().Add(QStringLiteral("NomeCampo"), ftString, 40, false);
    TabRecTmp.FieldDefs().Add(QStringLiteral("Dato"), ftString, kLarghezzaDato, false);
    PreparaTabAspRTmp(TabAspRTmp);

    m_motore = std::make_unique<TIBFQuerForm>(nullptr, QString(), BinDir, SezioneIni, LivelloQuery, DirLavoro,
                                              PercorsoTabelle, *Tabella, TabIntTmp, *DatabaseStorico,
                                              *DatabaseQuery, NumUtente);
    m_motoreStampa = std::make_unique<MotoreCrpe>();
    m_motoreStampa->Apri();
    m_stampaQuery = std::make_unique<StampaQuery>(*m_motoreStampa);
    // The fields have to exist before their widths and labels can be set and before the engine
    // fills the rows.
    PreparaTabIntTmp(TabIntTmp);
    TabIntTmp.FieldByName(QStringLiteral("Numero"))->SetVisible(false);
    TabIntTmp.FieldByName(QStringLiteral("Nome"))->SetDisplayWidth(21);
    TabIntTmp.FieldByName(QStringLiteral("Mostra"))->SetDisplayLabel(QStringLiteral("M"));
    TabIntTmp.FieldByName(QStringLiteral("Mostra"))->SetDisplayWidth(1);
    TabIntTmp.FieldByName(QStringLiteral("Condizione"))->SetDisplayWidth(32);
    m_motore->RiempiTabIntTmp(TabIntTmp, *Tabella);
    TabIntTmp.SortOnFields(QStringLiteral("Numero"), true, false);
    TabIntTmp.First();
    InElaborazione = false;

    creaControlli();
    // The labels are made by creaControlli, so they can be hidden only after it.
    LabelF3->hide();
    LabelF4->hide();
    LabelF5->hide();
    LabelF6->hide();
    MostraF11 = false;
    MostraF12 = false;
    FontRisposta = QFont();

    // User 0 has no private parameters, and TabXPrivato stays empty. For the others the user
    // number is set first, then the archive and the temporary directory are read and entered under
    // that number.
    if (NumUtente != 0) {
        TabXPrivato = std::make_unique<TTabXForm>(nullptr, TTabXForm::ModoTabella);
        TabXPrivato->SetUserPerNum(NumUtente);
        const QString utente = QString::number(NumUtente);
        TabXPrivato->Inserisci(QStringLiteral("SFT"), QStringLiteral("Archivio"), QString(),
                               TabXPrivato->CaricaParametro(QStringLiteral("Archivio")), QString(), QString(),
                               QString(), QString(), utente);
        TabXPrivato->Inserisci(QStringLiteral("SFT"), QStringLiteral("TempDir"), QString(),
                               TabXPrivato->CaricaParametro(QStringLiteral("Directory tabelle temporanee")),
                               QString(), QString(), QString(), QString(), utente);
    }
}

TIBLQueryForm::~TIBLQueryForm()
{
    // Qt deletes child widgets in the QWidget destructor, which runs after the members of this
    // class are gone. What still points at those members is therefore released here by hand.
    FormDestroy();
    // The grids go before the datasets they show.
    delete DBGrid1;
    delete DBGrid2;
    m_dataSource1.SetDataSet(nullptr);
    m_dataSource2.SetDataSet(nullptr);
}

// Builds both faces at once and hides the answer's parts at the end, so a change of face is only a
// matter of showing and hiding. The signals are connected last, when the widgets they need exist.
void TIBLQueryForm::creaControlli()
{
    resize(640, 650);

    Panel5 = pannello(this, "Panel5");
    DBGrid1 = new TCSDGrid(Panel5);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid2 = new TCSDGrid(Panel5);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    auto *griglie = new QVBoxLayout(Panel5);
    griglie->setContentsMargins(0, 0, 0, 0);
    griglie->addWidget(DBGrid1);
    griglie->addWidget(DBGrid2);

    // The command column of the query face.
    Panel4 = pannello(this, "Panel4");
    ButtonEseguiInterrogazione = pulsante(Panel4, "ButtonEseguiInterrogazione", QStringLiteral("&Esegui Query"));
    ButtonSelezionaTutto = pulsante(Panel4, "ButtonSelezionaTutto", QStringLiteral("&Seleziona Tutto"));
    ButtonDeselezionaTutto = pulsante(Panel4, "ButtonDeselezionaTutto", QStringLiteral("&Deselez. Tutto"));
    ButtonAggiungiT = pulsante(Panel4, "ButtonAggiungiT", QStringLiteral("&Aggiungi tabella"));
    ButtonEliminaT = pulsante(Panel4, "ButtonEliminaT", QStringLiteral("E&limina tabella "));
    ButtonElabAvanzate = pulsante(Panel4, "ButtonElabAvanzate", QStringLiteral("Elab. a&vanzate"));
    ButtonCount = pulsante(Panel4, "ButtonCount", QStringLiteral("COUNT"));
    ButtonSum = pulsante(Panel4, "ButtonSum", QStringLiteral("SUM"));
    ButtonChiudi = pulsante(Panel4, "ButtonChiudi", QStringLiteral("Ch&iudi"));
    auto *colonna = new QVBoxLayout(Panel4);
    // The layout gives the order on screen, while the Tab key follows the order of creation above.
    // A new button has to be put in the right place in both.
    for (QPushButton *p : {ButtonEseguiInterrogazione, ButtonSelezionaTutto, ButtonDeselezionaTutto,
                           ButtonAggiungiT, ButtonEliminaT, ButtonElabAvanzate})
        colonna->addWidget(p);
    auto *contaSomma = new QHBoxLayout;
    contaSomma->addWidget(ButtonCount);
    contaSomma->addWidget(ButtonSum);
    colonna->addLayout(contaSomma);
    colonna->addSpacing(8);
    for (const char *voce : {"F3 Selez/Deselez", "F4 ins.parentesi", "F5 ins.nome campo", "F6 ins. range",
                             "F7 ins. formule", "F8 Estr.Anni/Mesi", "F9 Editor condiz.", "F10 Ins. valore"})
        colonna->addWidget(etichetta(Panel4, nullptr, QString::fromLatin1(voce)));
    colonna->addSpacing(8);
    for (const char *voce : {"like, IS NULL", "<, >, =, <>", "AND, OR, NOT", "+,-,*,/", "'gg/mm/aaaa'"})
        colonna->addWidget(etichetta(Panel4, nullptr, QString::fromLatin1(voce)));
    LabelF11 = etichetta(Panel4, "LabelF11", QStringLiteral("F11 Prec."));
    LabelF12 = etichetta(Panel4, "LabelF12", QStringLiteral("F12 Succ."));
    LabelF11->hide();
    LabelF12->hide();
    colonna->addWidget(LabelF11);
    colonna->addWidget(LabelF12);
    colonna->addStretch();
    colonna->addWidget(ButtonChiudi);
    Panel4->setFixedWidth(150);

    // The toolbar and the key legend of the answer face.
    Panel2 = pannello(this, "Panel2");
    ButtonFont = pulsante(Panel2, "ButtonFont", QStringLiteral("A"));
    ButtonFont->setToolTip(QStringLiteral("Carattere"));
    ButtonCappotta = pulsante(Panel2, "ButtonCappotta", QStringLiteral("1"));
    ButtonCappotta->setToolTip(QStringLiteral("Un record per pagina"));
    ButtonNumeroRecord = pulsante(Panel2, "ButtonNumeroRecord", QStringLiteral("N.Rec."));
    ButtonSomma = pulsante(Panel2, "ButtonSomma", QStringLiteral("So&mma"));
    ButtonOrdina = pulsante(Panel2, "ButtonOrdina", QStringLiteral("&Ord./Tot."));
    ButtonGrafico = pulsante(Panel2, "ButtonGrafico", QStringLiteral("&Grafico"));
    ButtonStampa = pulsante(Panel2, "ButtonStampa", QStringLiteral("&Stampa"));
    ButtonEsporta = pulsante(Panel2, "ButtonEsporta", QStringLiteral("&Esporta"));
    ButtonRitornaQuery = pulsante(Panel2, "ButtonRitornaQuery", QStringLiteral("&Ritorna a Query"));
    ButtonChiudi1 = pulsante(Panel2, "ButtonChiudi1", QStringLiteral("&Chiudi"));
    ButtonFont->setFixedWidth(24);
    ButtonCappotta->setFixedWidth(24);
    auto *barra = new QHBoxLayout(Panel2);
    barra->setContentsMargins(4, 2, 4, 2);
    for (QPushButton *p : {ButtonFont, ButtonCappotta, ButtonNumeroRecord, ButtonSomma, ButtonOrdina, ButtonGrafico,
                           ButtonStampa, ButtonEsporta})
        barra->addWidget(p);
    barra->addStretch();
    barra->addWidget(ButtonRitornaQuery);
    barra->addWidget(ButtonChiudi1);
    // This flag has an effect beyond the look: SettaggioControlli keeps a hidden button disabled
    // even on the answer face.
    ButtonChiudi1->hide();

    Panel1 = pannello(this, "Panel1");
    LabelF3 = etichetta(Panel1, "LabelF3", QStringLiteral("F3: elimina campo"));
    LabelF4 = etichetta(Panel1, "LabelF4", QStringLiteral("F4: aspetto base"));
    LabelF5 = etichetta(Panel1, "LabelF5", QStringLiteral("F5: raggruppa cifre"));
    LabelF6 = etichetta(Panel1, "LabelF6", QStringLiteral("F6: stringi campo"));
    auto *legenda = new QHBoxLayout(Panel1);
    legenda->setContentsMargins(4, 2, 4, 2);
    for (QLabel *l : {LabelF3, LabelF4, LabelF5, LabelF6})
        legenda->addWidget(l);
    legenda->addStretch();

    auto *corpo = new QHBoxLayout;
    // The stretch of 1 gives the grids all the width that the fixed command column leaves.
    corpo->addWidget(Panel5, 1);
    corpo->addWidget(Panel4);
    auto *finestra = new QVBoxLayout(this);
    finestra->setContentsMargins(4, 4, 4, 4);
    finestra->addWidget(Panel2);
    finestra->addLayout(corpo, 1);
    finestra->addWidget(Panel1);
    Panel1->hide();
    Panel2->hide();
    DBGrid2->hide();

    // The window's menu: F11 and F12 act wherever the focus is, once a press.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Precedente1 = PopupMenu1->addAction(QStringLiteral("Precedente"));
    Precedente1->setObjectName(QStringLiteral("Precedente1"));
    Precedente1->setShortcut(QKeySequence(Qt::Key_F11));
    Successiva1 = PopupMenu1->addAction(QStringLiteral("Successiva"));
    Successiva1->setObjectName(QStringLiteral("Successiva1"));
    Successiva1->setShortcut(QKeySequence(Qt::Key_F12));
    CopiaSqlnelclipboard1 = PopupMenu1->addAction(QStringLiteral("Copia Sql nel clipboard"));
    CopiaSqlnelclipboard1->setObjectName(QStringLiteral("CopiaSqlnelclipboard1"));
    Inseriscisommaconraggruppamentocorrente1 =
        PopupMenu1->addAction(QStringLiteral("Inserisci somma con raggruppamento corrente"));
    Inseriscisommaconraggruppamentocorrente1->setObjectName(
        QStringLiteral("Inseriscisommaconraggruppamentocorrente1"));
    for (QAction *a : {Precedente1, Successiva1})
        a->setShortcutContext(Qt::WindowShortcut);
    // A popup menu that is not open does not make the shortcuts of its actions work, so the two
    // actions are also added to the window itself.
    addAction(Precedente1);
    addAction(Successiva1);
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));

    collegaGriglia1();
    collegaGriglia2();
    // The panel's resize events arrive in eventFilter, which has the wide columns fitted to the
    // new size.
    Panel5->installEventFilter(this);
    // The window's own menu is the one of the query rows.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &punto) {
        if (!FacciaRisposta())
            PopupMenu1->popup(mapToGlobal(punto));
    });
    // Centres the window on the free part of the screen. With 1920 by 1040 free, the centre is
    // (959, 519); less (319, 324), the middle of the 640 by 650 window, the corner goes to (640,
    // 195). Without a screen the window stays where it is.
    if (QScreen *schermo = QGuiApplication::primaryScreen())
        move(schermo->availableGeometry().center() - rect().center());

    // The inner lambda copies the method pointer, because the connection outlives this helper. The
    // call goes through ui::Protetto since Qt does not support exceptions that leave a slot.
    auto comando = [this](QPushButton *p, void (TIBLQueryForm::*metodo)()) {
        connect(p, &QPushButton::clicked, this, [this, metodo] { ui::Protetto([&] { (this->*metodo)(); }); });
    };
    comando(ButtonEseguiInterrogazione, &TIBLQueryForm::ButtonEseguiInterrogazioneClick);
    comando(ButtonSelezionaTutto, &TIBLQueryForm::ButtonSelezionaTuttoClick);
    comando(ButtonDeselezionaTutto, &TIBLQueryForm::ButtonDeselezionaTuttoClick);
    comando(ButtonChiudi, &TIBLQueryForm::ButtonChiudiClick);
    comando(ButtonChiudi1, &TIBLQueryForm::ButtonChiudiClick);
    comando(ButtonRitornaQuery, &TIBLQueryForm::ButtonRitornaQueryClick);
    comando(ButtonNumeroRecord, &TIBLQueryForm::ButtonNumeroRecordClick);
    comando(ButtonSomma, &TIBLQueryForm::ButtonSommaClick);
    comando(ButtonOrdina, &TIBLQueryForm::ButtonOrdinaClick);
    comando(ButtonFont, &TIBLQueryForm::ButtonFontClick);
    comando(ButtonGrafico, &TIBLQueryForm::ButtonGraficoClick);
    comando(ButtonStampa, &TIBLQueryForm::ButtonStampaClick);
    comando(ButtonEsporta, &TIBLQueryForm::ButtonEsportaClick);
    connect(ButtonCappotta, &QPushButton::clicked, this, [this] { ui::Protetto([&] { ButtonCappottaClick(); }); });
    collegaComandiTabelle();
    connect(Precedente1, &QAction::triggered, this, [this] { ui::Protetto([&] { Precedente1Click(); }); });
    connect(Successiva1, &QAction::triggered, this, [this] { ui::Protetto([&] { Successiva1Click(); }); });
    collegaStrumenti();
}

bool TIBLQueryForm::FacciaRisposta() const
{
    // isHidden reads the panel's own flag, so the answer is right even before the window is on
    // screen; isVisible would be false for both faces then.
    return !Panel2->isHidden();
}

bool TIBLQueryForm::event(QEvent *Evento)
{
    if (Evento->type() == QEvent::WindowActivate)
        ui::Protetto([&] { FormActivate(); });
    return QWidget::event(Evento);
}

void TIBLQueryForm::FormActivate()
{
    // After FormClose the engine is gone, and a late activation would call it through a null
    // pointer. During an export the activations are ignored as well.
    if (EsportazioneInCorso || m_chiuso)
        return;
    SettaggioControlli();
    // A query run on opening runs once: were a failing run repeated at
    // every activation, its message would come back after each close.
    const bool prima = !m_attivatoUnaVolta;
    // Set before the steps below and not after them, so that an opening whose first step throws
    // still counts as done.
    m_attivatoUnaVolta = true;
    // The stored query comes back once: a later activation (after each
    // dialog) keeps what the user changed.
    if (ModalitaStorico && prima)
        CheckArchiviStorico();
    // The stored query is already back at this point, so the run on opening works on it. When the
    // engine returns false, the query face simply stays.
    if (Opzione && prima && !FacciaRisposta()) {
        if (m_motore->EseguiInterrogazione(LivelloQuery, TabIntTmp, ConParti, PercorsoTabelle, TabRispTmp,
                                           ModalitaStorico, Codice1, Codice2, TabStoInt, TabStoAsp,
                                           CodiceSuccessiva, QStringLiteral("QUERY\\RISPTMP\\RISPTAB"),
                                           QStringLiteral("QUERY\\RISPTMP\\RISPSUCC"), QString(), NomeTabella))
            SettaFormRisposta();
    }
}

void TIBLQueryForm::SettaggioControlli()
{
    const bool risposta = !Panel2->isHidden();
    // A button inside a hidden panel is not itself hidden, so both the face and the button's own
    // flag are tested.
    for (QPushButton *p : {ButtonSomma, ButtonOrdina, ButtonGrafico, ButtonStampa, ButtonEsporta, ButtonCappotta,
                           ButtonChiudi1, ButtonRitornaQuery})
        p->setEnabled(risposta && !p->isHidden());
    const bool query = !Panel4->isHidden();
    for (QPushButton *p : {ButtonEseguiInterrogazione, ButtonSelezionaTutto, ButtonDeselezionaTutto,
                           ButtonAggiungiT, ButtonEliminaT, ButtonElabAvanzate, ButtonChiudi})
        p->setEnabled(query);
}

void TIBLQueryForm::ButtonChiudiClick()
{
    postaModifica();
    TabIntTmp.DisableControls();
    InElaborazione = true;
    // In history mode the questions come first and can stop the closing; outside it nothing is
    // asked. At level 0 the whole window closes, while in history mode a level of 2 only steps
    // back to the query before it.
    const bool puoChiudere = !ModalitaStorico || Storico().DomandeChiusura();
    if (puoChiudere && LivelloQuery == 0)
        close();
    else if (puoChiudere && ModalitaStorico)
        PassaAQueryPrecedente(false);
    InElaborazione = false;
    // close() runs FormClose before it returns, and that has then closed the rows and enabled
    // their controls already. The call is made here only when the window stays open.
    if (TabIntTmp.Active())
        TabIntTmp.EnableControls();
}

void TIBLQueryForm::closeEvent(QCloseEvent *Evento)
{
    ui::Protetto([&] { FormClose(); });
    QWidget::closeEvent(Evento);
}

void TIBLQueryForm::FormClose()
{
    // Qt can deliver more than one close event to a window; the second finds the flag set and
    // leaves the released objects alone.
    if (m_chiuso)
        return;
    m_chiuso = true;
    // The answer's view lets go of the answer before the engine goes.
    m_dataSource2.SetDataSet(nullptr);
    TabRispTmp.Chiudi();
    m_storico.reset();
    m_motore.reset();
    // A close started by the button arrives with the controls still disabled, and the button's
    // method skips its own EnableControls once the rows are closed, so the pair is completed here.
    if (TabIntTmp.Active()) {
        TabIntTmp.EnableControls();
        TabIntTmp.Close();
    }
    TabXPrivato.reset();
}

void TIBLQueryForm::FormDestroy()
{
    // The chained-query semaphore goes with the window.
    m_storico.reset();
    // Serves a window destroyed without a close event, for example together with its owner. The
    // answer goes before the engine, and m_stampaQuery before the print engine is closed, because
    // it was built on that engine.
    if (!m_chiuso) {
        m_chiuso = true;
        m_dataSource2.SetDataSet(nullptr);
        TabRispTmp.Chiudi();
        m_stampaQuery.reset();
        if (m_motoreStampa)
            m_motoreStampa->Chiudi();
        m_motore.reset();
        TabXPrivato.reset();
    }
}

void TIBLQueryForm::Panel5Resize()
{
    // The condition and the one-record value take the room there is.
    const auto allarga = [](TCSDGrid *griglia, TDataSet &dati, const QString &nome, int larghezza) {
        // A closed dataset or a missing field gives null, and nothing is changed. This matters
        // because the panel is also resized while the window is being closed or before an answer
        // exists.
        TField *campo = dati.Active() ? dati.FindField(nome) : nullptr;
        if (!campo || larghezza <= 0)
            return;
        campo->SetDisplayWidth(larghezza);
        // Only a visible column is refreshed, since SetColonnaVisibile with true would bring back
        // a hidden one.
        for (int i = 0; i < griglia->ColumnCount(); ++i)
            if (griglia->Modello().Campo(i) == campo && griglia->ColonnaVisibile(i)) {
                griglia->Modello().Aspetto(i).Larghezza = -1;
                griglia->SetColonnaVisibile(i, true);
            }
    };
    // The grid's width less the room of the other columns becomes a display width: 640 pixels give
    // (640 - 230) / 8 + 1 = 52. A grid of 200 pixels gives -2, which the helper refuses, so the
    // old width stays.
    allarga(DBGrid1, TabIntTmp, QStringLiteral("Condizione"), (DBGrid1->width() - 230) / 8 + 1);
    allarga(DBGrid2, TabRecTmp, QStringLiteral("Dato"), (DBGrid2->width() - 270) / 8 + 1);
}

// Watches the panel and the grids from outside. The resize is only noted and then passed on, while
// a function key that is acted upon stops here with true and does not reach the grid.
bool TIBLQueryForm::eventFilter(QObject *Oggetto, QEvent *Evento)
{
    if (Oggetto == Panel5 && Evento->type() == QEvent::Resize) {
        ui::Protetto([&] { Panel5Resize(); });
        return QWidget::eventFilter(Oggetto, Evento);
    }
    if (Evento->type() != QEvent::KeyRelease)
        return QWidget::eventFilter(Oggetto, Evento);
    auto *tasto = static_cast<QKeyEvent *>(Evento);
    // Commands act on the release of a key. A key held down sends repeated releases, which are
    // passed on so that one press gives one command; combinations such as Shift+F5 are passed on
    // too.
    if (tasto->isAutoRepeat() || tasto->modifiers() != Qt::NoModifier)
        return QWidget::eventFilter(Oggetto, Evento);
    auto *widget = qobject_cast<QWidget *>(Oggetto);
    const int k = tasto->key();
    // isAncestorOf takes in the grid's inner widgets, such as an open cell editor, so the keys
    // also work while a condition is being typed. The range test relies on Qt numbering F3 to F10
    // without gaps.
    if (widget && (widget == DBGrid1 || DBGrid1->isAncestorOf(widget)) && k >= Qt::Key_F3 && k <= Qt::Key_F10) {
        ui::Protetto([&] { DBGrid1KeyUp(k); });
        return true;
    }
    // Here the grid itself has to be the receiver, and only the four keys named are taken; the
    // others go on to the usual handling.
    if (widget && widget == DBGrid2 && (k == Qt::Key_F3 || k == Qt::Key_F4 || k == Qt::Key_F5 || k == Qt::Key_F7)) {
        ui::Protetto([&] { DBGrid2KeyUp(k); });
        return true;
    }
    return QWidget::eventFilter(Oggetto, Evento);
}

} // namespace korvaf
