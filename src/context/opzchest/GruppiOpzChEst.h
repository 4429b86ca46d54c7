#pragma once

#include <QList>
#include <QString>

namespace korvaf {

// A group of the options window of the external functions: one purpose
// served by an outside function (enabled, library file, function name:
// a row of CHIAMATEESTERNE), or a switch kept as a TABX value of all users.
struct GruppoOpzChEst
{
    int Numero;           // 1 .. 15: the suffix of its controls' names
    int Pagina;           // 1 .. 3
    QString Didascalia;
    int VoceCodici;       // entry of CodiciSituazione holding the ID; 0 for a TABX switch
    QString NomeOpzione;  // NOMEOPZIONE of a new row, or the TABX name of the switch
    QString FunzioneDefault; // empty for the TABX switches
    QString Nota;         // the note of a switch group

    bool Configurabile() const { return VoceCodici != 0; }
};

// The fifteen groups in order.
const QList<GruppoOpzChEst> &GruppiOpzChEst();

// The library the "Default" buttons fill in.
inline QString LibreriaDefaultOpzChEst()
{
    return QStringLiteral("DravoPX.dll");
}

// The TABX names of the switches of groups 11 and 15.
inline QString NomeDecodificaScadenzePX() { return QStringLiteral("DecodificaScadenzePX"); }
inline QString NomeRibaltaScadPX() { return QStringLiteral("RibaltaScadPX"); }
inline QString NomeCalcolaImportiScadOrdPX() { return QStringLiteral("CalcolaImportiScadOrdPX"); }

} // namespace korvaf
