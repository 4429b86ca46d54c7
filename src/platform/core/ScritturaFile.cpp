/*
 * Writes a file under a temporary name in the destination's own directory and renames it over the
 * destination at the end, so the old content stays until the new one is complete. Bytes gather in
 * a memory buffer, which goes to the descriptor when full and at the end. Failures go through
 * fallisci, which keeps the first error number and drops the work file. The order is Apri, Scrivi
 * as often as needed, then Conferma; without the last, the destructor discards the work.
 */
#include "platform/core/ScritturaFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvaf {

namespace {

constexpr qsizetype kBuffer = 64 * 1024;

ScritturaFile::Guasto &guasto()
{
    static ScritturaFile::Guasto funzione;
    return funzione;
}

} // namespace

ScritturaFile::ScritturaFile(const QString &Nome) : m_nome(Nome) {}

ScritturaFile::~ScritturaFile()
{
    Annulla();
}

void ScritturaFile::ImpostaGuasto(Guasto Funzione)
{
    guasto() = std::move(Funzione);
}

QString ScritturaFile::TestoErrore() const
{
    return m_errore ? QString::fromLocal8Bit(std::strerror(m_errore)) : QString();
}

// Returns false so that callers can fail in one statement. The error comes by value because close
// and unlink in Annulla may change errno.
bool ScritturaFile::fallisci(int Errore)
{
    if (m_errore == 0)
        m_errore = Errore ? Errore : EIO;
    Annulla();
    return false;
}

bool ScritturaFile::Apri()
{
    Annulla();
    m_errore = 0;
    m_scritti = 0;
    if (m_nome.isEmpty())
        return fallisci(ENOENT);
    // A link keeps pointing where it did: the file it names is replaced.
    const QFileInfo info(m_nome);
    m_destinazione = info.isSymLink() ? info.symLinkTarget() : m_nome;
    struct stat esistente {};
    const QByteArray destinazione = QFile::encodeName(m_destinazione);
    const bool esiste = ::stat(destinazione.constData(), &esistente) == 0;
    if (esiste && S_ISDIR(esistente.st_mode))
        return fallisci(EISDIR);
    // The final rename asks only for rights on the directory, so without this check a read-only
    // file would be replaced.
    if (esiste && ::access(destinazione.constData(), W_OK) != 0)
        return fallisci(errno);
    // O_EXCL refuses a name already taken; only that case (EEXIST) earns another random suffix.
    // The number has at most five base-36 digits and is padded to six: 35 becomes "00000z".
    for (int prova = 0; prova < 100; ++prova) {
        QString coda = QString::number(QRandomGenerator::global()->generate() % 0xFFFFFFu, 36);
        m_lavoro = m_destinazione + QLatin1Char('.') + coda.rightJustified(6, QLatin1Char('0'));
        m_fd = ::open(QFile::encodeName(m_lavoro).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0 || errno != EEXIST)
            break;
    }
    if (m_fd < 0) {
        const int errore = errno;
        // With the name cleared, Annulla cannot unlink a file that this object did not create.
        m_lavoro.clear();
        return fallisci(errore);
    }
    // The mode given to open is reduced by the umask; fchmod sets the old file's permissions
    // exactly.
    if (esiste && S_ISREG(esistente.st_mode))
        ::fchmod(m_fd, esistente.st_mode & 07777);
    m_buffer.reserve(kBuffer);
    return true;
}

bool ScritturaFile::svuota()
{
    const char *dati = m_buffer.constData();
    qint64 resto = m_buffer.size();
    // write may take only part of the bytes: if 40000 of 65536 go, the loop continues with the
    // remaining 25536.
    while (resto > 0) {
        if (guasto()) {
            if (const int errore = guasto()(m_nome, m_scritti, resto))
                return fallisci(errore);
        }
        const ssize_t n = ::write(m_fd, dati, size_t(resto));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fallisci(errno);
        }
        if (n == 0)
            return fallisci(EIO);
        dati += n;
        resto -= n;
        m_scritti += n;
    }
    m_buffer.clear();
    return true;
}

bool ScritturaFile::Scrivi(QByteArrayView Dati)
{
    // After a failure the descriptor is gone, so later calls land here and repeat the first error.
    if (m_fd < 0)
        return fallisci(m_errore ? m_errore : EBADF);
    // With 60000 bytes held and 10000 arriving, the 60000 are written first and the 10000 wait in
    // the buffer. A block of 64 KB or more is appended and written at once.
    if (m_buffer.size() + Dati.size() > kBuffer && !svuota())
        return false;
    m_buffer.append(Dati);
    if (m_buffer.size() >= kBuffer)
        return svuota();
    return true;
}

bool ScritturaFile::Conferma()
{
    if (m_fd < 0)
        return fallisci(m_errore ? m_errore : EBADF);
    if (!svuota())
        return false;
    // A disk that cannot keep the bytes says so here at the latest; one
    // that cannot sync at all (EINVAL) has nothing more to tell.
    if (::fdatasync(m_fd) != 0 && errno != EINVAL && errno != EROFS)
        return fallisci(errno);
    // The descriptor is forgotten before close, so that Annulla cannot close the same number again
    // after it has been reused elsewhere.
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR) {
        const int errore = errno;
        ::unlink(QFile::encodeName(m_lavoro).constData());
        m_lavoro.clear();
        return fallisci(errore);
    }
    if (::rename(QFile::encodeName(m_lavoro).constData(), QFile::encodeName(m_destinazione).constData()) != 0) {
        const int errore = errno;
        ::unlink(QFile::encodeName(m_lavoro).constData());
        m_lavoro.clear();
        return fallisci(errore);
    }
    m_lavoro.clear();
    m_buffer = QByteArray();
    return true;
}

void ScritturaFile::Annulla()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_lavoro.isEmpty()) {
        ::unlink(QFile::encodeName(m_lavoro).constData());
        m_lavoro.clear();
    }
    m_buffer.clear();
}

bool ConfermaSalvataggio(QSaveFile &File)
{
    if (!File.flush()) {
        // After cancelWriting, commit discards the temporary file instead of renaming it.
        File.cancelWriting();
        File.commit();
        return false;
    }
    return File.commit();
}

} // namespace korvaf
