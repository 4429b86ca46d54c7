/*
 * Runs a caller's drawing function against either a PDF writer or a print preview, with the same
 * borderless A4 layout for both. The function receives the painter, the device and its resolution,
 * so it must scale by the dpi it is given: 600 for the PDF, the printer's own value in the
 * preview. Both paths need a running GUI application, and conDisplay tells whether a window can be
 * shown.
 */
#include "PagineStampa.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <stdexcept>

namespace pagine {

namespace {

constexpr int kDpiPdf = 600;

[[noreturn]] void nonScrivibile(const QString &Pdf, const QString &causa)
{
    throw std::runtime_error(("file " + Pdf + " non scrivibile" + (causa.isEmpty() ? QString() : ": " + causa))
                                 .toStdString());
}

} // namespace

QPageLayout impostazionePagina(bool orizzontale)
{
    return QPageLayout(QPageSize(QPageSize::A4),
                       orizzontale ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

void scriviPdf(const QString &Pdf, bool orizzontale, const QString &titolo, const QString &creatore,
               const Disegno &disegno)
{
    {
        // QPdfWriter says nothing of a file it cannot write.
        QFile prova(Pdf);
        // Opening for writing creates or empties the file, so a previous PDF is lost even if the
        // drawing fails later. The probe closes at the end of the block, before the writer opens
        // the same path.
        if (!prova.open(QIODevice::WriteOnly))
            nonScrivibile(Pdf, prova.errorString());
    }
    QPdfWriter writer(Pdf);
    writer.setResolution(kDpiPdf);
    writer.setPageLayout(impostazionePagina(orizzontale));
    writer.setTitle(titolo);
    writer.setCreator(creatore);
    QPainter painter;
    if (!painter.begin(&writer))
        nonScrivibile(Pdf, QString());
    disegno(painter, writer, kDpiPdf);
    painter.end();
}

void mostraAnteprima(bool orizzontale, const QString &titolo, const Disegno &disegno, bool modale)
{
    auto *printer = new QPrinter(QPrinter::HighResolution);
    printer->setFullPage(true);
    printer->setPageLayout(impostazionePagina(orizzontale));
    printer->setDocName(titolo);
    auto *anteprima = new QPrintPreviewDialog(printer);
    anteprima->setWindowTitle(titolo);
    // The preview may ask for the pages more than once. The function is captured by value because
    // a non-modal window outlives this call; whatever it refers to must live as long.
    QObject::connect(anteprima, &QPrintPreviewDialog::paintRequested, anteprima,
                     [disegno](QPrinter *stampante) {
                         QPainter painter(stampante);
                         disegno(painter, *stampante, stampante->logicalDpiY());
                     });
    // The dialog does not own a printer passed to it. This signal comes after the dialog's own
    // destructor has run, so the printer outlasts its use on both the modal and the non-modal
    // path.
    QObject::connect(anteprima, &QObject::destroyed, [printer] { delete printer; });
    if (modale) {
        anteprima->exec();
        delete anteprima;
        return;
    }
    anteprima->setAttribute(Qt::WA_DeleteOnClose);
    anteprima->show();
}

bool conDisplay()
{
    const QString piattaforma = QGuiApplication::platformName();
    return qobject_cast<QApplication *>(QCoreApplication::instance())
           && piattaforma != QLatin1String("offscreen") && piattaforma != QLatin1String("minimal");
}

} // namespace pagine
