/*
 * Checks whether a grid's kind may print, and turns a description of the grid into a print object
 * whose options dialog then runs modally.
 */
#include "grid/print/StampaGriglia.h"

#include "grid/print/TCSDGridStampa.h"
#include "grid/print/TStDEZGridForm.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/ui/UiService.h"

#include <QWidget>

namespace korvaf {

bool StampaGrigliaDisponibile(int TipoTabella)
{
    if (TipoTabella != 1 && TipoTabella != 2)
        return true;
    ui::messageDlg(kStampaNonDisponibile, ui::MessageKind::Warning, ui::Buttons::Ok);
    return false;
}

TCSDGridStampa *ApriStampaGriglia(const DescrizioneStampaGriglia &Descrizione, QWidget *Griglia)
{
    // The grid as parent deletes the print with itself; with a null Griglia the caller has to
    // delete it.
    auto *stampa = new TCSDGridStampa(Griglia);
    stampa->CodiceProgetto = Descrizione.CodiceProgetto;
    stampa->Situazione = Descrizione.SituazioneMemorizzata;
    stampa->Utente = Descrizione.Utente;
    stampa->Titolo = Descrizione.NomeTabella;
    stampa->SQLStampa = Descrizione.SQL;
    stampa->PercorsoBase = Descrizione.DirectoryBin;
    stampa->DatabaseImpostazioni = Descrizione.DatabaseImpostazioni;

    // The dialog's buttons print while runModal is running, so the print's fields must be filled
    // before it.
    TStDEZGridForm dialogo(Griglia, *stampa);
    if (Griglia)
        dialogo.setFont(Griglia->font());
    ui::current().runModal(dialogo);
    return stampa;
}

} // namespace korvaf
