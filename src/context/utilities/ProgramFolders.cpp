#include "context/utilities/ProgramFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace korvaf {

namespace {

QString &programDirSetting()
{
    static QString folder;
    return folder;
}

} // namespace

QString programDir()
{
    if (!programDirSetting().isEmpty())
        return programDirSetting();
    // How a host that is not in its own program folder tells it.
    const QString dalHost = qEnvironmentVariable("KORVAF_PROGRAM_DIR");
    if (!dalHost.isEmpty())
        return QDir::cleanPath(dalHost);
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

void setProgramDir(const QString &Folder)
{
    programDirSetting() = Folder.isEmpty() ? QString() : QDir::cleanPath(Folder);
}

QString programFilePath()
{
    QString name = QStringLiteral("korvaf-host");
    if (QCoreApplication::instance())
        name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return QDir(programDir()).filePath(name);
}

QString logDir()
{
    const QDir programma(programDir());
    const QString log = programma.filePath(QStringLiteral("ini_log_err"));
    return QFileInfo(log).isDir() ? log : programma.path();
}

QString windowsDir()
{
    QString folder = qEnvironmentVariable("KORVAF_WINDOWS_DIR");
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/.local/share/KorvaF/windows");
    folder = QDir::cleanPath(folder);
    QDir().mkpath(folder);
    return folder;
}

} // namespace korvaf
