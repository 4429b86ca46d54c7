#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace korvaf::png {

// Inflates a whole zlib stream into output. False when the stream is
// damaged or incomplete, or would inflate to more than maxOutput bytes.
bool InflateBuffer(const std::uint8_t *input, std::size_t size, std::size_t maxOutput, QByteArray &output);

// Deflates a buffer as one zlib stream at the given level; false on failure.
bool DeflateBuffer(const std::uint8_t *input, std::size_t size, int level, QByteArray &output);

} // namespace korvaf::png
