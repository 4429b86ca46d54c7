#pragma once

// What the stand-in prints: the rows of a report's tables, laid out as a
// text report's pages or drawn as a chart.

#include "ReportCrpe.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace crpe {

// A text report: the pages in page order, each its lines in line order.
struct PagineTesto
{
    QList<QStringList> pagine;
};

// A chart's values: the x labels sorted, the series in order of first
// appearance, each series' value per label (summed, 0 when missing).
struct DatiGrafico
{
    QStringList etichette;
    QStringList serie;
    QList<QList<double>> valori; // [serie][etichetta]
};

// The texts of the chart's formulas, unquoted.
struct TestiGrafico
{
    QString titolo;
    QString asseX;
    QString asseY;
    QString asseZ;
};

// A formula's text as the caller set it: '...' with '' for an apostrophe
// gives what is inside; any other text is taken as it stands.
QString testoFormula(const QString &Formula);

// The folder or file, found ignoring letter case folder by folder when the
// path as written is missing; the path unchanged when nothing matches.
QString trovaPercorso(const QString &Percorso);

// Reads the rows of the tables (copied, the tables closed). Raise
// std::runtime_error naming the table.
PagineTesto leggiPagine(const QString &TabellaPagine, const QString &TabellaRighe);
DatiGrafico leggiGrafico(const QString &Tabella);

// Writes the PDF; returns the number of pages.
int scriviTesto(const ReportCrpe &R, const PagineTesto &P, const QString &Titolo, const QString &Pdf);
void mostraTesto(const ReportCrpe &R, const PagineTesto &P, const QString &Titolo);
// Writes the chart as a PDF page and a PNG picture.
void scriviGrafico(const ReportCrpe &R, const DatiGrafico &D, const TestiGrafico &T, const QString &Pdf,
                   const QString &Png);
void mostraGrafico(const ReportCrpe &R, const DatiGrafico &D, const TestiGrafico &T, const QString &Titolo);

} // namespace crpe
