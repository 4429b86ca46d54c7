#include "context/utilities/FileServices.h"

#include "context/utilities/ProgramFolders.h"
#include "platform/core/ScritturaFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace korvaf {

namespace {

// The folder part of a path with its final separator ("" for a bare
// name), ready for a file name to be appended.
QString folderWithSeparator(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash + 1);
}

} // namespace

QString PercorsoFileIni(const QString &Percorso)
{
    const QString folder = folderWithSeparator(Percorso);
    const QString subfolder = folder + QStringLiteral("ini_log_err");
    if (QFileInfo(subfolder).isDir())
        return subfolder + QStringLiteral("/Kavrium.ini");
    return QDir(windowsDir()).filePath(QStringLiteral("Kavrium.ini"));
}

bool TDirectory::Exists(const QString &Cartella)
{
    return !Cartella.isEmpty() && QFileInfo(Cartella).isDir();
}

bool TFile::Exists(const QString &NomeFile)
{
    return !NomeFile.isEmpty() && QFileInfo(NomeFile).isFile();
}

bool TFile::Copy(const QString &Origine, const QString &Destinazione)
{
    if (!Exists(Origine) || Destinazione.isEmpty())
        return false;
    QFile source(Origine);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    ScritturaFile target(Destinazione);
    if (!target.Apri())
        return false;
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = source.read(buffer, sizeof buffer);
        if (n < 0)
            return false; // not confirmed: the target stays as it was
        if (n == 0)
            break;
        if (!target.Scrivi(QByteArrayView(buffer, n)))
            return false;
    }
    if (!target.Conferma())
        return false;
    QFile::setPermissions(Destinazione, source.permissions());
    return true;
}

bool TFile::Delete(const QString &NomeFile)
{
    return Exists(NomeFile) && QFile::remove(NomeFile);
}

void TFile::Rename(const QString &Origine, const QString &NuovoNome)
{
    if (QFileInfo(Origine).fileName().toUpper() == NuovoNome.toUpper())
        return;
    const QString target = folderWithSeparator(Origine) + NuovoNome;
    if (Copy(Origine, target))
        Delete(Origine);
}

bool TFile::IsInUse(const QString &NomeFile)
{
    const QFileInfo info(NomeFile);
    if (NomeFile.isEmpty() || !info.isFile())
        return false;
    const int fd = ::open(QFile::encodeName(NomeFile).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return true;
    bool inUse = false;
    // A lock of the table layer or of any program using whole-file locks.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        inUse = true;
    // A record lock of another program (the office suite locks the
    // documents it has open this way).
    struct flock probe = {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = 0;
    probe.l_len = 0;
    if (!inUse && ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK)
        inUse = true;
    ::close(fd);
    // The office suite's mark of a document open for editing.
    if (!inUse && QFileInfo::exists(info.dir().filePath(QStringLiteral(".~lock.") + info.fileName() +
                                                         QLatin1Char('#'))))
        inUse = true;
    return inUse;
}

} // namespace korvaf
