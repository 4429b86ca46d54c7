#pragma once

#include <QString>

class QWidget;

namespace korvaf {

class TCSDGridStampa;
class TIBDatabase;

// What a grid hands to its listing when the user asks for "Stampa", after
// it has saved its column layout (the listing prints the visible columns
// of that saved layout, in their order and widths).
struct DescrizioneStampaGriglia
{
    int CodiceProgetto = 0;
    // The situation code the layout was just saved under, as the grid keeps
    // it: negative once the user's layouts are no longer memorised.
    int SituazioneMemorizzata = 0;
    int Utente = 0;
    QString NomeTabella;   // the print's title
    QString SQL;           // the query's text as it stands: base SQL, search and order
    QString DirectoryBin;  // the program's base folder; the project goes to its "report"
    TIBDatabase *DatabaseImpostazioni = nullptr; // holds STOASP1; not owned
};

// The text a grid shows when its kind of data cannot be printed.
inline const QString kStampaNonDisponibile =
    QStringLiteral("Funzionalità non disponibile per questo tipo di vista");

// Whether a grid of this TipoTabella can print (only query grids, kind 0);
// for the others the warning above is shown and false returned.
bool StampaGrigliaDisponibile(int TipoTabella);

// Makes the grid's print (owned by Griglia, which keeps it until it goes)
// from the description and runs its options dialog modally, with the
// grid's font. Returns the print.
TCSDGridStampa *ApriStampaGriglia(const DescrizioneStampaGriglia &Descrizione, QWidget *Griglia);

} // namespace korvaf
