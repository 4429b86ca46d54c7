#pragma once

#include <QByteArray>

#include <string>

namespace korvaf::test {

// The bytes of a Paradox table without what pxlib writes differently at
// every write of the header (the time of the write, the memory addresses
// it leaves in the header's pointer fields), and the table's name.
inline QByteArray paradoxWithoutStamps(QByteArray file, int fields)
{
    auto clear = [&](int from, int n) {
        for (int i = from; i < from + n && i < file.size(); ++i)
            file[i] = 0;
    };
    clear(0x16, 8);                           // index pointers
    clear(0x30, 8);                           // table name and field info pointers
    clear(0x60, 4);                           // time of the last update
    clear(0x78 + 2 * fields, 4 + 4 * fields); // table name and field name pointers
    // The table's name: that of the file it was made in, a new one each time.
    clear(0x78 + 6 * fields + 4, 79);
    return file;
}

// The offsets where two files differ (the first few), for a failure's text.
inline std::string differingOffsets(const QByteArray &a, const QByteArray &b)
{
    std::string out;
    int shown = 0;
    for (qsizetype i = 0; i < qMin(a.size(), b.size()) && shown < 16; ++i)
        if (a[i] != b[i]) {
            out += std::to_string(i) + ":" + std::to_string(static_cast<unsigned char>(a[i])) + "/"
                   + std::to_string(static_cast<unsigned char>(b[i])) + " ";
            ++shown;
        }
    return out;
}

} // namespace korvaf::test
