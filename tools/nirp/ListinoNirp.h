#pragma once

// The listing itself: the rows of the request's SQL laid out on pages as
// the project file says, written as a PDF or shown in Qt's print preview.

#include "ProgettoNirp.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace nirp {

struct DatiListino
{
    QStringList campi;          // the names of the result's columns
    QList<QStringList> righe;   // each row's texts, empty for NULL
};

// Runs Sql on the database Archivio (a path or "host:path"). Database
// errors raise std::runtime_error with the server's text.
DatiListino leggiDati(const QString &Archivio, const QString &Sql);

// Writes the listing to the PDF file Pdf; returns the number of pages.
// Raises std::runtime_error when the file cannot be written.
int scriviPdf(const Progetto &P, const DatiListino &D, const QString &Titolo, const QString &Pdf);

// Shows the listing in Qt's print preview and returns when it is closed.
void mostraAnteprima(const Progetto &P, const DatiListino &D, const QString &Titolo);

} // namespace nirp
