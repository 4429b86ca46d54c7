#include "context/utilities/FileCSV.h"

#include "platform/text/Win1252.h"

#include <QFile>
#include <QFileInfo>

#include <exception>

namespace korvaf {

namespace {

constexpr qint64 kCopyPiece = 1 << 20;

} // namespace

EStreamError::EStreamError(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

TFileCSV::TFileCSV() : Separatore(QLatin1Char(';')) {}

TFileCSV::~TFileCSV()
{
    if (!Stream)
        return;
    if (std::uncaught_exceptions() > m_uncaughtAtOpen) {
        // Left because of an error: the file keeps what it had.
        Stream->cancelWriting();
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
    std::unique_ptr<QSaveFile> stream = std::move(Stream);
    if (!stream->commit())
        throw EWriteError(QStringLiteral("Errore di scrittura del file \"%1\": %2").arg(NomeFile, stream->errorString()));
}

TFileCSVWrite::TFileCSVWrite() : SostitutoSeparatore(QStringLiteral(",")), SostitutoACapo(QStringLiteral(" ")) {}

void TFileCSVWrite::Open(bool Sovrascrivi)
{
    if (Stream) {
        Stream->cancelWriting();
        Stream.reset();
    }
    const bool append = !Sovrascrivi && QFileInfo::exists(NomeFile);
    const auto openError = [this](const QString &reason) {
        return EFOpenError(
            QStringLiteral("Impossibile aprire il file \"%1\": %2").arg(NomeFile, reason));
    };
    QFile old(NomeFile);
    if (append && !old.open(QIODevice::ReadOnly))
        throw openError(old.errorString());
    auto stream = std::make_unique<QSaveFile>(NomeFile);
    if (NomeFile.isEmpty() || !stream->open(QIODevice::WriteOnly)) {
        const QString reason = stream->errorString();
        if (append)
            throw openError(reason);
        throw EFCreateError(QStringLiteral("Impossibile creare il file \"%1\": %2").arg(NomeFile, reason));
    }
    if (append) {
        // The rows so far go ahead of the new ones, piece by piece: an export
        // file can be far larger than what is worth holding in memory.
        for (QByteArray piece = old.read(kCopyPiece); !piece.isEmpty();
             piece = old.read(kCopyPiece)) {
            if (stream->write(piece) != piece.size()) {
                const QString reason = stream->errorString();
                stream->cancelWriting();
                throw openError(reason);
            }
        }
        if (old.error() != QFileDevice::NoError) {
            stream->cancelWriting();
            throw openError(old.errorString());
        }
    }
    Stream = std::move(stream);
    m_uncaughtAtOpen = std::uncaught_exceptions();
    NumeroRighe = 0;
}

void TFileCSVWrite::SetField(int Indice, const QString &Valore)
{
    if (Indice < 0 || Indice >= kMaxCampi)
        throw std::out_of_range(QStringLiteral("Indice di campo non valido (%1)").arg(Indice).toStdString());
    QString value = Valore;
    value.replace(Separatore, SostitutoSeparatore);
    if (!MantieniACapo) {
        value.replace(QStringLiteral("\r\n"), SostitutoACapo);
        value.replace(QLatin1Char('\n'), SostitutoACapo);
        value.replace(QLatin1Char('\r'), SostitutoACapo);
    }
    while (Campi.size() < Indice + 1)
        Campi.append(QString());
    Campi[Indice] = value;
}

void TFileCSVWrite::Clear()
{
    Campi.clear();
}

void TFileCSVWrite::WriteLine()
{
    if (!Stream)
        throw EWriteError(QStringLiteral("Il file \"%1\" non è aperto").arg(NomeFile));
    const QString text = Campi.join(Separatore) + QStringLiteral("\r\n");
    const QByteArray line = UTF8 ? text.toUtf8() : toWin1252(text);
    if (Stream->write(line) != line.size())
        throw EWriteError(QStringLiteral("Errore di scrittura del file \"%1\": %2").arg(NomeFile, Stream->errorString()));
    ++NumeroRighe;
}

} // namespace korvaf
