// The compound-file reader on files from the builder: directory walk, depot, stream chains.

#include <gtest/gtest.h>

#include <array>

#include "converter/office/cfbStream.h"
#include "converter/office/tests/officeTestSupport.h"

namespace flatdoc::testing {
namespace {

// A stream of `size` bytes whose every 64-byte block begins with its block number, so that a
// block read out of order shows.
Bytes numberedStream(std::size_t size)
{
    // Blocks are marked up to the last partial one: 300 bytes get marks at offsets 0 to 256, five
    // in all. The mark is one byte, so it repeats after 256 blocks, or 16384 bytes.
    Bytes data(size, '.');
    for (std::size_t block = 0; block * 64 < size; ++block)
        data[block * 64] = static_cast<std::uint8_t>(block);
    return data;
}

// Opens `name` in `file` and reads the stream block by block, as the PowerPoint reader does.
struct StreamRead {
    int openResult = 0;
    std::uint32_t streamSize = 0;
    bool inBigBlocks = false;
    Bytes data;
    int endResult = 0;  // the result that ended the reading
    std::string errors;
};

// Stderr is captured around opening and reading together, so `errors` holds the messages of both.
// No path returns while the capture is active; GoogleTest allows one stderr capture at a time.
StreamRead readStream(const Bytes& file, const char* name)
{
    StreamRead read;
    std::string path = writeTemporaryFile("file.cfb", file);
    Document document;
    document.path = path.c_str();
    auto input = ByteStream::open(path.c_str());
    // The document borrows the stream and the path's characters, so `input` and `path` have to
    // outlive the reads below.
    document.input = input.get();
    cfb::CompoundFileReader reader;
    std::array<std::uint8_t, 512> block{};
    std::int32_t blockLength = 0;
    ::testing::internal::CaptureStderr();
    read.openResult =
        cfb::openCompoundStream(document, reader, name, block.data(), blockLength, read.streamSize);
    read.inBigBlocks = reader.inBigBlocks;
    if (read.openResult == 0) {
        // Opening already delivers the first block, so each pass stores a block before asking for
        // the next. A positive result is the next block's length; zero or less ends the loop.
        for (;;) {
            read.data.insert(read.data.end(), block.begin(), block.begin() + blockLength);
            int result = cfb::readNextStreamBlock(document, reader, block.data());
            if (result <= 0) {
                read.endResult = result;
                break;
            }
            blockLength = result;
        }
    }
    read.errors = ::testing::internal::GetCapturedStderr();
    return read;
}

// Drops what the last block holds past the stream's end: 4095 bytes need 64 small blocks, which
// come to 4096. A read that came up short is returned as it is, so the comparison fails instead of
// running past the end.
Bytes prefix(const Bytes& data, std::size_t size)
{
    return Bytes(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(std::min(size, data.size())));
}

struct LayoutCase {
    const char* name;
    std::size_t streamSize;
    int fillerEntries;
    int fillerSectors;
    bool reverse;
    bool bigBlocks;
};

void PrintTo(const LayoutCase& row, std::ostream* out)
{
    *out << row.name;
}

class CompoundLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(CompoundLayout, StreamIsReadWholeAndInOrder)
{
    const LayoutCase& c = GetParam();
    Bytes data = numberedStream(c.streamSize);
    CompoundFileBuilder builder;
    builder.addFillerEntries(c.fillerEntries).addFillerSectors(c.fillerSectors);
    builder.addStream("Other", numberedStream(300)).addStream("Wanted", data);
    if (c.reverse)
        builder.reverseStreamSectors().reverseMiniStreamSectors().reverseDirectorySectors();
    StreamRead read = readStream(builder.build(), "Wanted");
    ASSERT_EQ(read.openResult, 0) << read.errors;
    EXPECT_EQ(read.streamSize, c.streamSize);
    EXPECT_EQ(read.inBigBlocks, c.bigBlocks);
    EXPECT_EQ(prefix(read.data, c.streamSize), data);
    EXPECT_EQ(read.endResult, -1);
    EXPECT_EQ(read.errors, "");
}

// Nine fillers, two streams and the root make 12 directory entries, four to a 512-byte sector:
// three sectors. The header lists 109 depot sectors of 128 slots and an extension sector adds 127,
// so 110 x 128 = 14080 passes 13952, and 240 x 128 = 30720 passes 30208.
const LayoutCase kLayoutCases[] = {
    {"streamOf4096InSectors", 4096, 0, 0, false, true},
    {"streamOf4095InSmallBlocks", 4095, 0, 0, false, false},
    {"directoryOverThreeSectors", 5000, 9, 0, false, true},
    {"directoryChainBackwards", 5000, 9, 0, true, true},
    {"scatteredStreamSectors", 9000, 0, 0, true, true},
    {"scatteredMiniStream", 3000, 0, 0, true, false},
    // Sector numbers above 109 x 128 are described by depot sectors listed in an extension sector.
    {"depotSectorsInExtension", 5000, 0, 110 * 128, false, true},
    // Above 236 x 128 they need the second extension sector.
    {"depotSectorsInSecondExtension", 5000, 0, 240 * 128, false, true},
};

INSTANTIATE_TEST_SUITE_P(Layouts, CompoundLayout, ::testing::ValuesIn(kLayoutCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CompoundFile, SmallBlocksBeyondTheFirstSmallDepotSector)
{
    // Two small streams fill small blocks 0 to 125; the wanted one runs from 126 to 172, past the
    // 128 blocks that the first sector of the small-block depot describes.
    Bytes data = numberedStream(3000);
    CompoundFileBuilder builder;
    // Each 4000-byte stream takes 62.5 small blocks, rounded up to 63, and stays below the 4096
    // bytes at which a stream moves to sectors.
    builder.addStream("A", numberedStream(4000)).addStream("B", numberedStream(4000));
    builder.addStream("Wanted", data).reverseMiniStreamSectors();
    Bytes file = builder.build();
    // Guards the premise: 173 small blocks need two depot sectors.
    ASSERT_GE(builder.layout().smallDepotSectors.size(), 2u);
    StreamRead read = readStream(file, "Wanted");
    ASSERT_EQ(read.openResult, 0);
    EXPECT_EQ(prefix(read.data, 3000), data);
}

TEST(CompoundFile, ChainEndingEarlyEndsTheStream)
{
    CompoundFileBuilder builder;
    builder.addStream("Wanted", numberedStream(4096));
    Bytes file = builder.build();
    std::int32_t first = builder.layout().streamBlocks.at("Wanted")[0];
    // End-of-chain value. It cuts the stream's eight sectors to one while the directory entry
    // still gives 4096 bytes, so the chain decides where reading stops.
    putUint32(file, depotSlotOffset(builder.layout(), first), 0xFFFFFFFE);
    StreamRead read = readStream(file, "Wanted");
    EXPECT_EQ(read.openResult, 0);
    EXPECT_EQ(read.data.size(), 512u);
    EXPECT_EQ(read.endResult, -1);
    EXPECT_EQ(read.errors, "");
}

TEST(CompoundFile, ChainIntoADepotSectorIsAnError)
{
    CompoundFileBuilder builder;
    builder.addStream("Wanted", numberedStream(4096));
    Bytes file = builder.build();
    std::int32_t first = builder.layout().streamBlocks.at("Wanted")[0];
    // Marks the slot as a depot sector, which a stream's chain cannot enter. `endResult` is set
    // only after a successful open, so the -14 comes from following the chain.
    putUint32(file, depotSlotOffset(builder.layout(), first), 0xFFFFFFFD);
    StreamRead read = readStream(file, "Wanted");
    EXPECT_EQ(read.endResult, -14);
    EXPECT_EQ(read.errors, "Unexpected block type\n");
}

// Root, six fillers and "Other" make eight entries, which fill two directory sectors exactly, so
// the search has to end with the chain.
TEST(CompoundFile, MissingEntryEndsTheDirectoryQuietly)
{
    StreamRead read = readStream(
        CompoundFileBuilder().addFillerEntries(6).addStream("Other", Bytes(10, 1)).build(),
        "Wanted");
    EXPECT_EQ(read.openResult, -1);
    EXPECT_EQ(read.errors, "");
}

TEST(CompoundFile, HeaderFailuresReportExactly)
{
    struct Case {
        const char* name;
        Bytes file;
        int result;
        std::string errors;
    };
    CompoundFileBuilder longNameBuilder;
    Bytes longName = longNameBuilder.addStream("Wanted", Bytes(10, 1)).build();
    // Entry 0 is the root, so "Wanted" is entry 1. Its name length, at 0x40, becomes 66 bytes,
    // above the 64 that the name field holds.
    putUint16(longName, directoryEntryOffset(longNameBuilder.layout(), 1) + 0x40, 66);
    Bytes emptyDepot = CompoundFileBuilder().addFillerEntries(6).build();
    // Zeroes the header's count of depot sectors. "Wanted" is absent here too, but -14 instead of
    // -1 shows that the depot fails first.
    putUint32(emptyDepot, 0x2C, 0);
    Bytes directoryPastEnd = CompoundFileBuilder().addStream("Wanted", Bytes(10, 1)).build();
    putUint32(directoryPastEnd, 0x30, 5000);
    const Case cases[] = {
        {"sevenBytes", Bytes(7, 0xD0), -3, "Not an OLE file\n"},
        {"nameLengthAbove64", longName, -3, "Not a Powerpoint (97 or higher) file\n"},
        {"emptyDepot", emptyDepot, -14, "Error in BBD\n"},
        {"directoryPastTheEnd", directoryPastEnd, -3, "Not a Powerpoint (97 or higher) file\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StreamRead read = readStream(c.file, "Wanted");
        EXPECT_EQ(read.openResult, c.result);
        EXPECT_EQ(read.errors, c.errors);
    }
}

}  // namespace
}  // namespace flatdoc::testing
