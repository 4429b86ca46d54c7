#pragma once

#include <QString>

#include <stdexcept>

namespace korvaf::png {

// The exceptions of the chunk layer. Each derives directly from the general
// exception class and carries its message (UTF-8 in what()).
#define KORVAF_PNG_EXCEPTION(Name)                                                                 \
    class Name : public std::runtime_error                                                         \
    {                                                                                              \
    public:                                                                                        \
        using std::runtime_error::runtime_error;                                                   \
    };

KORVAF_PNG_EXCEPTION(EPngInvalidCRC)
KORVAF_PNG_EXCEPTION(EPngInvalidIHDR)
KORVAF_PNG_EXCEPTION(EPNGMissingMultipleIDAT)
KORVAF_PNG_EXCEPTION(EPNGZLIBError)
KORVAF_PNG_EXCEPTION(EPNGInvalidPalette)
KORVAF_PNG_EXCEPTION(EPNGSizeExceeds)
KORVAF_PNG_EXCEPTION(EPNGUnknownCompression)
KORVAF_PNG_EXCEPTION(EPNGUnknownInterlace)
KORVAF_PNG_EXCEPTION(EPNGHeaderNotPresent)
KORVAF_PNG_EXCEPTION(EPngError)

// Hostile or damaged files: refused before anything is allocated for them.
KORVAF_PNG_EXCEPTION(EPNGUnexpectedEnd)       // the stream ends inside a chunk
KORVAF_PNG_EXCEPTION(EPNGInvalidChunkLength)  // a length above 2^31 - 1
KORVAF_PNG_EXCEPTION(EPNGInvalidFormat)       // zero size, or depth not allowed for the colour type
KORVAF_PNG_EXCEPTION(EPNGImageTooLarge)       // the image buffer would pass the owner's limit
KORVAF_PNG_EXCEPTION(EPNGInvalidFilter)       // a row filter type above 4
KORVAF_PNG_EXCEPTION(EPNGInvalidSignature)    // the file does not start with the PNG signature
KORVAF_PNG_EXCEPTION(EPngFileError)           // a file that cannot be opened or written

#undef KORVAF_PNG_EXCEPTION

// Which exception class to raise; the owner raises it (TPngOwner::RaiseError).
enum class TPngErrorKind {
    InvalidCRC,
    InvalidIHDR,
    MissingMultipleIDAT,
    ZLIBError,
    InvalidPalette,
    SizeExceeds,
    UnknownCompression,
    UnknownInterlace,
    HeaderNotPresent,
    Error,
    UnexpectedEnd,
    InvalidChunkLength,
    InvalidFormat,
    ImageTooLarge,
    InvalidFilter,
    InvalidSignature,
    FileError,
};

// The message each class is raised with.
QString PngErrorMessage(TPngErrorKind kind);

// "data error (-3)" and the like, by zlib result code.
QString ZlibErrorText(int code);

// The message of EPNGZLIBError for a zlib result code.
QString ZlibErrorMessage(int code);

// Throws the exception of the given class with the message.
[[noreturn]] void ThrowPngError(TPngErrorKind kind, const QString &message);

} // namespace korvaf::png
