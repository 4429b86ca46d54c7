#pragma once

#include "settings/ScritturaImpostazioni.h"

#include <QList>
#include <QMap>
#include <QString>

namespace korvaf {

// One value of the company's master data: its TABX key, the control that
// shows it, the label button that leads to it and the most characters
// that may be typed (0: no limit).
struct CampoDitta
{
    QString Chiave;
    QString Controllo;
    QString Bottone;
    QString Etichetta;
    int Lunghezza = 0;
};

// The 19 values, in reading and writing order.
const QList<CampoDitta> &CampiDitta();

// The company name as stored (lines ended by CR LF, as the Windows peers
// read them) and as shown (the lines a stored text has, ended by CR LF, LF
// or CR).
QString RagSocPerArchivio(const QString &Testo);
QString RagSocDaArchivio(const QString &Testo);

// An empty year or a whole number.
bool AnnoValido(const QString &Testo);

// The values a save writes, from the controls' texts by key (the name in
// the memo column, lines ended by CR LF).
QList<ValoreImpostazione> ValoriDitta(const QMap<QString, QString> &Testi);

} // namespace korvaf
