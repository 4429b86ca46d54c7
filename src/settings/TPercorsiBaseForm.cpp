/*
 * Edits the PERCORSIBASE table with a grid, a page for browsing and a page for typing, all created
 * by TEditorRighe from the description given to its constructor. Edit and delete first lock the
 * current row through m_archivio, while a new record arrives already locked or with the reason it
 * is not. The locked row's ID stays in m_idCorrente until it is stored, cancelled or deleted, and
 * MostraRighe then reopens the list at the right place. Inizializzazione must run before the
 * buttons are used, because it creates m_archivio.
 */
#include "settings/TPercorsiBaseForm.h"

#include "context/callcontext/TTabXForm.h"
#include "context/datamodule/TDataModuleKorvaF.h"
#include "platform/dataset/Field.h"
#include "platform/firebird/datasets/TIBQuery.h"
#include "platform/ui/UiService.h"
#include "settings/CausaErroreArchivio.h"
#include "settings/ErroreScrittura.h"
#include "settings/ControlliPercorsiBase.h"
#include "settings/TFramePercorsiBaseEdit1.h"
#include "settings/TFramePercorsiBaseEdit2.h"
#include "settings/TPercorsiBaseDettaglioSituazioniForm.h"

#include <QLineEdit>
#include <QPushButton>

namespace korvaf {

namespace {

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

// Gives the search a number when the whole text is one: "42" becomes 42, while "A7", or a number
// too large for 64 bits, stays text.
QVariant valoreID(const QString &ID)
{
    bool numero = false;
    const qlonglong n = ID.toLongLong(&numero);
    return numero ? QVariant(n) : QVariant(ID);
}

} // namespace

TPercorsiBaseForm::TPercorsiBaseForm(QWidget *parent, TDataModuleKorvaF *&DataModuleHolder)
    : TEditorRighe(parent, DataModuleHolder,
                   {.Finestra = "PercorsiBaseForm",
                    .Notebook = "NotebookPercorsiBaseEdit",
                    .PannelloGriglia = "PanelPercorsiBaseGrid",
                    .Griglia = "GridPercorsiBase",
                    .Query = "QueryPercorsiBase",
                    .Sorgente = "SourcePercorsiBase",
                    .Didascalia = "Percorsi base",
                    .AltezzaPagine = 136,
                    .CreaConsultazione = [](QWidget *p) { return new TFramePercorsiBaseEdit1(p); },
                    .CreaInserimento = [](QWidget *p) { return new TFramePercorsiBaseEdit2(p); },
                    .Tabella = "PERCORSIBASE",
                    .SQL = {QStringLiteral("SELECT * FROM PERCORSIBASE")},
                    .SituazioneFinestra = 11,
                    .SituazioneGriglia = 12}),
      m_cellaDataModule(DataModuleHolder)
{
    // The casts rely on the two Crea functions above: each page must be created with the class it
    // is cast to here.
    m_frame1 = static_cast<TFramePercorsiBaseEdit1 *>(PaginaConsultazione());
    m_frame2 = static_cast<TFramePercorsiBaseEdit2 *>(PaginaInserimento());
    Collega(m_frame1->ButtonNuovo, [this] { ButtonNuovoClick(); });
    Collega(m_frame1->ButtonEdit, [this] { ButtonEditClick(); });
    Collega(m_frame1->ButtonElimina, [this] { ButtonEliminaClick(); });
    Collega(m_frame1->ButtonRefresh, [this] { ButtonRefreshClick(); });
    Collega(m_frame1->SpeedButton1, [this] { SpeedButton1Click(); });
    Collega(m_frame2->ButtonMemorizza, [this] { ButtonMemorizzaClick(); });
    Collega(m_frame2->ButtonAnnulla, [this] { ButtonAnnullaClick(); });
}

// Releases a lock still held when the window goes in the middle of an edit. After Rilascia has
// run, m_archivio is null and nothing is left to do.
TPercorsiBaseForm::~TPercorsiBaseForm()
{
    if (m_archivio)
        m_archivio->Rilascia();
}

void TPercorsiBaseForm::Inizializzazione()
{
    TTabXForm &tabX = TabX();
    // The archive works on the main database and transaction and also on the data module's second
    // transaction, so it must not outlive the data module.
    m_archivio = std::make_unique<ArchivioPercorsiBase>(*tabX.IBDatabase1, *tabX.IBTransaction1,
                                                        *Chiamata().DataModule()->Transazione2);
    ApriElenco();
}

void TPercorsiBaseForm::SettaggioInterfaccia(unsigned char Stato)
{
    MostraStato(Stato);
    // The first box takes the focus only when the page for typing is in use.
    if (Stato == Inserimento || Stato == Modifica)
        m_frame2->EditDescrizione->setFocus();
}

// Empty when the list is closed or has no rows, which MostraRighe takes as no row to look for.
QString TPercorsiBaseForm::IDRigaCorrente() const
{
    if (!Query().Active() || Query().IsEmpty())
        return QString();
    TField *id = Query().FieldByName(QStringLiteral("ID"));
    return id ? id->AsString() : QString();
}

void TPercorsiBaseForm::MostraRighe(const QString &ID)
{
    if (ID.isEmpty())
        TEditorRighe::MostraRighe(QString(), QVariant());
    else
        TEditorRighe::MostraRighe(QStringLiteral("ID"), valoreID(ID));
}

// Turns each lock result other than Bloccato into its message: a row in use or already deleted is
// a warning, and anything else is an error with the archive's last cause added. It does not touch
// the list; the callers decide whether to reload it.
void TPercorsiBaseForm::MostraBloccoFallito(int Esito)
{
    if (Esito == TDBRecordLocker::Occupato)
        avviso(kInUso);
    else if (Esito == TDBRecordLocker::NessunRecord)
        avviso(kCancellato);
    else
        errore(m_archivio->ConUltimaCausa(
            QStringLiteral("Errore interno: impossibile bloccare il record selezionato")));
}

void TPercorsiBaseForm::ButtonNuovoClick()
{
    ArchivioPercorsiBase::Nuovo nuovo;
    try {
        nuovo = m_archivio->NuovoRecord();
    } catch (const std::exception &e) {
        errore(ConCausaRifiuto(QStringLiteral("Errore interno: impossibile inserire un nuovo record"), e));
        return;
    }
    // The new row has an ID even though it could not be locked, so the list is shown at that row
    // and the typing page stays closed.
    if (nuovo.Blocco != TDBRecordLocker::Bloccato) {
        MostraBloccoFallito(nuovo.Blocco);
        MostraRighe(nuovo.ID);
        return;
    }
    m_idCorrente = nuovo.ID;
    MostraRighe(nuovo.ID);
    // The page is filled before it is shown.
    m_frame2->SettaPerInserimento(m_idCorrente);
    SettaggioInterfaccia(Inserimento);
}

// Locks first and reads afterwards. In the opposite order another user could change the row
// between the two steps, and the page would show old values.
void TPercorsiBaseForm::ButtonEditClick()
{
    if (!Query().Active() || Query().IsEmpty()) {
        ui::messageDlg(QStringLiteral("Premere Nuovo per inserire un nuovo record"),
                       ui::MessageKind::Information, ui::Buttons::Ok);
        return;
    }
    const QString id = IDRigaCorrente();
    const int esito = m_archivio->Blocca(id);
    if (esito != TDBRecordLocker::Bloccato) {
        MostraBloccoFallito(esito);
        // The row no longer exists, so the list is reloaded without looking for it. A row in use
        // is still there and needs no reload.
        if (esito == TDBRecordLocker::NessunRecord)
            MostraRighe(QString());
        return;
    }
    // The row as it is now, which the lock keeps so until it is stored.
    std::optional<DatiPercorsoBase> dati;
    try {
        dati = m_archivio->Leggi(id);
    } catch (const std::exception &e) {
        // The lock is already held here, so each way out that does not open the page must release
        // it, or the row would stay blocked for the others.
        m_archivio->Rilascia();
        errore(ConCausaRifiuto(QStringLiteral("Errore interno: impossibile leggere il record selezionato"), e));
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
    // Does nothing outside an insert or an edit, when there is no row being typed.
    if (StatoInterfaccia() != Inserimento && StatoInterfaccia() != Modifica)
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
        errore(ConCausaRifiuto(QStringLiteral("Errore interno: impossibile memorizzare le modifiche"), e));
        return;
    }
    // Reached only after a successful write. m_idCorrente still names the stored row, so the list
    // reopens on it.
    SettaggioInterfaccia(Consultazione);
    MostraRighe(m_idCorrente);
}

void TPercorsiBaseForm::ButtonAnnullaClick()
{
    if (StatoInterfaccia() != Inserimento && StatoInterfaccia() != Modifica)
        return;
    // Read before the state returns to Consultazione, because both Annulla and the final
    // MostraRighe depend on it.
    const bool inserimento = StatoInterfaccia() == Inserimento;
    try {
        m_archivio->Annulla(m_idCorrente, inserimento);
    } catch (const std::exception &e) {
        // The message gives the ID so the row can be removed by hand. The window still goes back
        // to browsing, as there is nothing left to type.
        errore(ConCausaRifiuto(QStringLiteral("Errore interno: cancellare manualmente il record con ID ")
                            + m_idCorrente,
                        e));
    }
    SettaggioInterfaccia(Consultazione);
    // After an insert the provisional row is gone: the list stays where it was.
    MostraRighe(inserimento ? QString() : m_idCorrente);
}

void TPercorsiBaseForm::ButtonEliminaClick()
{
    if (!Query().Active() || Query().IsEmpty()) {
        avviso(kTabellaVuota);
        return;
    }
    m_idCorrente = IDRigaCorrente();
    const int esito = m_archivio->Blocca(m_idCorrente);
    // A lock error is handled apart from the other results so that the message speaks of deleting;
    // MostraBloccoFallito would speak of locking.
    if (esito == TDBRecordLocker::Errore) {
        errore(m_archivio->ConUltimaCausa(
            QStringLiteral("Errore interno: impossibile eliminare il record selezionato")));
        return;
    }
    if (esito != TDBRecordLocker::Bloccato) {
        MostraBloccoFallito(esito);
        if (esito == TDBRecordLocker::NessunRecord)
            MostraRighe(QString());
        return;
    }
    // The question is asked with the lock held, so the row cannot be taken by another user while
    // the answer is awaited. Answering No has to release it.
    if (ui::messageDlg(QStringLiteral("Eliminare il record selezionato?"),
                       ui::MessageKind::Confirmation, ui::Buttons::YesNo)
        != ui::Answer::Yes) {
        m_archivio->Rilascia();
        return;
    }
    try {
        m_archivio->Elimina(m_idCorrente);
    } catch (const std::exception &e) {
        errore(ConCausaRifiuto(QStringLiteral("Errore interno: impossibile eliminare il record selezionato"),
                        e));
        // The row was not deleted, so the list is shown on it again.
        MostraRighe(m_idCorrente);
        return;
    }
    MostraRighe(QString());
}

void TPercorsiBaseForm::ButtonRefreshClick()
{
    // The ID is read before the list is reopened, so the user stays on the same row.
    MostraRighe(IDRigaCorrente());
}

void TPercorsiBaseForm::SpeedButton1Click()
{
    if (!Query().Active() || Query().IsEmpty()) {
        avviso(kTabellaVuota);
        return;
    }
    // Taken before the dialog opens: once the list is closed, IDRigaCorrente would return an empty
    // text and the position would be lost.
    const QString id = IDRigaCorrente();
    TField *descrizione = Query().FieldByName(QStringLiteral("DESCRIZIONE"));
    {
        // The block destroys the dialog before the list is opened again. A null description is
        // passed as empty text.
        TPercorsiBaseDettaglioSituazioniForm situazioni(
            this, m_cellaDataModule, id,
            descrizione && !descrizione->IsNull() ? descrizione->AsString() : QString());
        ui::current().runModal(situazioni);
    }
    // Its Ok commits the list's transaction, which closes the list.
    MostraRighe(id);
}

// Releases the lock while the database and transactions the archive refers to still exist. The
// reset keeps the destructor from using them later, and a second call does nothing.
void TPercorsiBaseForm::Rilascia()
{
    // The lock transaction goes with the data module.
    if (m_archivio) {
        m_archivio->Rilascia();
        m_archivio.reset();
    }
}

} // namespace korvaf
