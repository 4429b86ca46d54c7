/*
 * Turns a picture path into an image or a notice, choosing the decoder by extension. JPEG data is
 * read whole into memory and decoded by libjpeg, whose fatal errors jump back into CaricaJpeg,
 * which cleans up and throws. The Qt branch turns a null image into the same EImmagine.
 */
#include "tableforms/AnteprimaImmagine.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace korvaf {

EImmagine::EImmagine(const QString &Messaggio)
    : std::runtime_error(Messaggio.toStdString()), m_messaggio(Messaggio)
{
}

namespace {

struct ErroreJpeg
{
    // Must stay the first member: esciJpeg casts the jpeg_error_mgr pointer back to the whole
    // ErroreJpeg.
    jpeg_error_mgr base;
    std::jmp_buf salto;
    char messaggio[JMSG_LENGTH_MAX];
};

// libjpeg does not expect error_exit to return, so control leaves by longjmp once the message is
// saved.
void esciJpeg(j_common_ptr info)
{
    auto *errore = reinterpret_cast<ErroreJpeg *>(info->err);
    (*info->err->format_message)(info, errore->messaggio);
    std::longjmp(errore->salto, 1);
}

} // namespace

QImage CaricaJpeg(const QString &Percorso)
{
    QFile file(Percorso);
    if (!file.open(QIODevice::ReadOnly))
        throw EImmagine(QStringLiteral("Impossibile aprire l'immagine %1: %2")
                            .arg(Percorso, file.errorString()));
    const QByteArray dati = file.readAll();

    jpeg_decompress_struct info{};
    ErroreJpeg errore{};
    info.err = jpeg_std_error(&errore.base);
    errore.base.error_exit = esciJpeg;
    // Nothing with a destructor lives between setjmp and longjmp.
    QImage *immagine = new QImage;
    // Set before jpeg_create_decompress because that call can fail too; the zeroed info lets
    // jpeg_destroy_decompress run even then.
    if (setjmp(errore.salto)) {
        jpeg_destroy_decompress(&info);
        delete immagine;
        throw EImmagine(QStringLiteral("Immagine JPEG non valida %1: %2")
                            .arg(Percorso, QString::fromLocal8Bit(errore.messaggio)));
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(dati.constData()),
                 static_cast<unsigned long>(dati.size()));
    jpeg_read_header(&info, TRUE);
    // Goes after jpeg_read_header, which sets the defaults, and before the start; RGB gives the
    // three bytes per pixel of Format_RGB888.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    *immagine = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB888);
    while (info.output_scanline < info.output_height) {
        // Each row's address is asked for because QImage pads rows to four bytes: 5 pixels take 15
        // bytes in a row of 16.
        JSAMPROW riga = immagine->scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &riga, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    QImage risultato = *immagine;
    delete immagine;
    return risultato;
}

AnteprimaImmagine CaricaAnteprima(const QString &Percorso)
{
    const QString estensione = QFileInfo(Percorso).suffix().toLower();
    AnteprimaImmagine anteprima;
    if (estensione == QLatin1String("jpg") || estensione == QLatin1String("jpeg")) {
        anteprima.Immagine = CaricaJpeg(Percorso);
        return anteprima;
    }
    // Returns without opening the file, so a missing metafile gives the notice too.
    if (estensione == QLatin1String("wmf") || estensione == QLatin1String("emf")) {
        anteprima.Avviso =
            QStringLiteral("Anteprima non disponibile per le immagini .%1").arg(estensione);
        return anteprima;
    }
    if (estensione == QLatin1String("bmp") || estensione == QLatin1String("ico")
        || estensione == QLatin1String("png")) {
        QImageReader lettore(Percorso, estensione.toLatin1());
        anteprima.Immagine = lettore.read();
        if (anteprima.Immagine.isNull())
            throw EImmagine(QStringLiteral("Impossibile leggere l'immagine %1: %2")
                                .arg(Percorso, lettore.errorString()));
        return anteprima;
    }
    // Quotes the suffix in its own case: "a.TIF" reports ".TIF".
    throw EImmagine(QStringLiteral("Unknown picture file extension (.%1)")
                        .arg(QFileInfo(Percorso).suffix()));
}

} // namespace korvaf
