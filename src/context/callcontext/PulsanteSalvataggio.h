#pragma once

#include <QString>

class QAbstractButton;

namespace korvaf {

// The save button of a data-entry window tells whether the window holds
// changes not yet saved: by its mark (0 saved, 1 changed; the window's
// "tag" of the button) and by its picture, red while changed and green
// once saved. The mark lives in the button itself, so that every helper
// handed the button reads and sets the same one.

// The button's mark (0 when never set).
int TagPulsante(const QAbstractButton &Pulsante);
bool PulsanteModificato(const QAbstractButton &Pulsante);
// Sets the mark and shows the picture of that file (a missing file shows
// none).
void SegnaPulsante(QAbstractButton &Pulsante, int Tag, const QString &Immagine);
// The file of the picture the button shows, empty when none was set.
QString ImmaginePulsante(const QAbstractButton &Pulsante);

} // namespace korvaf
