#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace korvaf {

// One visible column of a grid layout, as the listing prints it.
struct ColonnaListino
{
    QString NomeCampo;   // the data field the column shows
    QString NomeColonna; // its caption
    double Larghezza = 0; // its width on screen, in pixels
};

// The page orientations of a listing.
inline const QString OrientamentoVerticale = QStringLiteral("VERTICALE");
inline const QString OrientamentoOrizzontale = QStringLiteral("ORIZZONTALE");

// What the listing's project file says besides its columns.
struct OpzioniListino
{
    QString Intestazione1;
    QString Intestazione2;
    quint8 AllineaIntestazione = 0; // 0 left, 1 centre
    QString OrientamentoPagina = OrientamentoVerticale;
    int DimensioneFont = 10;        // points of the data font
    bool NumeraPagine = false;
    bool TroncaTesti = false;       // cut texts at the cell border instead of wrapping
    bool ForzaUltimaColonna = false; // one more column than fits, cut at the page's edge
};

// The millimetres the columns may use across the page: 195 portrait
// ("VERTICALE"), 282 for any other orientation.
int LarghezzaDisponibile(const QString &OrientamentoPagina);

// A screen width in whole millimetres: truncated to whole pixels, divided
// by 3.7795 pixels per millimetre, rounded to the nearest, a half to even.
int LarghezzaColonnaMm(double Larghezza);

// How many of the columns, in order, the listing prints: those that fit
// in Disponibile millimetres, and, when Forza is set, the first one that
// does not (cut to the page). Columns after it are never printed.
int ColonneStampate(const QList<ColonnaListino> &Colonne, int Disponibile, bool Forza);

// The text of the listing's project file: the report engine's version-6
// project of one A4 page with the table of the first Conteggio columns,
// the two heading rows and the page number, every line ended by CR LF.
QString TestoProgettoListino(const QList<ColonnaListino> &Colonne, int Conteggio,
                             const OpzioniListino &Opzioni);

// The same as the file holds it: Windows-1252, no byte-order mark.
QByteArray ByteProgettoListino(const QList<ColonnaListino> &Colonne, int Conteggio,
                               const OpzioniListino &Opzioni);

} // namespace korvaf
