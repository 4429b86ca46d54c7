#pragma once

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace korvaf {

// The Copia request of the duplicate command: the table and the key of the
// row to copy (field, value as shown); dated Quando in the library's forms.
QString DocumentoCopia(const QString &TabellaMaster, const QList<QPair<QString, QString>> &Chiave,
                       const QDateTime &Quando = QDateTime::currentDateTime());

// The Incolla request: one CampoPersI per key field, labelled with its
// name; the generator field takes the generator's next value.
QString DocumentoIncolla(const QString &TabellaMaster, const QStringList &CampiChiave,
                         const QString &GeneratoreNome, const QString &GeneratoreCampo);

} // namespace korvaf
