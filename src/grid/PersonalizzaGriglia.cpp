/*
 * Runs the layout editor over a grid as a modal window and carries out the two commands the editor
 * hands back through callbacks: the reset to the base look and the copy of another user's layout.
 * The grid's layout is saved first, the editor works on the stored rows, and the grid then drops
 * what it remembers of them and loads them again. Both commands keep one order: the editor's
 * pending edits are discarded, the stored rows change, the grid forgets its copy, the data reopen
 * and the editor reloads.
 */
#include "grid/PersonalizzaGriglia.h"

#include "grid/PersonalizzazioneAspetto.h"
#include "grid/TAcqAspettoDaForm.h"
#include "grid/TAvDEZGrForm.h"
#include "grid/TCSDGrid.h"
#include "grid/TPCSDGridForm.h"
#include "platform/firebird/datasets/TIBQuery.h"
#include "platform/firebird/datasets/TIBTable.h"
#include "platform/ui/UiService.h"

#include <QDialog>

namespace korvaf {

namespace {

ChiaveAspetto chiaveDi(const TCSDGrid &griglia)
{
    ChiaveAspetto chiave;
    chiave.Situazione = griglia.SituazioneMemorizzata();
    chiave.Utente = griglia.Utente;
    chiave.Progetto = griglia.CodiceProgetto;
    chiave.TabellaAspetto = griglia.TabellaAspettoGriglia;
    // With no name from the grid, the position table keeps the default set in ChiaveAspetto.
    if (!griglia.TabellaPosizioneFinestre.isEmpty())
        chiave.TabellaPosizioni = griglia.TabellaPosizioneFinestre;
    return chiave;
}

// Raises the reset flag for its lifetime, so that an error cannot leave it
// up (the windows would never save that layout again).
class FlagAzzeramento
{
public:
    explicit FlagAzzeramento(TCSDGrid &griglia) : m_griglia(griglia)
    {
        m_griglia.AzzeramentoAspetto = true;
    }
    ~FlagAzzeramento() { m_griglia.AzzeramentoAspetto = false; }

private:
    TCSDGrid &m_griglia;
};

// The data opened again under the stored layout; the sort is decided anew
// from it when the data open.
void riapriDati(TCSDGrid &griglia)
{
    // The sort has to be cleared before the data open, or the old one would still be there when
    // the new one is decided.
    griglia.Ordinamento.Azzera();
    switch (griglia.TipoTabella()) {
    case TCSDGrid::SorgenteQuery:
        if (TIBQuery *query = griglia.Query()) {
            query->Close();
            // Back to the base SQL, which drops the lines a search had added; the recorded
            // condition is cleared with it so that the two still agree.
            query->SQL() = griglia.SQLIniziale;
            griglia.CondizioneCorrente.clear();
            query->Open();
        }
        break;
    case TCSDGrid::SorgenteTabella:
        if (TIBTable *tabella = griglia.Tabella()) {
            tabella->Close();
            tabella->Open();
        }
        break;
    default:
        // An in-memory table keeps its rows; only the look starts again.
        break;
    }
}

// Every column as the grid shows it with no layout.
void aspettoPredefinito(TCSDGrid &griglia)
{
    for (int i = 0; i < griglia.ColumnCount(); ++i) {
        griglia.Modello().Aspetto(i) = AspettoColonna();
        griglia.SetColonnaVisibile(i, true);
    }
    griglia.Modello().AggiornaTitoli();
}

QFont fontLimitato(const QFont &font)
{
    // A 14 point font comes out at 10 and a 9 point one stays at 9. A font sized in pixels reports
    // -1 here and passes unchanged.
    QFont f = font;
    if (f.pointSize() > 10)
        f.setPointSize(10);
    return f;
}

} // namespace

void AzzeraAspettoGriglia(TCSDGrid &griglia, TPCSDGridForm &editor)
{
    TAvDEZGrForm avviso(&editor);
    avviso.setFont(editor.font());
    ui::current().runModal(avviso);
    // Any result but 1 ends here, before anything is touched.
    if (avviso.Risultato != 1)
        return;
    TIBDatabase *database = griglia.GetDatabaseImpostazioni();
    if (!database)
        return;
    // Declared before the first change, the flag stays up through the save and the editor's
    // reload, and falls when the function returns.
    FlagAzzeramento flag(griglia);
    editor.ScartaModifiche();
    PersonalizzazioneAspetto(*database, chiaveDi(griglia)).Azzera();
    // Must come between the deletion and the reopening, which would otherwise meet the layout just
    // deleted, still remembered by the grid.
    griglia.DimenticaAspettoMemorizzato();
    riapriDati(griglia);
    aspettoPredefinito(griglia);
    // The rows were deleted above, so this save stores the default look as the new layout before
    // the editor loads it.
    griglia.SalvaAspettoGriglia();
    editor.CaricaGriglia();
}

void AcquisisciAspettoGriglia(TCSDGrid &griglia, TPCSDGridForm &editor)
{
    TIBDatabase *database = griglia.GetDatabaseImpostazioni();
    if (!database)
        return;
    const PersonalizzazioneAspetto archivio(*database, chiaveDi(griglia));
    TAcqAspettoDaDEZGridForm scelta(archivio.AltriUtenti(), &editor);
    scelta.setFont(griglia.font());
    if (ui::current().runModal(scelta) != QDialog::Accepted)
        return;
    const QString testo = scelta.CodiceUtenteScelto();
    // The code arrives as text, so it is checked before the flag goes up or any edit is discarded.
    const std::optional<int> utente = CodiceUtenteValido(testo);
    if (!utente) {
        ui::messageDlg(QStringLiteral("Id utente non valido: %1").arg(testo),
                       ui::MessageKind::Warning, ui::Buttons::Ok);
        return;
    }
    FlagAzzeramento flag(griglia);
    editor.ScartaModifiche();
    QString errore;
    const auto esito = archivio.CopiaDa(*utente, &errore);
    // Placed before the switch so that it holds for all three outcomes. After a failure the
    // rollback has left the stored rows as they were, so reloading the editor is enough and the
    // data are not reopened.
    griglia.DimenticaAspettoMemorizzato();
    switch (esito) {
    case PersonalizzazioneAspetto::EsitoCopia::AzzeramentoFallito:
        editor.CaricaGriglia();
        ui::messageDlg(QStringLiteral("Fallito azzeramento aspetto griglia:\r") + errore,
                       ui::MessageKind::Error, ui::Buttons::Ok);
        return;
    case PersonalizzazioneAspetto::EsitoCopia::CopiaFallita:
        editor.CaricaGriglia();
        ui::messageDlg(QStringLiteral("Fallito copia aspetto griglia:\r") + errore,
                       ui::MessageKind::Error, ui::Buttons::Ok);
        return;
    case PersonalizzazioneAspetto::EsitoCopia::Copiata:
        break;
    }
    riapriDati(griglia);
    // riapriDati does not reopen an in-memory source, so the copied layout is applied here by an
    // explicit load.
    if (griglia.TipoTabella() == TCSDGrid::SorgenteMemoria)
        griglia.CaricaAspettoGriglia();
    editor.CaricaGriglia();
}

void EseguiPersonalizzaGriglia(TCSDGrid &griglia)
{
    // Saved before the editor is built, so that the editor starts from the grid as the user sees
    // it now.
    griglia.SalvaAspettoGriglia();
    TIBDatabase *database = griglia.GetDatabaseImpostazioni();
    if (!database)
        return;
    TPCSDGridForm editor(&griglia, *database, chiaveDi(griglia));
    editor.setFont(fontLimitato(griglia.font()));
    editor.setWindowTitle(QStringLiteral("Personalizzazione Griglia"));
    // Both callbacks hold the local editor and the grid by reference; this works because runModal
    // returns before either goes out of scope.
    editor.OnAspettoBase = [&] { AzzeraAspettoGriglia(griglia, editor); };
    editor.OnAcqAspettoDa = [&] { AcquisisciAspettoGriglia(griglia, editor); };
    ui::current().runModal(editor);
    // The editor writes captions, colours and visibility straight into the
    // stored layout.
    griglia.DimenticaAspettoMemorizzato();
    griglia.CaricaAspettoGriglia();
}

} // namespace korvaf
