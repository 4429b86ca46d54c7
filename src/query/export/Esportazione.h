#pragma once

#include "query/export/RegoleEsportazione.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace korvaf {

class CodiciColonne;
class RispostaQuery;
class TTabXForm;

// What the query window hands its export.
struct AmbitoEsportazione
{
    QWidget *Finestra = nullptr;          // owner of the dialogs
    RispostaQuery *Risposta = nullptr;    // the answer shown
    const CodiciColonne *Codici = nullptr;
    QString NomeTabella;                  // the window's table
    QString Ditta;                        // company (ini section)
    TTabXForm *Contesto = nullptr;        // the window's private context, or none
    QString Testo;                        // the export file name the launcher gave, or empty
    // Set while the text file is written (the window's activation then does
    // nothing); may be empty.
    std::function<void(bool)> EsportazioneInCorso;
    // The window's parameter reader; empty: CaricaParametroQuery.
    std::function<QString(const QString &)> CaricaParametro;
    // What the user set in the new export's window when it failed: the
    // older export's window opens with it.
    std::optional<RegoleEsportazione::SceltaEsportazione> SceltaPrecedente;
};

// Starts the spreadsheet program on a file, detached; false when it could
// not start. Tests put their own in place.
using AvvioProgramma = std::function<bool(const QString &Programma, const QStringList &Argomenti)>;
void ImpostaAvvioProgramma(AvvioProgramma Avvio); // empty: the real start

// "Esporta": the options dialog, then the writer of the chosen kind, then
// the spreadsheet program when asked. Refusals and the failures of the
// table copies and conversions are shown here; any other failure raises.
// A text file that cannot be written is told (the file and the cause),
// then EEsportazioneSegnalata is raised: the caller runs EsportaVecchio
// without telling it again. TipoScelto, when given, receives the keyword
// of the kind chosen as soon as the dialog closes.
void EsportaNuovo(AmbitoEsportazione &Ambito, QString *TipoScelto = nullptr);

// The older text export on the answer itself (no count, no progress, a
// plain header); its window shows what the user set in the failed one.
// Raises on failure (EEsportazione names the file and the cause).
void EsportaVecchio(AmbitoEsportazione &Ambito);

// What the window's "&Esporta" runs: EsportaNuovo; what it raises is told
// (the kind and the cause), and for a text file EsportaVecchio then runs;
// whatever the latter raises is shown. Never raises.
void Esporta(AmbitoEsportazione &Ambito);

} // namespace korvaf
