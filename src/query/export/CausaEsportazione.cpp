#include "query/export/CausaEsportazione.h"

#include "context/utilities/FileCSV.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace korvaf {

namespace {

// Below this the disk counts as full: a file of an export does not fit.
constexpr qint64 kSpazioMinimo = 64 * 1024;

// The nearest folder above Percorso that exists (or the path itself).
QString primoEsistente(const QString &Percorso)
{
    QString corrente = QDir::cleanPath(Percorso);
    while (!QFileInfo::exists(corrente)) {
        const QString padre = QFileInfo(corrente).absolutePath();
        if (padre == corrente)
            break;
        corrente = padre;
    }
    return corrente;
}

// Tries to create and remove a file in Cartella: 0, or the system's error.
int provaCreazione(const QString &Cartella)
{
    QByteArray modello = QFile::encodeName(QDir(Cartella).filePath(QStringLiteral(".korvaf-prova-XXXXXX")));
    const int fd = ::mkstemp(modello.data());
    if (fd < 0)
        return errno;
    ::close(fd);
    ::unlink(modello.constData());
    return 0;
}

// Opens an existing file for writing without changing it: 0, or the error.
int provaScrittura(const QString &File)
{
    const int fd = ::open(QFile::encodeName(File).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
}

} // namespace

EEsportazione::EEsportazione(const QString &Messaggio)
    : std::runtime_error(Messaggio.toStdString()), m_messaggio(Messaggio)
{
}

QString CausaErroreSistema(int Errore, const QString &Cartella)
{
    switch (Errore) {
    case EACCES:
    case EPERM:
        return QStringLiteral("non si ha il permesso di scrivere nella cartella \"%1\"").arg(Cartella);
    case EROFS:
        return QStringLiteral("la cartella \"%1\" è su un disco di sola lettura").arg(Cartella);
    case ENOSPC:
        return QStringLiteral("spazio su disco esaurito");
    case EFBIG:
        return QStringLiteral("il file supera la dimensione massima che il disco ammette");
    case EIO:
        return QStringLiteral("il disco della cartella \"%1\" non risponde (errore di lettura o scrittura)")
            .arg(Cartella);
    case EDQUOT:
        return QStringLiteral("lo spazio concesso all'utente sul disco della cartella \"%1\" è esaurito")
            .arg(Cartella);
    case ENOENT:
        if (QFileInfo(Cartella).isDir())
            return QStringLiteral("il sistema non permette di creare file nella cartella \"%1\"").arg(Cartella);
        return QStringLiteral("la cartella \"%1\" non esiste").arg(Cartella);
    case ENOTDIR:
        return QStringLiteral("il percorso \"%1\" non è una cartella").arg(Cartella);
    case ENAMETOOLONG:
        return QStringLiteral("il percorso del file è troppo lungo");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("il sistema ha troppi file aperti");
    default:
        return QStringLiteral("il sistema non permette di creare file nella cartella \"%1\" (errore %2: %3)")
            .arg(Cartella)
            .arg(Errore)
            .arg(QString::fromLocal8Bit(std::strerror(Errore)));
    }
}

QString CausaFileNonScritto(const QString &NomeFile)
{
    if (NomeFile.trimmed().isEmpty())
        return QStringLiteral("il nome del file non è indicato");
    const QFileInfo file(NomeFile);
    const QString cartella = QDir::cleanPath(file.absolutePath());
    const QFileInfo infoCartella(cartella);
    if (!infoCartella.exists()) {
        const QString esistente = primoEsistente(cartella);
        if (QFileInfo::exists(esistente) && !QFileInfo(esistente).isDir())
            return QStringLiteral("il percorso \"%1\" è un file, non una cartella").arg(esistente);
        return QStringLiteral("la cartella \"%1\" non esiste").arg(cartella);
    }
    if (!infoCartella.isDir())
        return QStringLiteral("il percorso \"%1\" è un file, non una cartella").arg(cartella);
    if (file.isDir())
        return QStringLiteral("esiste già una cartella con questo nome");
    if (const int errore = provaCreazione(cartella))
        return CausaErroreSistema(errore, cartella);
    if (file.exists()) {
        const int errore = provaScrittura(file.absoluteFilePath());
        if (errore == EACCES || errore == EPERM || errore == EROFS)
            return QStringLiteral("il file esistente è di sola lettura");
        if (errore == ETXTBSY || errore == EBUSY)
            return QStringLiteral("il file è in uso da un altro programma");
    }
    const QStorageInfo disco(cartella);
    if (disco.isValid() && disco.isReady() && disco.bytesAvailable() >= 0 && disco.bytesAvailable() < kSpazioMinimo)
        return QStringLiteral("spazio su disco esaurito");
    return QString();
}

QString MessaggioFileNonScritto(const QString &FileScelto, const QString &Scritto, const QString &TestoSistema)
{
    const QString causa = CausaFileNonScritto(Scritto.isEmpty() ? FileScelto : Scritto);
    if (!causa.isEmpty())
        return QStringLiteral("Impossibile scrivere il file \"%1\": %2.").arg(FileScelto, causa);
    QString testo = QStringLiteral("Impossibile scrivere il file \"%1\".").arg(FileScelto);
    if (!TestoSistema.trimmed().isEmpty())
        testo += QStringLiteral("\rRisposta del sistema: %1").arg(TestoSistema.trimmed());
    return testo;
}

QString MessaggioFileNonScritto(const QString &FileScelto, const QString &Scritto, const EStreamError &Errore)
{
    // What the system answered while the file was written tells the cause
    // that a look at the folder afterwards no longer sees (the space a cut
    // file took is free again once it is removed).
    switch (Errore.Errore()) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
    case EIO:
    case EROFS: {
        const QString scritto = Scritto.isEmpty() ? FileScelto : Scritto;
        return QStringLiteral("Impossibile scrivere il file \"%1\": %2.")
            .arg(FileScelto, CausaErroreSistema(Errore.Errore(), QDir::cleanPath(QFileInfo(scritto).absolutePath())));
    }
    default:
        break;
    }
    // The writer's texts read "... \"<file>\": <the system's text>"; the
    // file there may be a temporary, so only the system's part is kept.
    QString sistema = Errore.message();
    const qsizetype fine = sistema.indexOf(QStringLiteral("\": "));
    if (fine >= 0)
        sistema = sistema.mid(fine + 3);
    return MessaggioFileNonScritto(FileScelto, Scritto, sistema);
}

} // namespace korvaf
