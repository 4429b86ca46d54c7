#include "settings/TPercorsiProgrammiForm.h"

#include "context/callcontext/TTabXForm.h"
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
#include "settings/TFramePercorsiProgrammiEdit.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

namespace korvaf {

namespace {

constexpr int kProgetto = 203;
constexpr int kSituazioneFinestra = 32;
constexpr int kSituazioneGriglia = 33;

void avviso(const QString &Testo)
{
    ui::messageDlg(Testo, ui::MessageKind::Warning, ui::Buttons::Ok);
}

QString testoCampo(TIBQuery &Query, const char *Nome)
{
    TField *campo = Query.FindField(QString::fromLatin1(Nome));
    return campo && !campo->IsNull() ? campo->AsString() : QString();
}

} // namespace

TPercorsiProgrammiForm::TPercorsiProgrammiForm(QWidget *parent,
                                               TDataModuleKorvaF *&DataModuleHolder)
    : QWidget(parent), m_chiamata(DataModuleHolder)
{
    setObjectName(QStringLiteral("PercorsiProgrammiForm"));
    setWindowTitle(QStringLiteral("Percorsi programmi"));
    QFont carattere(QStringLiteral("Tahoma"));
    carattere.setPixelSize(13);
    setFont(carattere);
    resize(816, 441);

    m_notebook = new QStackedWidget(this);
    m_notebook->setObjectName(QStringLiteral("NotebookEdit"));
    m_notebook->setGeometry(0, 0, 816, 152);
    auto *consultazione = new QWidget;
    consultazione->setObjectName(QStringLiteral("Consultazione"));
    auto *inserimento = new QWidget;
    inserimento->setObjectName(QStringLiteral("Inserimento"));
    m_notebook->addWidget(consultazione);
    m_notebook->addWidget(inserimento);
    m_frame1 = new TFramePercorsiProgrammiEdit1(consultazione);
    m_frame1->setGeometry(0, 0, 816, 152);
    m_frame2 = new TFramePercorsiProgrammiEdit2(inserimento);
    m_frame2->setGeometry(0, 0, 816, 152);

    auto *pannello = new QWidget(this);
    pannello->setObjectName(QStringLiteral("PanelGrid"));
    pannello->setGeometry(0, 152, 816, 289);
    m_grid = new TCSDGrid(pannello);
    m_grid->setObjectName(QStringLiteral("GridPercorsiProgrammi"));
    m_grid->setGeometry(4, 0, 808, 285);
    m_grid->installEventFilter(this);
    m_grid->OnInizioRicerca = [](TCSDGrid &g) { g.Tag = 1; };
    m_grid->OnFineRicerca = [](TCSDGrid &g) { g.Tag = 0; };

    m_query = new TIBQuery(this);
    m_query->setObjectName(QStringLiteral("QueryPercorsiProgrammi"));
    m_source = new TDataSource(this);
    m_source->setObjectName(QStringLiteral("SourcePercorsiProgrammi"));
    m_source->SetDataSet(m_query);

    const auto collega = [this](QPushButton *b, std::function<void()> lavoro) {
        connect(b, &QPushButton::clicked, this, [lavoro] { TCSDGrid::Protetto(lavoro); });
    };
    collega(m_frame1->ButtonNuovo, [this] { ButtonNuovoClick(); });
    collega(m_frame1->ButtonEdit, [this] { ButtonEditClick(); });
    collega(m_frame1->ButtonElimina, [this] { ButtonEliminaClick(); });
    collega(m_frame2->ButtonMemorizza, [this] { Memorizzazione(); });
    collega(m_frame2->ButtonAnnulla, [this] { ButtonAnnullaClick(); });
    connect(m_frame1->ButtonChiudi, &QPushButton::clicked, this, &QWidget::close);
    SettaggioInterfaccia(Consultazione);
}

TPercorsiProgrammiForm::~TPercorsiProgrammiForm()
{
    if (m_query->Active())
        TCSDGrid::Protetto([&] { m_query->Close(); });
}

TTabXForm &TPercorsiProgrammiForm::TabX() const
{
    return *m_chiamata.TabX();
}

void TPercorsiProgrammiForm::Inizializzazione()
{
    m_chiamata.ApertoDaHost = false;
    const QString icona = QDir(programDir()).filePath(QStringLiteral("Grafica/KORVAD.ICO"));
    if (QFile::exists(icona))
        setWindowIcon(QIcon(icona));
    TTabXForm &tabX = TabX();
    setWindowTitle(QStringLiteral("Percorsi programmi - Utente: ") + tabX.GetNomeUser()
                   + QStringLiteral(" - Ditta: ") + tabX.Ditta());
    TIBDatabase &database = *tabX.IBDatabase1;
    TIBTransaction &principale = *tabX.IBTransaction1;
    if (!principale.InTransaction())
        principale.StartTransaction();
    // The position and the layout are read from tables that may be missing.
    PreparaTabelleGriglia(database, principale);
    m_query->SetDatabase(&database);
    m_query->SetTransaction(&principale);
    m_grid->CodiceProgetto = kProgetto;
    m_grid->Utente = tabX.GetNumUser();
    m_grid->SetSituazione(kSituazioneGriglia);
    m_grid->NomeTabella = QStringLiteral("PERCORSIPROGRAMMI");
    m_grid->TabellaPiccola = true;
    m_grid->DirectoryBin = tabX.GetV(QStringLiteral("BinDir"));
    m_grid->Ditta = tabX.Ditta();
    m_grid->AbilitaRicF5Sempre = true;
    m_query->BeforeOpen = [this](TDataSet &) { QueryBeforeOpen(); };
    m_query->BeforeClose = [this](TDataSet &) { TCSDGrid::Protetto([&] { QueryBeforeClose(); }); };
    const auto mostra = [this](TDataSet &) { m_frame1->Mostra(m_query); };
    m_query->AfterOpen = mostra;
    m_query->AfterScroll = mostra;
    m_query->AfterClose = mostra;
    m_grid->SetDataSource(m_source);
    m_grid->SetSorgenteDati(m_query);
    m_grid->Loaded();
    SettaggioInterfaccia(Consultazione);
    m_query->Open();
    CaricaPosizioneFinestra(*this, tabX.GetNumUser(), kSituazioneFinestra, kProgetto, database);
}

void TPercorsiProgrammiForm::QueryBeforeOpen()
{
    if (m_grid->Tag != 0)
        return;
    const QStringList sql{QStringLiteral("SELECT"), QStringLiteral("  *"), QStringLiteral("FROM"),
                          QStringLiteral("  PERCORSIPROGRAMMI")};
    m_query->SQL() = sql;
    m_grid->SQLIniziale = sql;
    m_grid->CaricaAspettoGriglia();
}

void TPercorsiProgrammiForm::QueryBeforeClose()
{
    if (m_grid->Tag == 0 && m_query->Active() && !m_grid->DisabilitaSalvataggioAspetto
        && !m_grid->AzzeramentoAspetto)
        m_grid->SalvaAspettoGriglia();
}

void TPercorsiProgrammiForm::SettaggioInterfaccia(unsigned char Stato)
{
    m_stato = Stato;
    m_frame1->AbilitaControlli(false);
    m_frame2->AbilitaControlli(false);
    if (Stato == Consultazione) {
        m_grid->setEnabled(true);
        m_notebook->setCurrentIndex(0);
        m_frame1->AbilitaControlli(true);
    } else if (Stato == Inserimento || Stato == Modifica) {
        m_grid->setEnabled(false);
        if (Stato == Inserimento)
            m_frame2->SettaPerInserimento(m_chiamata.TabX() ? TabX().GetNumUser() : 0);
        else
            m_frame2->SettaPerEditazione(m_chiaveCorrente);
        m_frame2->AbilitaControlli(true);
        m_notebook->setCurrentIndex(1);
    }
    m_grid->viewport()->update();
}

DatiPercorsoProgramma TPercorsiProgrammiForm::RigaCorrente() const
{
    DatiPercorsoProgramma d;
    d.IDUtente = testoCampo(*m_query, "IDUTENTE");
    d.Programma = testoCampo(*m_query, "PROGRAMMA");
    d.NomeContenuto = testoCampo(*m_query, "NOMECONTENUTO");
    d.PercorsoProgramma = testoCampo(*m_query, "PERCORSOPROGRAMMA");
    d.PercorsoContenuto = testoCampo(*m_query, "PERCORSOCONTENUTO");
    return d;
}

void TPercorsiProgrammiForm::MostraRighe(const DatiPercorsoProgramma *Chiave)
{
    const int posto = m_query->Active() ? m_query->RecNo() : 0;
    if (m_query->Active())
        m_query->Close();
    // A fresh view: what this window and others stored.
    TIBTransaction &principale = *TabX().IBTransaction1;
    if (principale.InTransaction())
        principale.Commit();
    principale.StartTransaction();
    m_query->Open();
    if (Chiave
        && m_query->Locate(QStringLiteral("IDUTENTE;PROGRAMMA;NOMECONTENUTO"),
                           QVariantList{Chiave->IDUtente.trimmed().toInt(), Chiave->Programma,
                                        Chiave->NomeContenuto},
                           TLocateOptions()))
        return;
    if (posto > 1 && !m_query->IsEmpty()) {
        m_query->First();
        m_query->MoveBy(posto - 1);
    }
}

void TPercorsiProgrammiForm::ButtonNuovoClick()
{
    SettaggioInterfaccia(Inserimento);
}

void TPercorsiProgrammiForm::ButtonEditClick()
{
    if (!m_query->Active() || m_query->IsEmpty()) {
        avviso(QStringLiteral("Nessun record selezionato"));
        return;
    }
    m_chiaveCorrente = RigaCorrente();
    SettaggioInterfaccia(Modifica);
}

void TPercorsiProgrammiForm::ButtonAnnullaClick()
{
    SettaggioInterfaccia(Consultazione);
}

bool TPercorsiProgrammiForm::Memorizzazione()
{
    if (m_stato != Inserimento && m_stato != Modifica)
        return false;
    const DatiPercorsoProgramma dati = m_frame2->Dati();
    const QString controllo = ArchivioPercorsiProgrammi::Controllo(dati);
    if (!controllo.isEmpty()) {
        avviso(controllo);
        return false;
    }
    TTabXForm &tabX = TabX();
    try {
        if (m_stato == Inserimento && ArchivioPercorsiProgrammi::Duplicato(*tabX.IBDatabase1, dati)) {
            avviso(QStringLiteral("Programma e nome contenuto già definiti per questo ID utente"));
            return false;
        }
        ArchivioPercorsiProgrammi::Memorizza(*tabX.IBDatabase1, dati);
    } catch (const std::exception &e) {
        ui::messageDlg(ConCausa(QStringLiteral("Errore interno durante il salvataggio dei dati:"), e),
                       ui::MessageKind::Error, ui::Buttons::Ok);
        return false;
    }
    m_chiaveCorrente = dati;
    SettaggioInterfaccia(Consultazione);
    MostraRighe(&m_chiaveCorrente);
    return true;
}

void TPercorsiProgrammiForm::ButtonEliminaClick()
{
    if (!m_query->Active() || m_query->IsEmpty()) {
        avviso(QStringLiteral("Nessun record selezionato"));
        return;
    }
    if (ui::messageDlg(QStringLiteral("Confermare l'eliminazione della causale?"),
                       ui::MessageKind::Confirmation, ui::Buttons::YesNo)
        != ui::Answer::Yes)
        return;
    m_chiaveCorrente = RigaCorrente();
    TTabXForm &tabX = TabX();
    bool cancellato = false;
    try {
        cancellato = ArchivioPercorsiProgrammi::Elimina(*tabX.IBDatabase1, m_chiaveCorrente);
    } catch (const std::exception &e) {
        ui::messageDlg(ConCausa(QStringLiteral("Errore interno durante l'eliminazione:"), e),
                       ui::MessageKind::Error, ui::Buttons::Ok);
        MostraRighe(&m_chiaveCorrente);
        return;
    }
    if (!cancellato)
        avviso(QStringLiteral("Il record selezionato è già stato cancellato da un altro utente"));
    MostraRighe(nullptr);
}

bool TPercorsiProgrammiForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyRelease && m_grid->hasFocus()) {
        m_grid->EseguiVoceDelTasto(static_cast<QKeyEvent *>(event)->key());
    }
    return QWidget::eventFilter(watched, event);
}

void TPercorsiProgrammiForm::closeEvent(QCloseEvent *event)
{
    if (m_stato == Inserimento || m_stato == Modifica) {
        avviso(QStringLiteral("Memorizzare o annullare le modifiche in corso prima di chiudere la "
                              "finestra"));
        event->ignore();
        return;
    }
    if (m_query->Active())
        TCSDGrid::Protetto([&] { m_query->Close(); });
    m_chiamata.AllaChiusura(*this, kSituazioneFinestra, kProgetto);
    event->accept();
}

} // namespace korvaf
