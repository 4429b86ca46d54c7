/*
 * Runs an editor for the rows of PERCORSIPROGRAMMI on top of TEditorRighe, which is given the
 * table, the query and the two page factories. The page buttons lead to handlers that change state
 * through SettaggioInterfaccia, and this fills the insert/edit page before the new state is shown.
 * Memorizzazione and ButtonEliminaClick call the archive functions and then read the rows afresh.
 * The row in hand is carried in m_chiaveCorrente, which has to be set before the change to
 * Modifica and before a reread that should land on that row.
 */
#include "settings/TPercorsiProgrammiForm.h"

#include "context/callcontext/TTabXForm.h"
#include "platform/firebird/datasets/TIBQuery.h"
#include "platform/ui/UiService.h"
#include "settings/CausaErroreArchivio.h"
#include "settings/ErroreScrittura.h"
#include "settings/TFramePercorsiProgrammiEdit.h"

#include <QPushButton>

namespace korvaf {

namespace {

void avviso(const QString &Testo)
{
    ui::messageDlg(Testo, ui::MessageKind::Warning, ui::Buttons::Ok);
}

} // namespace

TPercorsiProgrammiForm::TPercorsiProgrammiForm(QWidget *parent,
                                               TDataModuleKorvaF *&DataModuleHolder)
    : TEditorRighe(parent, DataModuleHolder,
                   {.Finestra = "PercorsiProgrammiForm",
                    .Notebook = "NotebookEdit",
                    .PannelloGriglia = "PanelGrid",
                    .Griglia = "GridPercorsiProgrammi",
                    .Query = "QueryPercorsiProgrammi",
                    .Sorgente = "SourcePercorsiProgrammi",
                    .Didascalia = "Percorsi programmi",
                    .AltezzaPagine = 152,
                    .CreaConsultazione =
                        [](QWidget *p) { return new TFramePercorsiProgrammiEdit1(p); },
                    .CreaInserimento = [](QWidget *p) { return new TFramePercorsiProgrammiEdit2(p); },
                    .Tabella = "PERCORSIPROGRAMMI",
                    .SQL = {QStringLiteral("SELECT"), QStringLiteral("  *"), QStringLiteral("FROM"),
                            QStringLiteral("  PERCORSIPROGRAMMI")},
                    .SituazioneFinestra = 32,
                    .SituazioneGriglia = 33})
{
    // The casts are unchecked: they rely on CreaConsultazione and CreaInserimento above building
    // exactly these two classes, so a factory and its cast must change together.
    m_frame1 = static_cast<TFramePercorsiProgrammiEdit1 *>(PaginaConsultazione());
    m_frame2 = static_cast<TFramePercorsiProgrammiEdit2 *>(PaginaInserimento());
    Collega(m_frame1->ButtonNuovo, [this] { ButtonNuovoClick(); });
    Collega(m_frame1->ButtonEdit, [this] { ButtonEditClick(); });
    Collega(m_frame1->ButtonElimina, [this] { ButtonEliminaClick(); });
    // The result can be dropped here because a refused or failed store has already been told to
    // the user, and the page stays open.
    Collega(m_frame2->ButtonMemorizza, [this] { Memorizzazione(); });
    Collega(m_frame2->ButtonAnnulla, [this] { ButtonAnnullaClick(); });
}

void TPercorsiProgrammiForm::Inizializzazione()
{
    ApriElenco();
}

void TPercorsiProgrammiForm::SettaggioInterfaccia(unsigned char Stato)
{
    // A new row starts with the number of the current user, or 0 when the call has no TabX. An
    // edit loads whatever m_chiaveCorrente holds, so the caller sets that first.
    if (Stato == Inserimento)
        m_frame2->SettaPerInserimento(Chiamata().TabX() ? TabX().GetNumUser() : 0);
    else if (Stato == Modifica)
        m_frame2->SettaPerEditazione(m_chiaveCorrente);
    MostraStato(Stato);
}

DatiPercorsoProgramma TPercorsiProgrammiForm::RigaCorrente() const
{
    // Reads the query's current row as text. Both callers first make sure that the query is open
    // and not empty.
    DatiPercorsoProgramma d;
    d.IDUtente = testoCampo(&Query(), "IDUTENTE");
    d.Programma = testoCampo(&Query(), "PROGRAMMA");
    d.NomeContenuto = testoCampo(&Query(), "NOMECONTENUTO");
    d.PercorsoProgramma = testoCampo(&Query(), "PERCORSOPROGRAMMA");
    d.PercorsoContenuto = testoCampo(&Query(), "PERCORSOCONTENUTO");
    return d;
}

void TPercorsiProgrammiForm::MostraRighe(const DatiPercorsoProgramma *Chiave)
{
    // Without a key the base class gets an empty field list and an invalid value, so no row is
    // searched for.
    if (!Chiave) {
        TEditorRighe::MostraRighe(QString(), QVariant());
        return;
    }
    // The values must stand in the same order as the field names. The user ID is kept as text and
    // becomes a number here: " 12 " gives 12, and text that is no number gives 0.
    TEditorRighe::MostraRighe(QStringLiteral("IDUTENTE;PROGRAMMA;NOMECONTENUTO"),
                              QVariantList{Chiave->IDUtente.trimmed().toInt(), Chiave->Programma,
                                           Chiave->NomeContenuto});
}

void TPercorsiProgrammiForm::ButtonNuovoClick()
{
    SettaggioInterfaccia(Inserimento);
}

void TPercorsiProgrammiForm::ButtonEditClick()
{
    if (!Query().Active() || Query().IsEmpty()) {
        avviso(QStringLiteral("Nessun record selezionato"));
        return;
    }
    // The key is copied before the state changes, since SettaggioInterfaccia hands it to the edit
    // page.
    m_chiaveCorrente = RigaCorrente();
    SettaggioInterfaccia(Modifica);
}

void TPercorsiProgrammiForm::ButtonAnnullaClick()
{
    SettaggioInterfaccia(Consultazione);
}

// Returns true only when the row was written. Each refusal leaves the state as it was, so the user
// can correct the values and try again.
bool TPercorsiProgrammiForm::Memorizzazione()
{
    if (StatoInterfaccia() != Inserimento && StatoInterfaccia() != Modifica)
        return false;
    const DatiPercorsoProgramma dati = m_frame2->Dati();
    const QString controllo = ArchivioPercorsiProgrammi::Controllo(dati);
    if (!controllo.isEmpty()) {
        avviso(controllo);
        return false;
    }
    TTabXForm &tabX = TabX();
    try {
        // Only an insertion looks for a duplicate: a row being edited is already in the table and
        // would be found as its own duplicate.
        if (StatoInterfaccia() == Inserimento
            && ArchivioPercorsiProgrammi::Duplicato(*tabX.IBDatabase1, dati)) {
            avviso(QStringLiteral("Programma e nome contenuto già definiti per questo ID utente"));
            return false;
        }
        ArchivioPercorsiProgrammi::Memorizza(*tabX.IBDatabase1, dati);
    } catch (const std::exception &e) {
        ui::messageDlg(ConCausaRifiuto(QStringLiteral("Errore interno durante il salvataggio dei dati:"), e),
                       ui::MessageKind::Error, ui::Buttons::Ok);
        return false;
    }
    // The stored values become the key, so the grid lands on the row just saved, a newly inserted
    // one included.
    m_chiaveCorrente = dati;
    SettaggioInterfaccia(Consultazione);
    MostraRighe(&m_chiaveCorrente);
    return true;
}

void TPercorsiProgrammiForm::ButtonEliminaClick()
{
    if (!Query().Active() || Query().IsEmpty()) {
        avviso(QStringLiteral("Nessun record selezionato"));
        return;
    }
    if (ui::messageDlg(QStringLiteral("Confermare l'eliminazione della causale?"),
                       ui::MessageKind::Confirmation, ui::Buttons::YesNo)
        != ui::Answer::Yes)
        return;
    // Taken before the deletion because the same key serves both to delete the row and to find it
    // again if the deletion fails.
    m_chiaveCorrente = RigaCorrente();
    TTabXForm &tabX = TabX();
    bool cancellato = false;
    try {
        cancellato = ArchivioPercorsiProgrammi::Elimina(*tabX.IBDatabase1, m_chiaveCorrente);
    } catch (const std::exception &e) {
        ui::messageDlg(ConCausaRifiuto(QStringLiteral("Errore interno durante l'eliminazione:"), e),
                       ui::MessageKind::Error, ui::Buttons::Ok);
        MostraRighe(&m_chiaveCorrente);
        return;
    }
    // False means that there was no such row left to delete. The rows are reread in both cases,
    // without a key because the row is gone.
    if (!cancellato)
        avviso(QStringLiteral("Il record selezionato è già stato cancellato da un altro utente"));
    MostraRighe(nullptr);
}

} // namespace korvaf
