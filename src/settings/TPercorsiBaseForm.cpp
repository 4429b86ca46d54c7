#include "settings/TPercorsiBaseForm.h"

#include "context/callcontext/TTabXForm.h"
#include "context/datamodule/TDataModuleKorvaF.h"
#include "context/gridtables/CheckDEZTables.h"
#include "context/positions/PosizioneFinestra.h"
#include "context/utilities/ProgramFolders.h"
#include "grid/TCSDGrid.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBTransaction.h"
#include "platform/firebird/datasets/TIBQuery.h"
#include "platform/ui/UiService.h"
#include "settings/CausaErroreArchivio.h"
#include "settings/ControlliPercorsiBase.h"
#include "settings/TFramePercorsiBaseEdit1.h"
#include "settings/TFramePercorsiBaseEdit2.h"
#include "settings/TPercorsiBaseDettaglioSituazioniForm.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

namespace korvaf {

namespace {

constexpr int kProgetto = 203;
constexpr int kSituazioneFinestra = 11;
constexpr int kSituazioneGriglia = 12;

const QString kTabellaVuota = QStringLiteral("La tabella è vuota");
const QString kInUso = QStringLiteral("Attenzione: il record corrente è in uso da un'altro utente");
const QString kCancellato =
    QStringLiteral("Il record selezionato è già stato cancellato da un altro utente");

void avviso(const QString &Testo)
{
    ui::messageDlg(Testo, ui::MessageKind::Warning, ui::Buttons::Ok);
}

void errore(const QString &Testo)
{
    ui::messageDlg(Testo, ui::MessageKind::Error, ui::Buttons::Ok);
}

QVariant valoreID(const QString &ID)
{
    bool numero = false;
    const qlonglong n = ID.toLongLong(&numero);
    return numero ? QVariant(n) : QVariant(ID);
}

} // namespace

TPercorsiBaseForm::TPercorsiBaseForm(QWidget *parent, TDataModuleKorvaF *&DataModuleHolder)
    : QWidget(parent), m_chiamata(DataModuleHolder), m_cellaDataModule(DataModuleHolder)
{
    setObjectName(QStringLiteral("PercorsiBaseForm"));
    setWindowTitle(QStringLiteral("Percorsi base"));
    QFont carattere(QStringLiteral("Tahoma"));
    carattere.setPixelSize(13);
    setFont(carattere);
    resize(816, 441);

    m_notebook = new QStackedWidget(this);
    m_notebook->setObjectName(QStringLiteral("NotebookPercorsiBaseEdit"));
    m_notebook->setGeometry(0, 0, 816, 136);
    auto *consultazione = new QWidget;
    consultazione->setObjectName(QStringLiteral("Consultazione"));
    auto *inserimento = new QWidget;
    inserimento->setObjectName(QStringLiteral("Inserimento"));
    m_notebook->addWidget(consultazione);
    m_notebook->addWidget(inserimento);
    m_frame1 = new TFramePercorsiBaseEdit1(consultazione);
    m_frame1->setGeometry(0, 0, 816, 136);
    m_frame2 = new TFramePercorsiBaseEdit2(inserimento);
    m_frame2->setGeometry(0, 0, 816, 136);

    auto *pannello = new QWidget(this);
    pannello->setObjectName(QStringLiteral("PanelPercorsiBaseGrid"));
    pannello->setGeometry(0, 136, 816, 305);
    m_grid = new TCSDGrid(pannello);
    m_grid->setObjectName(QStringLiteral("GridPercorsiBase"));
    m_grid->setGeometry(4, 0, 808, 301);
    m_grid->installEventFilter(this);
    m_grid->OnInizioRicerca = [](TCSDGrid &g) { g.Tag = 1; };
    m_grid->OnFineRicerca = [](TCSDGrid &g) { g.Tag = 0; };

    m_query = new TIBQuery(this);
    m_query->setObjectName(QStringLiteral("QueryPercorsiBase"));
    m_source = new TDataSource(this);
    m_source->setObjectName(QStringLiteral("SourcePercorsiBase"));
    m_source->SetDataSet(m_query);

    const auto collega = [this](QPushButton *b, void (TPercorsiBaseForm::*gestore)()) {
        connect(b, &QPushButton::clicked, this,
                [this, gestore] { TCSDGrid::Protetto([&] { (this->*gestore)(); }); });
    };
    collega(m_frame1->ButtonNuovo, &TPercorsiBaseForm::ButtonNuovoClick);
    collega(m_frame1->ButtonEdit, &TPercorsiBaseForm::ButtonEditClick);
    collega(m_frame1->ButtonElimina, &TPercorsiBaseForm::ButtonEliminaClick);
    collega(m_frame1->ButtonRefresh, &TPercorsiBaseForm::ButtonRefreshClick);
    collega(m_frame1->SpeedButton1, &TPercorsiBaseForm::SpeedButton1Click);
    collega(m_frame2->ButtonMemorizza, &TPercorsiBaseForm::ButtonMemorizzaClick);
    collega(m_frame2->ButtonAnnulla, &TPercorsiBaseForm::ButtonAnnullaClick);
    connect(m_frame1->ButtonChiudi, &QPushButton::clicked, this, &QWidget::close);
    connect(m_notebook, &QStackedWidget::currentChanged, this,
            [this](int pagina) { NotebookPageChanged(pagina); });
    NotebookPageChanged(0);
}

TPercorsiBaseForm::~TPercorsiBaseForm()
{
    if (m_archivio)
        m_archivio->Rilascia();
    if (m_query->Active())
        TCSDGrid::Protetto([&] { m_query->Close(); });
}

TTabXForm &TPercorsiBaseForm::TabX() const
{
    return *m_chiamata.TabX();
}

void TPercorsiBaseForm::CaricaIcona()
{
    const QString icona = QDir(programDir()).filePath(QStringLiteral("Grafica/KORVAD.ICO"));
    if (QFile::exists(icona))
        setWindowIcon(QIcon(icona));
}

void TPercorsiBaseForm::Inizializzazione()
{
    CaricaIcona();
    TTabXForm &tabX = TabX();
    TDataModuleKorvaF &dm = *m_chiamata.DataModule();
    setWindowTitle(QStringLiteral("Percorsi base - Utente: ") + tabX.GetNomeUser()
                   + QStringLiteral(" - Ditta: ") + tabX.Ditta());
    m_chiamata.ApertoDaHost = false;
    TIBDatabase &database = *tabX.IBDatabase1;
    TIBTransaction &principale = *tabX.IBTransaction1;
    m_archivio = std::make_unique<ArchivioPercorsiBase>(database, principale, *dm.Transazione2);
    if (!principale.InTransaction())
        principale.StartTransaction();
    // The position and the layout are read from tables that may be missing.
    PreparaTabelleGriglia(database, principale);

    m_query->SetDatabase(&database);
    m_query->SetTransaction(&principale);
    m_grid->CodiceProgetto = kProgetto;
    m_grid->SetSituazione(kSituazioneGriglia);
    m_grid->Utente = tabX.GetNumUser();
    m_grid->NomeTabella = QStringLiteral("PERCORSIBASE");
    m_grid->TabellaPiccola = true;
    m_grid->DirectoryBin = tabX.GetV(QStringLiteral("BinDir"));
    m_grid->Ditta = tabX.Ditta();
    m_grid->AbilitaRicF5Sempre = true;
    m_query->BeforeOpen = [this](TDataSet &) { QueryPercorsiBaseBeforeOpen(); };
    m_query->BeforeClose = [this](TDataSet &) {
        TCSDGrid::Protetto([&] { QueryPercorsiBaseBeforeClose(); });
    };
    const auto mostra = [this](TDataSet &) { m_frame1->Mostra(m_query); };
    m_query->AfterOpen = mostra;
    m_query->AfterScroll = mostra;
    m_query->AfterClose = mostra;
    m_grid->SetDataSource(m_source);
    m_grid->SetSorgenteDati(m_query);
    m_grid->Loaded();

    m_query->Open();
    m_notebook->setCurrentIndex(0);
    CaricaPosizioneFinestra(*this, tabX.GetNumUser(), kSituazioneFinestra, kProgetto, database);
}

void TPercorsiBaseForm::QueryPercorsiBaseBeforeOpen()
{
    if (m_grid->Tag != 0)
        return;
    const QStringList sql{QStringLiteral("SELECT * FROM PERCORSIBASE")};
    m_query->SQL() = sql;
    m_grid->SQLIniziale = sql;
    m_grid->CaricaAspettoGriglia();
}

void TPercorsiBaseForm::QueryPercorsiBaseBeforeClose()
{
    if (m_grid->Tag == 0 && m_query->Active() && !m_grid->DisabilitaSalvataggioAspetto
        && !m_grid->AzzeramentoAspetto)
        m_grid->SalvaAspettoGriglia();
}

void TPercorsiBaseForm::NotebookPageChanged(int Pagina)
{
    m_frame1->AbilitaControlli(Pagina == 0);
    m_frame2->AbilitaControlli(Pagina == 1);
}

void TPercorsiBaseForm::SettaggioInterfaccia(unsigned char Stato)
{
    m_stato = Stato;
    if (Stato > Modifica)
        return;
    m_grid->setEnabled(Stato == Consultazione);
    m_notebook->setCurrentIndex(Stato == Consultazione ? 0 : 1);
    if (Stato != Consultazione)
        m_frame2->EditDescrizione->setFocus();
    m_grid->viewport()->update();
}

QString TPercorsiBaseForm::IDRigaCorrente() const
{
    if (!m_query->Active() || m_query->IsEmpty())
        return QString();
    TField *id = m_query->FieldByName(QStringLiteral("ID"));
    return id ? id->AsString() : QString();
}

void TPercorsiBaseForm::MostraRighe(const QString &ID)
{
    const int posto = m_query->Active() ? m_query->RecNo() : 0;
    if (m_query->Active())
        m_query->Close();
    TIBTransaction &principale = *TabX().IBTransaction1;
    if (principale.InTransaction())
        principale.Commit();
    principale.StartTransaction();
    m_query->Open();
    if (!ID.isEmpty() && m_query->Locate(QStringLiteral("ID"), valoreID(ID), TLocateOptions()))
        return;
    if (posto > 1 && !m_query->IsEmpty()) {
        m_query->First();
        m_query->MoveBy(posto - 1);
    }
}

void TPercorsiBaseForm::MostraBloccoFallito(int Esito)
{
    if (Esito == TDBRecordLocker::Occupato)
        avviso(kInUso);
    else if (Esito == TDBRecordLocker::NessunRecord)
        avviso(kCancellato);
    else
        errore(QStringLiteral("Errore interno: impossibile bloccare il record selezionato\r")
               + m_archivio->UltimaCausa());
}

void TPercorsiBaseForm::ButtonNuovoClick()
{
    ArchivioPercorsiBase::Nuovo nuovo;
    try {
        nuovo = m_archivio->NuovoRecord();
    } catch (const std::exception &e) {
        errore(ConCausa(QStringLiteral("Errore interno: impossibile inserire un nuovo record"), e));
        return;
    }
    if (nuovo.Blocco != TDBRecordLocker::Bloccato) {
        MostraBloccoFallito(nuovo.Blocco);
        MostraRighe(nuovo.ID);
        return;
    }
    m_idCorrente = nuovo.ID;
    MostraRighe(nuovo.ID);
    m_frame2->SettaPerInserimento(m_idCorrente);
    SettaggioInterfaccia(Inserimento);
}

void TPercorsiBaseForm::ButtonEditClick()
{
    if (!m_query->Active() || m_query->IsEmpty()) {
        ui::messageDlg(QStringLiteral("Premere Nuovo per inserire un nuovo record"),
                       ui::MessageKind::Information, ui::Buttons::Ok);
        return;
    }
    const QString id = IDRigaCorrente();
    const int esito = m_archivio->Blocca(id);
    if (esito != TDBRecordLocker::Bloccato) {
        MostraBloccoFallito(esito);
        if (esito == TDBRecordLocker::NessunRecord)
            MostraRighe(QString());
        return;
    }
    // The row as it is now, which the lock keeps so until it is stored.
    std::optional<DatiPercorsoBase> dati;
    try {
        dati = m_archivio->Leggi(id);
    } catch (const std::exception &e) {
        m_archivio->Rilascia();
        errore(ConCausa(QStringLiteral("Errore interno: impossibile leggere il record selezionato"), e));
        return;
    }
    if (!dati) {
        m_archivio->Rilascia();
        avviso(kCancellato);
        MostraRighe(QString());
        return;
    }
    m_idCorrente = id;
    m_frame2->SettaPerEditazione(id, *dati);
    SettaggioInterfaccia(Modifica);
}

void TPercorsiBaseForm::ButtonMemorizzaClick()
{
    if (m_stato != Inserimento && m_stato != Modifica)
        return;
    const DatiPercorsoBase dati = m_frame2->Dati();
    // The checks run with the lock held: a refused entry keeps it.
    const QString controllo = ControlloPercorsoBase(dati.Percorso);
    if (!controllo.isEmpty()) {
        avviso(controllo);
        m_frame2->EditPercorso->setFocus();
        return;
    }
    try {
        m_archivio->Memorizza(m_idCorrente, dati);
    } catch (const std::exception &e) {
        // The row stays, locked, with what was typed: a retry stores it.
        errore(ConCausa(QStringLiteral("Errore interno: impossibile memorizzare le modifiche"), e));
        return;
    }
    SettaggioInterfaccia(Consultazione);
    MostraRighe(m_idCorrente);
}

void TPercorsiBaseForm::ButtonAnnullaClick()
{
    if (m_stato != Inserimento && m_stato != Modifica)
        return;
    const bool inserimento = m_stato == Inserimento;
    try {
        m_archivio->Annulla(m_idCorrente, inserimento);
    } catch (const std::exception &e) {
        errore(ConCausa(QStringLiteral("Errore interno: cancellare manualmente il record con ID ")
                            + m_idCorrente,
                        e));
    }
    SettaggioInterfaccia(Consultazione);
    // After an insert the provisional row is gone: the list stays where it was.
    MostraRighe(inserimento ? QString() : m_idCorrente);
}

void TPercorsiBaseForm::ButtonEliminaClick()
{
    if (!m_query->Active() || m_query->IsEmpty()) {
        avviso(kTabellaVuota);
        return;
    }
    m_idCorrente = IDRigaCorrente();
    const int esito = m_archivio->Blocca(m_idCorrente);
    if (esito == TDBRecordLocker::Errore) {
        errore(QStringLiteral("Errore interno: impossibile eliminare il record selezionato\r")
               + m_archivio->UltimaCausa());
        return;
    }
    if (esito != TDBRecordLocker::Bloccato) {
        MostraBloccoFallito(esito);
        if (esito == TDBRecordLocker::NessunRecord)
            MostraRighe(QString());
        return;
    }
    if (ui::messageDlg(QStringLiteral("Eliminare il record selezionato?"),
                       ui::MessageKind::Confirmation, ui::Buttons::YesNo)
        != ui::Answer::Yes) {
        m_archivio->Rilascia();
        return;
    }
    try {
        m_archivio->Elimina(m_idCorrente);
    } catch (const std::exception &e) {
        errore(ConCausa(QStringLiteral("Errore interno: impossibile eliminare il record selezionato"),
                        e));
        MostraRighe(m_idCorrente);
        return;
    }
    MostraRighe(QString());
}

void TPercorsiBaseForm::ButtonRefreshClick()
{
    MostraRighe(IDRigaCorrente());
}

void TPercorsiBaseForm::SpeedButton1Click()
{
    if (!m_query->Active() || m_query->IsEmpty()) {
        avviso(kTabellaVuota);
        return;
    }
    const QString id = IDRigaCorrente();
    TField *descrizione = m_query->FieldByName(QStringLiteral("DESCRIZIONE"));
    {
        TPercorsiBaseDettaglioSituazioniForm situazioni(
            this, m_cellaDataModule, id,
            descrizione && !descrizione->IsNull() ? descrizione->AsString() : QString());
        ui::current().runModal(situazioni);
    }
    // Its Ok commits the list's transaction, which closes the list.
    MostraRighe(id);
}

bool TPercorsiBaseForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyRelease && m_grid->hasFocus()) {
        m_grid->EseguiVoceDelTasto(static_cast<QKeyEvent *>(event)->key());
    }
    return QWidget::eventFilter(watched, event);
}

void TPercorsiBaseForm::closeEvent(QCloseEvent *event)
{
    if (m_stato == Inserimento || m_stato == Modifica) {
        avviso(QStringLiteral("Memorizzare o annullare le modifiche in corso prima di chiudere la "
                              "finestra"));
        event->ignore();
        return;
    }
    // Closing the list stores its layout.
    if (m_query->Active())
        TCSDGrid::Protetto([&] { m_query->Close(); });
    // The lock transaction goes with the data module.
    if (m_archivio) {
        m_archivio->Rilascia();
        m_archivio.reset();
    }
    m_chiamata.AllaChiusura(*this, kSituazioneFinestra, kProgetto);
    event->accept();
}

} // namespace korvaf
