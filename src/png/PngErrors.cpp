/*
 * Turns error kinds and zlib codes into message text and exceptions. PngErrorMessage and
 * ThrowPngError each switch over the kinds on their own, so a new kind needs a case in both.
 * ThrowPngError uses the message it is given and does not look one up, which lets a caller pass a
 * longer text such as the one ZlibErrorMessage builds.
 */
#include "png/PngErrors.h"

namespace korvaf::png {

QString PngErrorMessage(TPngErrorKind kind)
{
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // out a kind without a text.
    switch (kind) {
    case TPngErrorKind::InvalidCRC:
        return QStringLiteral("This \"Portable Network Graphics\" image is not valid because it "
                              "contains invalid pieces of data (crc error)");
    case TPngErrorKind::InvalidIHDR:
        return QStringLiteral("The \"Portable Network Graphics\" image could not be loaded because "
                              "one of its main piece of data (ihdr) might be corrupted");
    // TIdatInput raises this kind when it needs more image data and the chunk after a used-up IDAT
    // is not another IDAT.
    case TPngErrorKind::MissingMultipleIDAT:
        return QStringLiteral("This \"Portable Network Graphics\" image is invalid because it has "
                              "missing image parts.");
    case TPngErrorKind::ZLIBError:
        return QStringLiteral("Could not decompress the image because it contains invalid "
                              "compressed data.");
    // Also raised for a tRNS chunk of more than 256 bytes, so the fault may lie in the
    // transparency data and not in the colours.
    case TPngErrorKind::InvalidPalette:
        return QStringLiteral("The \"Portable Network Graphics\" image contains an invalid palette.");
    // The limit of 65535 is part of the literal and must be kept in step by hand with the check
    // that raises this kind.
    case TPngErrorKind::SizeExceeds:
        return QStringLiteral("This \"Portable Network Graphics\" image is not supported because "
                              "either it's width or height exceeds the maximum size, which is 65535 "
                              "pixels length.");
    case TPngErrorKind::UnknownCompression:
        return QStringLiteral("This \"Portable Network Graphics\" image is encoded with an unknown "
                              "compression scheme which could not be decoded.");
    case TPngErrorKind::UnknownInterlace:
        return QStringLiteral("This \"Portable Network Graphics\" image uses an unknown interlace "
                              "scheme which could not be decoded.");
    case TPngErrorKind::HeaderNotPresent:
        return QStringLiteral("This operation is not valid because the current image contains no "
                              "valid header.");
    case TPngErrorKind::Error:
        return QStringLiteral("The chunks must be compatible to be assigned.");
    // The text says that the file ends before its data does. TIdatInput raises this when it cannot
    // read the full number of bytes it asked for, whether image data, a CRC or a chunk header.
    case TPngErrorKind::UnexpectedEnd:
        return QStringLiteral("L'immagine \"Portable Network Graphics\" è incompleta: il file "
                              "finisce prima della fine dei suoi dati.");
    // The text says that a chunk declares an impossible length; for IDAT chunks that means one
    // above MaxChunkLength.
    case TPngErrorKind::InvalidChunkLength:
        return QStringLiteral("L'immagine \"Portable Network Graphics\" non è valida perché un suo "
                              "blocco di dati dichiara una lunghezza impossibile.");
    // The text speaks of a zero dimension or a bit depth not allowed for the colour type, whereas
    // InvalidIHDR reports a header that may be corrupted.
    case TPngErrorKind::InvalidFormat:
        return QStringLiteral("L'immagine \"Portable Network Graphics\" non è valida perché la sua "
                              "intestazione (ihdr) indica una dimensione nulla o una profondità di "
                              "colore non ammessa per il suo tipo di colore.");
    // The text says that the image needs more memory than is allowed, which is separate from the
    // pixel limit named under SizeExceeds.
    case TPngErrorKind::ImageTooLarge:
        return QStringLiteral("L'immagine \"Portable Network Graphics\" non può essere caricata "
                              "perché richiede più memoria di quella consentita.");
    case TPngErrorKind::InvalidFilter:
        return QStringLiteral("L'immagine \"Portable Network Graphics\" non è valida perché una "
                              "riga dei suoi dati usa un filtro sconosciuto.");
    case TPngErrorKind::InvalidSignature:
        return QStringLiteral("Il file non è un'immagine \"Portable Network Graphics\": manca la "
                              "firma iniziale.");
    case TPngErrorKind::FileError:
        return QStringLiteral("Impossibile leggere o scrivere il file dell'immagine.");
    }
    // Reached only with a value outside the cases above, for example one made by a cast; the
    // result is a null string.
    return {};
}

QString ZlibErrorText(int code)
{
    // Ordered by code from -6 to 2 without gaps, because the lookup uses code + 6 as the index.
    static const char *const texts[] = {
        "incompatible version (-6)", "buffer error (-5)", "insufficient memory (-4)",
        "data error (-3)",           "stream error (-2)", "file error (-1)",
        "(0)",                       "stream end (1)",    "need dictionary (2)",
    };
    // Code -3 picks texts[3], "data error (-3)", and 0 picks texts[6]. The bounds must match the
    // table; a code outside them, such as 5, becomes "(5)".
    if (code >= -6 && code <= 2)
        return QString::fromLatin1(texts[code + 6]);
    return QStringLiteral("(%1)").arg(code);
}

QString ZlibErrorMessage(int code)
{
    // For -3 the second line reads " Description: data error (-3)", after the general
    // decompression text.
    return PngErrorMessage(TPngErrorKind::ZLIBError) + QStringLiteral("\r\n Description: ")
        + ZlibErrorText(code);
}

void ThrowPngError(TPngErrorKind kind, const QString &message)
{
    // The conversion gives UTF-8, so accented letters in the messages survive, and a handler must
    // decode the exception text as UTF-8.
    const std::string text = message.toStdString();
    // Each kind has its own exception class, so a handler can tell failures apart by type without
    // comparing texts.
    switch (kind) {
    case TPngErrorKind::InvalidCRC: throw EPngInvalidCRC(text);
    case TPngErrorKind::InvalidIHDR: throw EPngInvalidIHDR(text);
    case TPngErrorKind::MissingMultipleIDAT: throw EPNGMissingMultipleIDAT(text);
    case TPngErrorKind::ZLIBError: throw EPNGZLIBError(text);
    case TPngErrorKind::InvalidPalette: throw EPNGInvalidPalette(text);
    case TPngErrorKind::SizeExceeds: throw EPNGSizeExceeds(text);
    case TPngErrorKind::UnknownCompression: throw EPNGUnknownCompression(text);
    case TPngErrorKind::UnknownInterlace: throw EPNGUnknownInterlace(text);
    case TPngErrorKind::HeaderNotPresent: throw EPNGHeaderNotPresent(text);
    case TPngErrorKind::Error: throw EPngError(text);
    case TPngErrorKind::UnexpectedEnd: throw EPNGUnexpectedEnd(text);
    case TPngErrorKind::InvalidChunkLength: throw EPNGInvalidChunkLength(text);
    case TPngErrorKind::InvalidFormat: throw EPNGInvalidFormat(text);
    case TPngErrorKind::ImageTooLarge: throw EPNGImageTooLarge(text);
    case TPngErrorKind::InvalidFilter: throw EPNGInvalidFilter(text);
    case TPngErrorKind::InvalidSignature: throw EPNGInvalidSignature(text);
    case TPngErrorKind::FileError: throw EPngFileError(text);
    }
    // Covers a value that matches no case, so the function cannot return normally.
    throw EPngError(text);
}

} // namespace korvaf::png
