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
};

// Writes the values of a settings window for all users, all in one
// transaction of the context's archive that does not wait for rows others
// hold: every value is stored, or none. Empty when done; otherwise the
// message for the user, "Errore: " and the cause ("Errore interno: " when
// the fault is the program's own, ColpaDelProgramma), with nothing stored.
QString ScriviImpostazioni(TTabXForm &TabX, const QList<ValoreImpostazione> &Valori);

} // namespace korvaf
