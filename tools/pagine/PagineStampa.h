#pragma once

// Pages drawn by a print library's stand-in: written as a PDF file, or
// shown in Qt's print preview. The caller draws every page with one
// function, which starts each page after the first (device.newPage()).

#include <QPageLayout>
#include <QString>

#include <functional>

class QPagedPaintDevice;
class QPainter;

namespace pagine {

// Draws every page on the device, whose resolution is dpi dots per inch.
using Disegno = std::function<void(QPainter &painter, QPagedPaintDevice &device, int dpi)>;

// A4 without margins, upright or turned.
QPageLayout impostazionePagina(bool orizzontale);

// Writes the pages to the PDF file Pdf (replaced). Raises
// std::runtime_error, naming the file, when it cannot be written.
void scriviPdf(const QString &Pdf, bool orizzontale, const QString &titolo, const QString &creatore,
               const Disegno &disegno);

// Shows the pages in Qt's print preview: modal (returns when it is
// closed) or a window of its own that outlives the call and frees itself
// when closed.
void mostraAnteprima(bool orizzontale, const QString &titolo, const Disegno &disegno, bool modale);

// True when windows can be shown: a widget application on a platform
// that has a screen.
bool conDisplay();

} // namespace pagine
