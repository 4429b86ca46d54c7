/*
 * Moves whole files through QFile without text translation; a failed assertion in writeBytes
 * returns from that function alone, so its caller still runs on.
 */
#include "support/FileBytes.h"

#include <QFile>

#include <gtest/gtest.h>

namespace korvaf::test {

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size()) << path.toStdString();
}

} // namespace korvaf::test
