#pragma once

#include <QByteArray>
#include <QString>

namespace korvaf {

// Windows-1252, the 8-bit code page of the archives, of the ini files that
// other programs share and of the 8-bit texts the host passes.
// Characters outside the code page become '?'.
QByteArray toWin1252(QStringView text);
QString fromWin1252(QByteArrayView bytes);

// One character; returns false when it has no byte in the code page.
bool win1252Byte(QChar c, char *byte);
QChar win1252Char(unsigned char byte);

} // namespace korvaf
