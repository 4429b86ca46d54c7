#pragma once

#include "context/tabx/ValoriTabX.h"

#include <QList>
#include <QString>

namespace korvaf {

class TTabXForm;

struct ValoreImpostazione
{
    QString Nome;
    QString Valore;
    ColonnaTabX Colonna = ColonnaTabX::Testo;
    // The field's caption in the window, which names it to the user;
    // empty: its name.
    QString Etichetta;
};

// Writes the values of a settings window for all users, all in one
// transaction of the context's archive that does not wait for rows others
// hold: every value is stored, or none. Empty when done; otherwise the
// message for the user, "Errore: " and the cause ("Errore interno: " when
// the fault is the program's own, ColpaDelProgramma), with nothing stored.
// A value with a character the archive cannot hold is refused before the
// transaction, naming its field and the character.
QString ScriviImpostazioni(TTabXForm &TabX, const QList<ValoreImpostazione> &Valori);

} // namespace korvaf
