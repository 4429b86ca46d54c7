#include "platform/firebird/EmbeddedEngineConfig.h"

#include "platform/core/ScritturaFile.h"
#include "platform/firebird/TIBDatabase.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

namespace korvaf::firebird {

namespace {

const char kSystemConfDir[] = KORVAF_FB_CONFDIR;
const char kSystemMsgDir[] = KORVAF_FB_MSGDIR;

// The folder, made for this user only; false when it cannot be trusted
// (another owner, a link, open to others).
bool ownFolder(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid()
           && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool writeIfChanged(const QString &path, const QByteArray &content)
{
    QFile current(path);
    if (current.open(QIODevice::ReadOnly) && current.readAll() == content)
        return true;
    current.close();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(content);
    return ConfermaSalvataggio(file);
}

// A link in the folder to the system's file of that name.
bool linkBeside(const QString &folder, const QFileInfo &target)
{
    const QString link = folder + QLatin1Char('/') + target.fileName();
    const QFileInfo existing(link);
    if (existing.isSymLink() && existing.symLinkTarget() == target.absoluteFilePath())
        return true;
    if (existing.isSymLink() || existing.isFile())
        QFile::remove(link);
    // Another program of the installation may have made it meanwhile.
    return QFile::link(target.absoluteFilePath(), link)
           || QFileInfo(link).symLinkTarget() == target.absoluteFilePath();
}

// A copy of the file in the folder, made again when the system's changes.
bool copyBeside(const QString &folder, const QFileInfo &source)
{
    const QString copy = folder + QLatin1Char('/') + source.fileName();
    const QFileInfo existing(copy);
    if (existing.isFile() && !existing.isSymLink() && existing.size() == source.size()
        && existing.lastModified() >= source.lastModified())
        return true;
    // Another program may copy it at the same time: each writes its own
    // file and puts it in place whole.
    const QString partial = copy + QStringLiteral(".%1").arg(::getpid());
    QFile::remove(partial);
    if (!QFile::copy(source.absoluteFilePath(), partial))
        return false;
    return ::rename(QFile::encodeName(partial).constData(), QFile::encodeName(copy).constData())
           == 0;
}

// The character sets' folder of the system's root, as a folder of copies:
// the client loads its character sets from the folder under its root, and
// refuses a module reached through a link.
bool mirrorCharacterSets(const QString &folder, const QFileInfo &source)
{
    const QString mirror = folder + QLatin1Char('/') + source.fileName();
    if (QFileInfo(mirror).isSymLink())
        QFile::remove(mirror);
    if (!QDir().mkpath(mirror))
        return false;
    bool copied = true;
    for (const QFileInfo &file : QDir(source.absoluteFilePath()).entryInfoList(QDir::Files))
        copied = copyBeside(mirror, file) && copied;
    return copied;
}

QString prepare()
{
    if (qEnvironmentVariableIsSet("FIREBIRD"))
        return QString();
    const QDir confDir(QString::fromLocal8Bit(kSystemConfDir));
    const QString systemConf = confDir.absoluteFilePath(QStringLiteral("firebird.conf"));
    if (!QFileInfo::exists(systemConf))
        return QString();
    const QString folder = sharedEngineConfigFolder();
    if (!ownFolder(folder))
        return QString();
    // The first value of a setting wins: the shared mode goes before the
    // system's file.
    const QByteArray conf = "# Written by the KorvaF library: the embedded engine shares\n"
                            "# database files between the programs of an installation.\n"
                            "ServerMode = SuperClassic\n"
                            "# Each attachment keeps its own page cache in this mode, made\n"
                            "# and freed with it: a small one, unless the attachment asks\n"
                            "# for more (the library's bulk writes).\n"
                            "DefaultDbCachePages = "
                            + QByteArray::number(TIBDatabase::PagineCacheLettura) + "\n"
                            "include " + QFile::encodeName(systemConf) + "\n";
    if (!writeIfChanged(folder + QStringLiteral("/firebird.conf"), conf))
        return QString();
    // Everything else the client finds through its root (the other
    // configuration files, the messages, the character sets) is the
    // system's own; its plugins it finds where they are installed.
    bool linked = true;
    for (const QString &dir : {QString::fromLocal8Bit(kSystemConfDir),
                               QString::fromLocal8Bit(kSystemMsgDir)}) {
        for (const QFileInfo &entry :
             QDir(dir).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (entry.fileName() == QLatin1String("firebird.conf"))
                continue;
            if (entry.isFile())
                linked = linkBeside(folder, entry) && linked;
            else if (entry.fileName() == QLatin1String("intl"))
                linked = mirrorCharacterSets(folder, entry) && linked;
        }
    }
    if (!linked)
        return QString();
    qputenv("FIREBIRD", QFile::encodeName(folder));
    return folder;
}

} // namespace

QString sharedEngineConfigFolder()
{
    return QDir::tempPath() + QStringLiteral("/korvaf-firebird-%1").arg(::geteuid());
}

QString prepareSharedEmbeddedEngine()
{
    static const QString folder = prepare();
    return folder;
}

} // namespace korvaf::firebird
