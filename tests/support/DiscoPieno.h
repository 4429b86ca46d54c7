#pragma once

// A small disk of its own (a tmpfs mounted on a temporary folder) filled
// but for a few bytes, for writes that meet a full disk as they would on
// a real one. Mounting needs the right to (root, outside a container that
// forbids it): a test asks Montato() and skips without it.

#include "support/TempDir.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>

#include <sys/mount.h>

namespace korvaf::test {

class DiscoPieno
{
public:
    // Dimensione bytes in all, Liberi of them left free.
    explicit DiscoPieno(qint64 Dimensione = 256 * 1024, qint64 Liberi = 8 * 1024)
    {
        const QByteArray punto = QFile::encodeName(m_dir.path());
        const QByteArray opzioni = "size=" + QByteArray::number(Dimensione) + ",mode=0777";
        if (::mount("tmpfs", punto.constData(), "tmpfs", MS_NOSUID | MS_NODEV, opzioni.constData()) != 0) {
            m_motivo = QStringLiteral("tmpfs non montabile qui: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        m_montato = true;
        QFile riempi(file(QStringLiteral("riempimento")));
        if (riempi.open(QIODevice::WriteOnly)) {
            riempi.write(QByteArray(int(qMax<qint64>(0, Dimensione - Liberi)), 'x'));
            riempi.close();
        }
    }
    ~DiscoPieno()
    {
        if (m_montato)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    DiscoPieno(const DiscoPieno &) = delete;
    DiscoPieno &operator=(const DiscoPieno &) = delete;

    bool Montato() const { return m_montato; }
    QString Motivo() const { return m_motivo; }
    QString path() const { return m_dir.path(); }
    QString file(const QString &nome) const { return m_dir.file(nome); }

private:
    TempDir m_dir;
    bool m_montato = false;
    QString m_motivo;
};

} // namespace korvaf::test
