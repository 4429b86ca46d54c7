#pragma once

#include <QPoint>
#include <QRect>

#include <optional>

class QWidget;

namespace korvaf {

class TIBDatabase;

// The position and size a window had when it last closed, per project,
// situation and user: a row of STOPOS1 (POSX, POSY, DIMX, DIMY) in
// Database, usually the archive. Each runs in a short transaction of its
// own; a missing table or a lock conflict raises EIBError.

// Moves and sizes the window as its row says; without a row the window
// keeps its own geometry.
void CaricaPosizioneFinestra(QWidget &Form, int CodiceUtente, int CodiceSituazione,
                             int CodiceProgetto, TIBDatabase &Database);
// The place alone (POSX, POSY) of the row, for a window that shares the
// row with others of another size; none without a row or with a row that
// lacks either coordinate.
std::optional<QPoint> PostoMemorizzato(int CodiceUtente, int CodiceSituazione,
                                       int CodiceProgetto, TIBDatabase &Database);
// Whether a window at this place and size would show on a screen: a
// window closed minimised stores a place far off (-32000), and one stored
// on a screen no longer attached would open out of reach.
bool PostoRaggiungibile(const QRect &Posto);
// Writes the window's geometry: a new row the first time, a rewrite of the
// row when the window moved or changed size, nothing when it did not.
void SalvaPosizioneFinestra(QWidget &Form, int CodiceUtente, int CodiceSituazione,
                            int CodiceProgetto, TIBDatabase &Database);

} // namespace korvaf
