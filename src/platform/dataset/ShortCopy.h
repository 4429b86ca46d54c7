#pragma once

#include <cstddef>
#include <cstring>

namespace korvaf {

// Copies `length` bytes. Values and records of up to 64 bytes, which a
// walk copies for every record, are moved as two blocks of 8, 16 or 32
// bytes that overlap in the middle, in place of a call; longer ones go to
// memcpy.
//
// Where this is inlined into a copy to a narrower value, GCC cannot tell
// that the length is the value's own and warns of the wider copies.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
[[gnu::always_inline]] inline void copyShortBytes(void *to, const void *from, std::size_t length)
{
    auto *out = static_cast<char *>(to);
    const auto *in = static_cast<const char *>(from);
    if (length >= 16 && length <= 32) {
        std::memcpy(out, in, 16);
        std::memcpy(out + length - 16, in + length - 16, 16);
    } else if (length > 32 && length <= 64) {
        std::memcpy(out, in, 32);
        std::memcpy(out + length - 32, in + length - 32, 32);
    } else if (length >= 8 && length < 16) {
        std::memcpy(out, in, 8);
        std::memcpy(out + length - 8, in + length - 8, 8);
    } else {
        std::memcpy(out, in, length);
    }
}
#pragma GCC diagnostic pop

} // namespace korvaf
