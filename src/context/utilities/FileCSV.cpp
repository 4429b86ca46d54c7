/*
 * Writes rows of separated fields through a ScritturaFile, which takes the final name only when
 * confirmed. The order is Open, then SetField for the fields and WriteLine for each row, then
 * Close, which confirms. When appending, the old content is first copied into the new stream. The
 * destructor also closes, unless an exception is unwinding past the writer, in which case the
 * stream is dropped unconfirmed.
 */
#include "context/utilities/FileCSV.h"

#include "platform/text/Win1252.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <exception>

namespace korvaf {

namespace {

constexpr qint64 kCopyPiece = 1 << 20;

} // namespace

EStreamError::EStreamError(const QString &message, int Errore)
    : std::runtime_error(message.toStdString()), m_message(message), m_errore(Errore)
{
}

TFileCSV::TFileCSV() : Separatore(QLatin1Char(';')) {}

TFileCSV::~TFileCSV()
{
    if (!Stream)
        return;
    // Comparing with the count taken at Open, not with zero, lets a writer opened and finished by
    // cleanup code during an unwinding still be closed properly.
    if (std::uncaught_exceptions() > m_uncaughtAtOpen) {
        // Left because of an error: the file keeps what it had.
        Stream.reset();
        return;
    }
    try {
        Close();
    } catch (const EStreamError &) {
        // A destructor cannot report it; the old file stays as it was.
    }
}

void TFileCSV::Close()
{
    if (!Stream)
        return;
    // Moved out first, so the writer counts as closed even when Conferma fails, and the destructor
    // does not try again.
    std::unique_ptr<ScritturaFile> stream = std::move(Stream);
    if (!stream->Conferma())
        throw EWriteError(QStringLiteral("Errore di scrittura del file \"%1\": %2").arg(NomeFile, stream->TestoErrore()),
                          stream->Errore());
}

TFileCSVWrite::TFileCSVWrite() : SostitutoSeparatore(QStringLiteral(",")), SostitutoACapo(QStringLiteral(" ")) {}

void TFileCSVWrite::Open(bool Sovrascrivi)
{
    // A file still open from an earlier Open is dropped unconfirmed.
    Stream.reset();
    const bool append = !Sovrascrivi && QFileInfo::exists(NomeFile);
    const auto openError = [this](const QString &reason, int errore) {
        return EFOpenError(QStringLiteral("Impossibile aprire il file \"%1\": %2").arg(NomeFile, reason), errore);
    };
    QFile old(NomeFile);
    if (append && !old.open(QIODevice::ReadOnly))
        throw openError(old.errorString(), 0);
    auto stream = std::make_unique<ScritturaFile>(NomeFile);
    if (!stream->Apri()) {
        if (append)
            throw openError(stream->TestoErrore(), stream->Errore());
        throw EFCreateError(QStringLiteral("Impossibile creare il file \"%1\": %2").arg(NomeFile, stream->TestoErrore()),
                            stream->Errore());
    }
    if (append) {
        // The rows so far go ahead of the new ones, piece by piece: an export
        // file can be far larger than what is worth holding in memory.
        for (QByteArray piece = old.read(kCopyPiece); !piece.isEmpty();
             piece = old.read(kCopyPiece)) {
            if (!stream->Scrivi(piece))
                throw openError(stream->TestoErrore(), stream->Errore());
        }
        // An empty piece means either the end or a read error; without this check a half-read copy
        // could replace the whole file.
        if (old.error() != QFileDevice::NoError)
            throw openError(old.errorString(), 0);
    }
    // Set only now, so a failed Open leaves the writer closed.
    Stream = std::move(stream);
    m_uncaughtAtOpen = std::uncaught_exceptions();
    NumeroRighe = 0;
}

QString TFileCSVWrite::TraVirgolette(const QString &Valore)
{
    QString testo;
    testo.reserve(Valore.size() + 4);
    testo += QLatin1Char('"');
    for (const QChar c : Valore) {
        if (c == QLatin1Char('"'))
            testo += QLatin1Char('"');
        testo += c;
    }
    testo += QLatin1Char('"');
    return testo;
}

void TFileCSVWrite::SetField(int Indice, const QString &Valore)
{
    if (Indice < 0 || Indice >= kMaxCampi)
        throw std::out_of_range(QStringLiteral("Indice di campo non valido (%1)").arg(Indice).toStdString());
    while (Campi.size() < Indice + 1)
        Campi.append(QString());
    QString value = Valore;
    if (!Virgolette)
        value.replace(Separatore, SostitutoSeparatore);
    if (!MantieniACapo && (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')))) {
        // The pair goes first, or one CR LF would become two replacements.
        value.replace(QStringLiteral("\r\n"), SostitutoACapo);
        value.replace(QLatin1Char('\n'), SostitutoACapo);
        value.replace(QLatin1Char('\r'), SostitutoACapo);
    }
    // With ";" as separator, a;"b" becomes "a;""b""", while a plain value stays bare.
    if (Virgolette) {
        const QChar separatore = Separatore;
        const bool racchiudi = std::any_of(value.cbegin(), value.cend(), [separatore](QChar c) {
            return c == separatore || c == QLatin1Char('"') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
        });
        if (racchiudi)
            value = TraVirgolette(value);
    }
    Campi[Indice] = std::move(value);
}

void TFileCSVWrite::Clear()
{
    // Needed between rows of different length: WriteLine keeps the fields, so a shorter row would
    // inherit the tail of the longer one.
    Campi.clear();
}

void TFileCSVWrite::WriteLine()
{
    if (!Stream)
        throw EWriteError(QStringLiteral("Il file \"%1\" non è aperto").arg(NomeFile));
    const QString text = Campi.join(Separatore) + QStringLiteral("\r\n");
    const QByteArray line = UTF8 ? text.toUtf8() : toWin1252(text);
    if (!Stream->Scrivi(line)) {
        // Read before the reset, which destroys the stream that holds them.
        const int errore = Stream->Errore();
        const QString testo = Stream->TestoErrore();
        // Nothing of a file that failed is kept.
        Stream.reset();
        throw EWriteError(QStringLiteral("Errore di scrittura del file \"%1\": %2").arg(NomeFile, testo), errore);
    }
    ++NumeroRighe;
}

} // namespace korvaf
