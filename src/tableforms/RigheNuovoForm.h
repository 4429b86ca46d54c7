#pragma once

#include "tableforms/RichiestaDEZ.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvaf {

// One input row of the record dialog, where it stands and what it has.
struct RigaNuovoForm
{
    QString Campo;       // as the request (or else the catalogue) writes it
    QStringList Valori;  // list values: the input is a drop-down list
    int Top = 0;         // of the row caption and the small buttons
    bool BottoneFile = false;
    bool BottoneRicerca = false;
    bool Decodifica = false;
    QString EtichettaDecodifica;
    int TopDecodifica = 0; // of the decode label (the decode box 3 lower)
};

// The dialog's fields: the CampiVis names in order, then the catalogue's
// fields the list lacks, each once without regard to case.
QStringList CampiNuovoForm(const QList<CampoDEZ> &CampiVis, const QStringList &Catalogo);

// The rows: 30 pixels each from the top 5, a decode row another 30.
QList<RigaNuovoForm> RigheNuovoForm(const QList<CampoDEZ> &CampiVis, const QStringList &Catalogo,
                                    const QString &CampoFile);

} // namespace korvaf
