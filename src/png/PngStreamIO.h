#pragma once

#include "png/ChunkName.h"

#include <QIODevice>

#include <cstdint>

namespace korvaf::png {

// Reads exactly count bytes; false when the stream ends first.
bool ReadExact(QIODevice &stream, void *buffer, qint64 count);

// Writes exactly count bytes; false on a write failure.
bool WriteExact(QIODevice &stream, const void *buffer, qint64 count);

// One whole chunk: length, name, data, CRC over name and data.
bool WriteChunkBytes(QIODevice &stream, TChunkName name, const std::uint8_t *data, std::uint32_t size);

// The CRC of a chunk: over the name, then the data, complemented.
std::uint32_t ChunkCrc(TChunkName name, const std::uint8_t *data, std::uint32_t size);

} // namespace korvaf::png
