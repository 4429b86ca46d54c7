#pragma once

#include <QByteArray>
#include <QString>

namespace korvaf::test {

// The bytes of a file, empty when it cannot be read.
QByteArray readBytes(const QString &path);

// Writes a file with exactly these bytes, replacing it; a file that cannot
// be written fails the test.
void writeBytes(const QString &path, const QByteArray &bytes);

} // namespace korvaf::test
