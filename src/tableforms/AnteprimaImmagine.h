#pragma once

#include "platform/core/UserError.h"

#include <QImage>
#include <QString>

#include <stdexcept>

namespace korvaf {

// A picture file that cannot be shown: the text says why.
class EImmagine : public std::runtime_error, public UserError
{
public:
    explicit EImmagine(const QString &Messaggio);
    FailureKind failureKind() const noexcept override { return FailureKind::File; }
    QString userText() const override { return m_messaggio; }

private:
    QString m_messaggio;
};

// What the preview of a record's picture shows for a file.
struct AnteprimaImmagine
{
    QImage Immagine;
    // For a kind of picture that this program can only name (metafiles): a
    // text for the preview's box, and no picture.
    QString Avviso;
};

// Loads the picture by its extension, case-insensitively: "jpg" and "jpeg"
// through libjpeg, "bmp", "ico" and "png" through Qt; "wmf" and "emf" give
// an Avviso. An unknown extension raises "Unknown picture file extension
// (.ext)"; a file that cannot be read raises with the reason.
AnteprimaImmagine CaricaAnteprima(const QString &Percorso);

// A JPEG file decoded by libjpeg.
QImage CaricaJpeg(const QString &Percorso);

} // namespace korvaf
