// Hostile and broken files: each is a valid document with one thing broken. Every one must end
// (the test has a deadline), read nothing outside its buffers and report what it found.

#include <gtest/gtest.h>

#include <functional>

#include "converter/office/tests/officeTestSupport.h"

namespace flatdoc::testing {
namespace {

// The caller keeps length within data.size(), since the end iterator is not checked; a length of
// zero gives an empty file.
Bytes prefix(const Bytes& data, std::size_t length)
{
    return Bytes(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(length));
}

// The layout describes the file as it was built. The break steps overwrite bytes in place, so its
// sector numbers and offsets stay right while a case is being broken.
struct Built {
    Bytes file;
    CompoundFileLayout layout;
};

// The count decides how the stream is stored: 200 gives 2890 characters, or 5780 bytes once
// widened, which is over the 4096-byte limit for small streams, while 30 gives 410 characters, or
// 820 bytes, which is under it.
std::string slideText(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "slide text " + std::to_string(i) + " ";
    return text;
}

// A presentation of several sectors: a skipped record, then a long 16-bit text record.
Built validPresentation()
{
    CompoundFileBuilder builder;
    // The first record takes 8 + 100 = 108 bytes, so the text record's length field lies at 108 +
    // 4 = 112, the offset that textRecordOfLength0xFFFFFFFF overwrites. Changing the filler size
    // means changing that offset.
    Bytes stream = concat({makeRecord(0, 0x0FF0, Bytes(100, 7)), makeTextCharsAtom(slideText(200))});
    Bytes file = builder.addStream("PowerPoint Document", stream).build();
    return {file, builder.layout()};
}

Built validWordDocument()
{
    // The 200 paragraphs come to 2690 bytes, so the stream spans at least six 512-byte sectors and
    // chainLoops can ask for the block at index 3.
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "paragraph " + std::to_string(i) + "\r";
    CompoundFileBuilder builder;
    Bytes file = builder.addStream("WordDocument", makeWordStream(bytesOf(text))).build();
    return {file, builder.layout()};
}

// The field is a byte offset within the directory entry. An unknown stream name makes at() throw,
// so a misspelt case fails instead of damaging some other place.
std::size_t entryOffset(const Built& built, const char* name, std::size_t field)
{
    return directoryEntryOffset(built.layout, built.layout.entryIndex.at(name)) + field;
}

// The index counts blocks along the stream, while the result is a sector number in the file, which
// is what depotSlotOffset and fileOffsetOfSector take.
std::int32_t streamSector(const Built& built, const char* name, std::size_t index)
{
    return built.layout.streamBlocks.at(name).at(index);
}

struct BreakCase {
    // Goes to GoogleTest unchanged as the test's name, so it must be unique within its table and
    // hold only letters, digits and underscores.
    const char* name;
    std::function<Built()> make;
    std::function<void(Built&)> breakIt;
    std::string errorsContain;  // empty: anything
};

void PrintTo(const BreakCase& row, std::ostream* out)
{
    *out << row.name;
}

// Two endings are accepted: the reader refuses the file, or it opens it and the last result is
// negative. Text read before the damage is not compared.
void expectEndsSafely(const char* fileName, const BreakCase& c)
{
    Built built = c.make();
    c.breakIt(built);
    ReadOutcome outcome = readDocumentBytes(fileName, built.file);
    if (outcome.openResult == 0) {
        // The assertion leaves this helper when there are no results, which protects the call to
        // back() below.
        ASSERT_FALSE(outcome.results.empty());
        EXPECT_LT(outcome.results.back(), 0);
    }
    if (!c.errorsContain.empty()) {
        EXPECT_NE(outcome.errors.find(c.errorsContain), std::string::npos) << outcome.errors;
    }
}

// Must equal the name validPresentation gives its stream, because the break steps look up entries
// and sectors by it.
const char* kPptStream = "PowerPoint Document";

class BrokenPresentation : public ::testing::TestWithParam<BreakCase> {};

TEST_P(BrokenPresentation, EndsSafely)
{
    expectEndsSafely("broken.ppt", GetParam());
}

// Several values matter for their sign when read as 32-bit integers: 0xFFFFFFF0 is -16 and
// 0x80000000 is the lowest value, while 0x7FFFFFFF is the highest. In nameLengthOdd, 41 is one
// more than the 40 bytes of nineteen 16-bit characters and their terminator.
const BreakCase kBrokenPresentations[] = {
    {"depotEntryPastTheFile", validPresentation,
     [](Built& b) {
         // A depot slot holds the number of the sector that comes next, so the chain leaves its
         // first block for a sector far beyond a file of a few thousand bytes.
         putUint32(b.file, depotSlotOffset(b.layout, streamSector(b, kPptStream, 0)), 100000);
     },
     ""},
    {"chainLoopsBackOnItself", validPresentation,
     [](Built& b) {
         // The second block now leads back to the first, so the chain runs 0, 1, 0, 1 without an
         // end mark.
         putUint32(b.file, depotSlotOffset(b.layout, streamSector(b, kPptStream, 1)),
                   static_cast<std::uint32_t>(streamSector(b, kPptStream, 0)));
         // The true size of 5896 bytes would be used up after twelve blocks, even when going round
         // the loop. The huge size keeps the length from ending the walk that early.
         putUint32(b.file, entryOffset(b, kPptStream, 0x78), 0x7FFFFFFF);
     },
     "Error in BBD\n"},
    {"directoryChainLoops", validPresentation,
     [](Built& b) {
         putUint32(b.file, depotSlotOffset(b.layout, b.layout.directorySectors[0]),
                   static_cast<std::uint32_t>(b.layout.directorySectors[0]));
         // The changed first letter keeps the entry from matching, so a search by name has to go
         // on along the looping directory chain.
         putUint16(b.file, entryOffset(b, kPptStream, 0), 'X');
     },
     "Error in BBD\n"},
    {"chainThroughFreeSlot", validPresentation,
     [](Built& b) {
         putUint32(b.file, depotSlotOffset(b.layout, streamSector(b, kPptStream, 0)), 0xFFFFFFFF);
     },
     "Error in BBD\n"},
    {"skippedRecordOfLength0xFFFFFFFF", validPresentation,
     [](Built& b) { putUint32(b.file, fileOffsetOfSector(streamSector(b, kPptStream, 0)) + 4,
                              0xFFFFFFFF); },
     ""},
    {"textRecordOfLength0xFFFFFFFF", validPresentation,
     [](Built& b) { putUint32(b.file, fileOffsetOfSector(streamSector(b, kPptStream, 0)) + 112,
                              0xFFFFFFFF); },
     ""},
    {"streamSizeHuge", validPresentation,
     [](Built& b) { putUint32(b.file, entryOffset(b, kPptStream, 0x78), 0xFFFFFFF0); }, ""},
    {"streamStartNegative", validPresentation,
     [](Built& b) { putUint32(b.file, entryOffset(b, kPptStream, 0x74), 0xFFFFFFF0); }, ""},
    {"streamStartPastTheFile", validPresentation,
     [](Built& b) { putUint32(b.file, entryOffset(b, kPptStream, 0x74), 0x00FFFFFF); }, ""},
    {"nameLengthZero", validPresentation,
     [](Built& b) { putUint16(b.file, entryOffset(b, kPptStream, 0x40), 0); },
     "Can't initialize OLE reader\n"},
    {"nameLengthOdd", validPresentation,
     [](Built& b) { putUint16(b.file, entryOffset(b, kPptStream, 0x40), 41); }, ""},
    {"depotCountHuge", validPresentation, [](Built& b) { putUint32(b.file, 0x2C, 0x7FFFFFFF); },
     ""},
    {"depotCountNegative", validPresentation,
     [](Built& b) { putUint32(b.file, 0x2C, 0x80000000); }, "Error in BBD\n"},
    {"depotSectorNegative", validPresentation,
     [](Built& b) { putUint32(b.file, 0x4C, 0xFFFFFFFB); }, ""},
    {"extensionChainLoops", validPresentation,
     [](Built& b) {
         // A compound-file header has room for 109 depot sector numbers, so a count of 1000 sends
         // the reader on to the extension chain.
         putUint32(b.file, 0x2C, 1000);
         putUint32(b.file, 0x44, 0);  // the depot sector itself, whose last slot is free
     },
     ""},
    {"directoryStartNegative", validPresentation,
     [](Built& b) { putUint32(b.file, 0x30, 0xFFFFFFFA); },
     "Not a Powerpoint (97 or higher) file\n"},
    {"smallStreamWithBrokenMiniStream",
     [] {
         CompoundFileBuilder builder;
         Bytes file = builder.addStream(kPptStream, makeTextBytesAtom("small")).build();
         return Built{file, builder.layout()};
     },
     [](Built& b) {
         // The 13-byte stream is kept in small blocks, which are reached through the root entry,
         // number 0. This takes away the start of the sectors holding those blocks, and the next
         // line the start of the small-block depot.
         putUint32(b.file, directoryEntryOffset(b.layout, 0) + 0x74, 0xFFFFFFFF);
         putUint32(b.file, 0x3C, 0x7FFFFFF0);
     },
     ""},
    {"smallBlockLoop",
     [] {
         // The stream is 828 bytes, or thirteen 64-byte small blocks, so there is a second block
         // to redirect.
         CompoundFileBuilder builder;
         Bytes file = builder.addStream(kPptStream, makeTextCharsAtom(slideText(30))).build();
         return Built{file, builder.layout()};
     },
     [](Built& b) {
         // The second small block points back at the first.
         putUint32(b.file, fileOffsetOfSector(b.layout.smallDepotSectors[0]) + 4, 0);
     },
     ""},
};

INSTANTIATE_TEST_SUITE_P(OneThingBroken, BrokenPresentation,
                         ::testing::ValuesIn(kBrokenPresentations),
                         [](const auto& info) { return std::string(info.param.name); });

const char* kWordStream = "WordDocument";

// A class of its own keeps the tables apart: an instantiation applies to every TEST_P of its
// class, so a shared one would run each table under both file names.
class BrokenWordDocument : public ::testing::TestWithParam<BreakCase> {};

TEST_P(BrokenWordDocument, EndsSafely)
{
    expectEndsSafely("broken.doc", GetParam());
}

// Only the first sector's place is used, so the field must lie within the stream's first 512
// bytes. The cases patch 0x18 and 0x1C, where makeWordStream puts the start and end of the text.
std::size_t fibOffset(const Built& b, std::size_t field)
{
    return fileOffsetOfSector(streamSector(b, kWordStream, 0)) + field;
}

const BreakCase kBrokenWordDocuments[] = {
    {"textStartPastTheFile", validWordDocument,
     [](Built& b) { putUint32(b.file, fibOffset(b, 0x18), 0x7FFFFF00); }, ""},
    {"textEndHuge", validWordDocument,
     [](Built& b) { putUint32(b.file, fibOffset(b, 0x1C), 0x7FFFFFFF); }, ""},
    {"textStartNegative", validWordDocument,
     [](Built& b) { putUint32(b.file, fibOffset(b, 0x18), 0x80000000); }, ""},
    {"entryStartNegative", validWordDocument,
     [](Built& b) { putUint32(b.file, entryOffset(b, kWordStream, 0x74), 0xFFFFFFF0); }, ""},
    {"entryStartPastTheFile", validWordDocument,
     [](Built& b) { putUint32(b.file, entryOffset(b, kWordStream, 0x74), 0x00FFFFFF); }, ""},
    {"chainLoops", validWordDocument,
     [](Built& b) {
         // The fourth block leads back to the first, so the blocks after it are cut off from the
         // chain.
         putUint32(b.file, depotSlotOffset(b.layout, streamSector(b, kWordStream, 3)),
                   static_cast<std::uint32_t>(streamSector(b, kWordStream, 0)));
     },
     ""},
    {"depotEntryPastTheFile", validWordDocument,
     [](Built& b) {
         putUint32(b.file, depotSlotOffset(b.layout, streamSector(b, kWordStream, 1)), 1000000);
     },
     ""},
    {"directoryStartHuge", validWordDocument,
     [](Built& b) { putUint32(b.file, 0x30, 0x7FFFFFFF); }, "unable to find WordDocument entry\n"},
    {"directoryStartNegative", validWordDocument,
     [](Built& b) { putUint32(b.file, 0x30, 0xFFFFFF00); }, "unable to find WordDocument entry\n"},
    {"depotCountHuge", validWordDocument, [](Built& b) { putUint32(b.file, 0x2C, 0x7FFFFFFF); },
     ""},
    {"nameAtTheVeryEnd",
     [] {
         // Only the signature is that of a compound file. The name's 24 bytes follow 600 others
         // and end the 624-byte file, so the rest of a directory entry, such as its start field,
         // would lie past the end.
         Bytes file = bytesOf(std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
         file.resize(600, 0);
         Bytes name = wideBytesOf("WordDocument");
         file.insert(file.end(), name.begin(), name.end());
         // The layout is left empty, so this case's break step must not look up any entry or
         // sector.
         return Built{file, {}};
     },
     [](Built&) {}, ""},
};

INSTANTIATE_TEST_SUITE_P(OneThingBroken, BrokenWordDocument,
                         ::testing::ValuesIn(kBrokenWordDocuments),
                         [](const auto& info) { return std::string(info.param.name); });

// Every truncation of a valid file, at steps that fall on and between sector boundaries.
TEST(TruncatedFiles, EveryLengthEndsSafely)
{
    for (const auto& [name, file] : {std::pair{"cut.ppt", validPresentation().file},
                                     std::pair{"cut.doc", validWordDocument().file}}) {
        // The step shares no factor with 512, so the cuts fall at shifting places within a sector;
        // 488 and 549, for instance, lie on either side of the first boundary.
        for (std::size_t length = 0; length <= file.size(); length += 61) {
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(length));
            ReadOutcome outcome = readDocumentBytes(name, prefix(file, length));
            if (outcome.openResult == 0) {
                EXPECT_LT(outcome.results.back(), 0);
            }
        }
    }
}

}  // namespace
}  // namespace flatdoc::testing
