#pragma once

#include <QString>

class QWidget;

namespace korvaf {

// Reads "Nome Server" and "Lettera Disco Server" of the dati.ini in
// Cartella (a folder text with its closing separator, or empty for the
// current folder). When the file names no server, says "Non trovato
// dati.ini" and asks the computer name and its drive letter in the
// two-field dialog (owner Proprietario); a confirmed answer is written to
// dati.ini (the letter only when given). Risultato receives the server,
// empty when none is known.
void ChiediServerDatiIni(QString &Server, QString &Lettera, const QString &Cartella,
                         QWidget *Proprietario, QString &Risultato);

} // namespace korvaf
