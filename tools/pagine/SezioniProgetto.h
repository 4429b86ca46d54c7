#pragma once

// The sections of a list print engine's project file, as the stand-ins of
// the print libraries read it: top-level sections ("[Layout]"), nested ones
// (" [Columns]" followed by a "{" ... "}" block) and their "key=value"
// entries, kept by key and, in order, as written.

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace pagine {

struct Sezione
{
    QString nome;
    QHash<QString, QString> voci;
    // Every entry in file order (a key may repeat, as the column lines of a
    // list, whose key is ",Width").
    QList<QPair<QString, QString>> righe;
    std::vector<std::unique_ptr<Sezione>> figli;

    const Sezione *figlio(const QString &n) const;
    QList<const Sezione *> figli_(const QString &n) const;
    const Sezione *percorso(const QStringList &nomi) const;
    int intero(const QString &chiave, int predefinito = 0) const;
};

// The sections of the project's text (already decoded).
std::unique_ptr<Sezione> analizzaProgetto(const QString &testo);

} // namespace pagine
