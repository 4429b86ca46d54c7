/*
 * Works out the layout of the record dialog without creating a widget: first the merged list of
 * fields, then one row for each with its vertical place and extras. A single y runs through the
 * rows, so a decode line pushes down what follows.
 */
#include "tableforms/RigheNuovoForm.h"

namespace korvaf {

QStringList CampiNuovoForm(const QList<CampoDEZ> &CampiVis, const QStringList &Catalogo)
{
    QStringList campi;
    // The first spelling wins: with "Codice" in CampiVis, a catalogue "CODICE" is not added again.
    auto aggiungi = [&campi](const QString &campo) {
        if (!campi.contains(campo, Qt::CaseInsensitive))
            campi << campo;
    };
    for (const CampoDEZ &voce : CampiVis)
        aggiungi(voce.Nome);
    for (const QString &campo : Catalogo)
        aggiungi(campo.trimmed());
    return campi;
}

QList<RigaNuovoForm> RigheNuovoForm(const QList<CampoDEZ> &CampiVis, const QStringList &Catalogo,
                                    const QString &CampoFile)
{
    QList<RigaNuovoForm> righe;
    int y = 5;
    for (const QString &campo : CampiNuovoForm(CampiVis, Catalogo)) {
        RigaNuovoForm riga;
        riga.Campo = campo;
        riga.Top = y;
        for (const CampoDEZ &voce : CampiVis)
            if (voce.Nome == campo && voce.Tipo == QLatin1String("Combo"))
                riga.Valori << voce.Valori;
        riga.BottoneFile = CampoFile == campo;
        y += 30;
        // A first field with a decode has Top 5 and TopDecodifica 35, and the next field starts at
        // 65. Fields found only in the catalogue match no entry and take 30.
        for (const CampoDEZ &voce : CampiVis) {
            if (voce.Nome != campo)
                continue;
            if (voce.HaRicercaSecLiv())
                riga.BottoneRicerca = true;
            if (voce.Decodifica.Presente) {
                riga.Decodifica = true;
                riga.EtichettaDecodifica = voce.Decodifica.Etichetta;
                riga.TopDecodifica = y;
                y += 30;
            }
        }
        righe << riga;
    }
    return righe;
}

} // namespace korvaf
