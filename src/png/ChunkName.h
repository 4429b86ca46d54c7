#pragma once

#include <QString>

#include <cstdint>

namespace korvaf::png {

// A chunk name: its four bytes held as one 32-bit value, first byte highest.
using TChunkName = std::uint32_t;

constexpr TChunkName MakeChunkName(const char (&text)[5])
{
    return TChunkName(std::uint8_t(text[0])) << 24 | TChunkName(std::uint8_t(text[1])) << 16
        | TChunkName(std::uint8_t(text[2])) << 8 | TChunkName(std::uint8_t(text[3]));
}

TChunkName ChunkNameFromBytes(const std::uint8_t *bytes);
void ChunkNameToBytes(TChunkName name, std::uint8_t *bytes);
QString ChunkNameText(TChunkName name);

} // namespace korvaf::png
