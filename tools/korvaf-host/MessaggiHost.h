#pragma once

#include <QString>

#include <functional>

class QMessageBox;
class QWidget;

namespace korvafhost {

// Where the host writes a line: the standard output or error by default;
// a test puts its own.
using Scrittura = std::function<void(const QString &riga)>;
Scrittura scritturaSuUscita();
Scrittura scritturaSuErrori();

// The kind of a message box as the host prints it: information, warning,
// error, confirmation, or message for a plain one; input for an input
// dialog.
QString tipoMessaggio(const QMessageBox &Box);

// "[kind] text", with line breaks written as \r and \n.
QString rigaMessaggio(const QString &Tipo, QString Testo);

// Whether the window is a message box or an input dialog: what the host
// answers rather than drives.
bool eMessaggio(const QWidget *Finestra);
// The text a message box or input dialog shows.
QString testoMessaggio(const QWidget &Finestra);
QString tipoMessaggio(const QWidget &Finestra);

// Presses the button of a message box (or input dialog) named by Risposta:
// "Ok", "Sì"/"Si"/"Yes", "No", "Annulla"/"Cancel", or a button's caption
// (ignoring case and the "&" of its mnemonic). False when the box has no
// such button.
bool rispondi(QWidget &Finestra, const QString &Risposta);

// Presses the default button of a message box (OK or Yes), accepts an
// input dialog.
void rispondiPredefinito(QWidget &Finestra);

} // namespace korvafhost
