#pragma once

// A PNG file object loaded from, and saved to, bytes in memory.

#include "png/PngFile.h"

#include <QBuffer>
#include <QByteArray>

#include <gtest/gtest.h>

namespace korvaf::png::test {

inline void Load(TPngFile &png, QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    png.LoadFromStream(buffer);
}

// The bytes the file object writes; a failed save fails the test.
inline QByteArray Save(TPngFile &png)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(png.SaveToStream(buffer));
    return bytes;
}

} // namespace korvaf::png::test
