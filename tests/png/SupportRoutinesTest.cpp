// The support routines, the pointer list and the registry of chunk classes.

#include "PngTestSupport.h"

#include "png/Adam7.h"
#include "png/Chunk.h"
#include "png/ChunkIHDR.h"
#include "png/ChunkRegistry.h"
#include "png/PNGPointerList.h"
#include "png/PngFile.h"
#include "png/PngSupport.h"

#include <gtest/gtest.h>

#include <random>

using namespace korvaf::png;
using namespace korvaf::png::test;

namespace {

// The CRC of the format through its own 256-entry table.
std::uint32_t TableCrcUpdate(std::uint32_t crc, const QByteArray &bytes)
{
    // Built once, on the first call, and shared by later ones. Entry n is the byte n after eight
    // shift steps. Bits leave at the low end, so 0xEDB88320 is the polynomial in reflected bit
    // order.
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    // The low byte of the register, combined with the data byte, picks the entry, and the other 24
    // bits move down. Nothing is inverted on entry or exit, so the result is the raw register and
    // compares directly with that of UpdateCrc.
    for (char b : bytes)
        crc = table[(crc ^ std::uint8_t(b)) & 0xFF] ^ (crc >> 8);
    return crc;
}

} // namespace

TEST(SupportRoutines, CrcUpdateIsTheTableCrcOfTheFormat)
{
    std::mt19937 random(12345);
    // Length 0 must hand the start value back unchanged. The seed is fixed, so a failing length
    // and start value come up again on the next run.
    for (int length : {0, 1, 3, 4, 17, 255, 4096}) {
        QByteArray bytes(length, '\0');
        for (char &b : bytes)
            b = char(random());
        // A PNG checksum starts from all ones. The other values stand for a register in
        // mid-stream, as when a chunk's name and data are fed in separate calls.
        for (std::uint32_t start : {0xFFFFFFFFu, 0u, 0x12345678u, std::uint32_t(random())}) {
            const auto *data = reinterpret_cast<const std::uint8_t *>(bytes.constData());
            EXPECT_EQ(UpdateCrc(start, data, std::size_t(length)), TableCrcUpdate(start, bytes))
                << length << " " << start;
        }
    }
}

// IEND carries no data, so its CRC covers the four name bytes alone. UpdateCrc needs the caller to
// pass all ones and invert the result, while BitwiseCrc does both itself.
TEST(SupportRoutines, CrcOfIendIsTheStandardValue)
{
    const std::uint8_t name[] = {'I', 'E', 'N', 'D'};
    EXPECT_EQ(~UpdateCrc(0xFFFFFFFFu, name, 4), 0xAE426082u);
    EXPECT_EQ(BitwiseCrc("IEND"), 0xAE426082u);
}

TEST(SupportRoutines, ByteSwaps)
{
    EXPECT_EQ(ByteSwap32(0x11223344u), 0x44332211u);
    EXPECT_EQ(ByteSwap16(0x1122u), 0x2211u);
    // The signature's first bytes; 0x89 has its top bit set, so a read that widened bytes as
    // signed would give a wrong value here.
    const std::uint8_t bytes[] = {0x89, 0x50, 0x4E, 0x47};
    EXPECT_EQ(ReadBigEndian32(bytes), 0x89504E47u);
    EXPECT_EQ(ReadBigEndian16(bytes), 0x8950u);
}

TEST(SupportRoutines, BytesPerRowAndPerPixel)
{
    // Row bytes are width times channels times depth, rounded up to whole bytes: 5 pixels of 2
    // bits are 10 bits, so 2 bytes. Filter bytes are those of one whole pixel, but at least 1 when
    // pixels are smaller than a byte. A palette pixel (type 3) counts as one channel. An unknown
    // colour type gives 0 for both.
    struct Case
    {
        std::uint32_t width;
        int colorType;
        int depth;
        std::uint64_t rowBytes;
        unsigned filterBytes;
    } cases[] = {
        {1, 0, 1, 1, 1},    {9, 0, 1, 2, 1},     {5, 0, 2, 2, 1},    {3, 0, 4, 2, 1},
        {3, 0, 8, 3, 1},    {3, 0, 16, 6, 2},    {3, 2, 8, 9, 3},    {3, 2, 16, 18, 6},
        {9, 3, 1, 2, 1},    {3, 3, 8, 3, 1},     {3, 4, 8, 6, 2},    {3, 4, 16, 12, 4},
        {3, 6, 8, 12, 4},   {3, 6, 16, 24, 8},   {65535, 6, 16, 524280, 8},
        {3, 5, 8, 0, 0}, // unknown colour type
    };
    for (const Case &c : cases) {
        EXPECT_EQ(BytesForPixels(c.width, std::uint8_t(c.colorType), std::uint8_t(c.depth)), c.rowBytes)
            << c.width << " " << c.colorType << " " << c.depth;
        EXPECT_EQ(FilterBytesPerPixel(std::uint8_t(c.colorType), std::uint8_t(c.depth)), c.filterBytes)
            << c.colorType << " " << c.depth;
    }
}

TEST(SupportRoutines, PaethPredictor)
{
    // The predictor is whichever neighbour lies nearest to p = left + above - upperLeft. For 100,
    // 50, 60 p is 90, at distances 10, 40 and 30, so left is taken. For 50, 60, 55 p is 55, which
    // is upperLeft itself.
    struct Case
    {
        int left, above, upperLeft, expected;
    } cases[] = {
        {10, 20, 10, 20}, // p = 20: above is exact
        {20, 10, 10, 20}, // p = 20: left is exact
        {10, 10, 20, 10}, // p = 0: left and above tie, left wins
        {100, 50, 60, 100},
        {0, 0, 0, 0},
        {255, 0, 255, 0},
        {50, 60, 55, 55},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PaethPredictor(std::uint8_t(c.left), std::uint8_t(c.above), std::uint8_t(c.upperLeft)),
                  c.expected)
            << c.left << " " << c.above << " " << c.upperLeft;
}

TEST(SupportRoutines, BitmapRowsAreFourByteAligned)
{
    // Bits per row are rounded up to a multiple of 32: 33 pixels of 1 bit need 8 bytes, and 5 of
    // 24 bits need 15, padded to 16. Four pixels of 24 bits fill 12 bytes exactly and get no
    // padding.
    struct Case
    {
        std::uint32_t width;
        unsigned bits;
        std::uint64_t rowBytes;
    } cases[] = {{1, 1, 4}, {32, 1, 4}, {33, 1, 8}, {7, 4, 4}, {9, 4, 8}, {5, 8, 8}, {5, 24, 16}, {4, 24, 12}};
    for (const Case &c : cases)
        EXPECT_EQ(TPngBitmap::RowBytesFor(c.width, c.bits), c.rowBytes) << c.width << " " << c.bits;
}

TEST(SupportRoutines, Adam7PassesCoverEveryPixelOnce)
{
    // Sizes below 8 matter as much as the larger ones: at width 1, for instance, the pass that
    // starts at column 4 has no pixels, and its loops must then run zero times.
    for (std::uint32_t width : {1u, 2u, 5u, 8u, 13u})
        for (std::uint32_t height : {1u, 3u, 8u, 11u}) {
            std::vector<int> covered(std::size_t(width) * height, 0);
            for (int p = 0; p < Adam7PassCount; ++p) {
                const TPassGeometry g = Adam7Pass(p, width, height);
                // Each pass pixel is mapped back to its place in the full image and counted there.
                // A final count of 0 is a gap between the passes, a count of 2 an overlap.
                for (std::uint32_t r = 0; r < g.Height; ++r)
                    for (std::uint32_t c = 0; c < g.Width; ++c)
                        ++covered[std::size_t(g.Row + r * g.RowStep) * width + g.Column + c * g.ColumnStep];
            }
            for (int count : covered)
                ASSERT_EQ(count, 1) << width << "x" << height;
        }
}

TEST(PointerList, OutOfRangeReadsGiveNullAndWritesAreIgnored)
{
    int a = 0, b = 0;
    TPNGPointerList list;
    list.Add(&a);
    // With one item in the list, positions 5 and -1 are both outside it. Writing there must
    // neither lengthen the list nor touch item 0, as the count and the reads below confirm.
    list.SetItem(5, &b);
    list.SetItem(-1, &b);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Item(0), &a);
    EXPECT_EQ(list.Item(1), nullptr);
    EXPECT_EQ(list.Item(-1), nullptr);
    list.SetItem(0, &b);
    EXPECT_EQ(list.Item(0), &b);
}

TEST(PointerList, RemoveTakesOutTheLastPositionHoldingThePointer)
{
    int a = 0, b = 0, c = 0;
    // Remove returns the pointer it took out, or null when the list does not hold it. In the first
    // case taking out the first &a would leave b, a, c; the expected a, b, c shows that the search
    // runs from the end.
    struct Case
    {
        std::vector<void *> before;
        void *removed;
        void *result;
        std::vector<void *> after;
    } cases[] = {
        {{&a, &b, &a, &c}, &a, &a, {&a, &b, &c}},
        {{&a, &b}, &b, &b, {&a}},
        {{&a, &b}, &c, nullptr, {&a, &b}},
        {{}, &a, nullptr, {}},
    };
    for (const Case &k : cases) {
        TPNGPointerList list;
        for (void *p : k.before)
            list.Add(p);
        EXPECT_EQ(list.Remove(k.removed), k.result);
        ASSERT_EQ(list.Count(), int(k.after.size()));
        for (int i = 0; i < list.Count(); ++i)
            EXPECT_EQ(list.Item(i), k.after[std::size_t(i)]);
    }
}

TEST(ChunkRegistry, TheTenClassesAreRegisteredInOrder)
{
    const char *expected[] = {"TChunkIEND", "TChunkIHDR", "TChunkIDAT", "TChunkPLTE", "TChunkgAMA",
                              "TChunktRNS", "TChunkpHYs", "TChunktIME", "TChunktEXt", "TChunkzTXt"};
    const TPNGPointerList &list = RegisteredChunkClasses();
    // At least ten, not exactly ten, because the registry is shared by the whole test program and
    // another test adds a class to it. The assertion also stops the loop from casting and reading
    // a null item.
    ASSERT_GE(list.Count(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_STREQ(static_cast<const TChunkClass *>(list.Item(i))->ClassName, expected[i]);
}

TEST(ChunkRegistry, ChunksAreMadeOfTheirRegisteredClass)
{
    TPngFile png;
    struct Case
    {
        const char *name;
        const char *className;
    } cases[] = {
        {"IHDR", "TChunkIHDR"}, {"IDAT", "TChunkIDAT"}, {"zTXt", "TChunkzTXt"},
        {"tEXt", "TChunktEXt"}, {"sRGB", "TChunk"},     {"ihdr", "TChunk"},
    };
    // A name without a registered class, such as sRGB, gets the base TChunk but still keeps its
    // own name. The lookup respects case: ihdr is not IHDR.
    for (const Case &c : cases) {
        const TChunkName name = ChunkNameFromBytes(reinterpret_cast<const std::uint8_t *>(c.name));
        const std::unique_ptr<TChunk> chunk = CreateChunk(png, name);
        EXPECT_STREQ(chunk->ClassName(), c.className) << c.name;
        EXPECT_EQ(chunk->Name(), name) << c.name;
    }
}

TEST(ChunkRegistry, AClassRegisteredLaterIsFound)
{
    // Static, so that the descriptor outlives the test, since the entry is not taken out of the
    // registry afterwards. For the same reason the count is compared with the one before and not
    // with a fixed number.
    static const TChunkClass custom = {"TChunkprIv", [](TPngOwner &owner) -> std::unique_ptr<TChunk> {
                                           return std::make_unique<TChunk>(owner);
                                       }};
    const int before = RegisteredChunkClasses().Count();
    RegisterChunk(custom);
    EXPECT_EQ(RegisteredChunkClasses().Count(), before + 1);
    // The descriptor supplies just a class name and a factory, so the chunk name prIv is matched
    // through the class name TChunkprIv.
    const TChunkClass *found = FindChunkClass(MakeChunkName("prIv"));
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->ClassName, "TChunkprIv");
}
