/*
 * Feeds convertPackage with archives whose contents ask for far more output than they hold, nest
 * too deeply, declare entities, lie about their own layout or are encrypted. The packages are
 * built in memory by the zip and compound file builders, and some are then damaged byte by byte.
 * The checks ask for two things together: the readable text that comes before the trouble is kept,
 * and the output stays bounded with a message where one is due. The encrypted cases use a compound
 * file in place of a zip, since that is the container such documents come in.
 */
#include <gtest/gtest.h>

#include "converter/office/tests/compoundFileBuilder.h"
#include "converter/office/tests/officeDocumentBuilder.h"
#include "converter/zip/tests/packageFixtures.h"

namespace {

using namespace flatdoc::testing;

TEST(HostileArchive, BombPartEndsAtItsBoundKeepingTheTextBefore)
{
    // 8 MB of spaces pack into a few kilobytes: far past 200 times their stored size.
    std::string body = wordParagraph("before") + "<w:p><w:r><w:t>" +
                       std::string(8u << 20, ' ') + "</w:t></w:r></w:p>" + wordParagraph("after");
    Converted converted = convertPackage("bomb.docx", wordPackage(body));
    EXPECT_EQ(converted.text.substr(0, 7), "before\n");
    EXPECT_EQ(converted.text.find("after"), std::string::npos);
    // The part would inflate to more than 8 MB, so staying under 2 MB shows that inflating stopped
    // early and the spaces were not just trimmed from a finished result.
    EXPECT_LT(converted.text.size(), 2u << 20);
    EXPECT_NE(converted.errors.find("word/document.xml inflates past"), std::string::npos)
        << converted.errors;
}

// Expanded in full, &c; would be 8 times 8 copies of a 15 character string, 960 characters. That
// is small enough to do no harm if the rule breaks, yet plain to see in the output.
TEST(HostileArchive, EntityDeclarationsStopThePartAndAreNeverExpanded)
{
    const std::string laughs =
        "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY a \"lollollollollol\"><!ENTITY b "
        "\"&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]>"
        "<w:document xmlns:w=\"w\"><w:body><w:p><w:r><w:t>&c;</w:t></w:r></w:p></w:body>"
        "</w:document>";
    // This DOCTYPE names an outside file but declares no entity, so the part is read to its end
    // and its text kept. A line with "root:" in the output would show that the named file had been
    // opened.
    const std::string external =
        "<?xml version=\"1.0\"?><!DOCTYPE d SYSTEM \"file:///etc/passwd\">"
        "<w:document xmlns:w=\"w\"><w:body><w:p><w:r><w:t>safe</w:t></w:r></w:p></w:body>"
        "</w:document>";
    for (bool isExternal : {false, true}) {
        const std::string& document = isExternal ? external : laughs;
        // The parts are added by hand because the DOCTYPE has to stand before the root element,
        // while wordPackage is given just the content of the body.
        ZipWriter zip;
        zip.add("[Content_Types].xml", "<Types/>")
            .add("_rels/.rels",
                 "<Relationships><Relationship Id=\"r\" Type=\"x/officeDocument\" "
                 "Target=\"word/document.xml\"/></Relationships>")
            .add("word/document.xml", document);
        Converted converted = convertPackage("a.docx", zip.build());
        EXPECT_EQ(converted.text.find("lol"), std::string::npos);
        EXPECT_EQ(converted.text.find("root:"), std::string::npos);
        if (isExternal)
            EXPECT_EQ(converted.text, "safe\n");
        else
            EXPECT_NE(converted.errors.find("declares an entity"), std::string::npos)
                << converted.errors;
    }
}

TEST(HostileArchive, CountedRepeatsAddABoundedAmount)
{
    // Each of these elements asks for thousands of bytes that its few bytes do not hold: empty
    // columns before a far cell, a run of counted spaces, a label of a numbered paragraph.
    std::string farCells;
    // XFD is column 16384, the last one of a sheet, so each row asks for 16383 tabs before its
    // single "x". For 4000 rows that makes about 65 million bytes.
    for (int row = 1; row <= 4000; ++row)
        farCells += "<row r=\"" + std::to_string(row) + "\"><c r=\"XFD" + std::to_string(row) +
                    "\" t=\"inlineStr\"><is><t>x</t></is></c></row>";
    std::string spaces = "<office:text><text:p>";
    // 40000 elements of 1024 spaces each ask for about 41 million bytes.
    for (int index = 0; index < 40000; ++index)
        spaces += "<text:s text:c=\"1024\"/>";
    spaces += "</text:p></office:text>";
    const std::pair<const char*, std::string> packages[] = {
        {"far.xlsx", workbookPackage({farCells})},
        {"spaces.odt", openDocumentPackage("application/vnd.oasis.opendocument.text", spaces)},
    };
    for (const auto& [name, package] : packages) {
        Converted converted = convertPackage(name, package);
        // The lower limit is a little less than one far row, so a converter that drops the repeats
        // altogether fails as well.
        EXPECT_GT(converted.text.size(), 16000u) << name;
        // The allowance grows with the packed size: a package of 10000 bytes may give at most 1024
        // * 10000 + 200000 = 10440000 bytes.
        EXPECT_LE(converted.text.size(), 1024 * package.size() + 200000) << name;
    }
}

TEST(HostileArchive, DeepNestingStopsThePart)
{
    std::string deep;
    // The elements are opened and not closed, so the message checked below also proves that the
    // depth ended the reading and not the missing end tags.
    for (int index = 0; index < 5000; ++index)
        deep += "<w:sdt>";
    std::string body = wordParagraph("shallow") + deep;
    Converted converted = convertPackage("a.docx", wordPackage(body));
    EXPECT_EQ(converted.text, "shallow\n");
    EXPECT_NE(converted.errors.find("nest too deep"), std::string::npos);
}

// One way to damage a well-formed archive. The function is a plain pointer, so the lambdas in the
// table cannot capture anything and take the offsets they need from the layout argument.
struct LyingCase {
    const char* name;
    void (*spoil)(std::string& archive, const ZipWriter& layout);
    std::string expected;
};

// GoogleTest finds this overload through the namespace of the type and prints the case name with
// it. Without it a failure would show the raw bytes of the struct.
void PrintTo(const LyingCase& row, std::ostream* out)
{
    *out << row.name;
}

// The parts: [Content_Types].xml, _rels/.rels, word/document.xml, rels, then a second
// document.xml whose text differs.
const LyingCase kLyingCases[] = {
    {"intact", [](std::string&, const ZipWriter&) {}, "first\n"},
    {"directoryOffsetPastTheEnd",
     [](std::string& archive, const ZipWriter& zip) {
         // The directory's offset is a 4 byte field at byte 16 of the end record. With that field
         // useless the parts still have to be found some other way, so the text is expected
         // unchanged.
         patchLittleEndian(archive, zip.endRecordOffset + 16, 0x7FFFFFF0, 4);
     },
     "first\n"},
    {"entryOffsetPastTheEnd",
     [](std::string& archive, const ZipWriter& zip) {
         // The directory's third entry (the document) points past the end: the part named twice
         // is found the second time, or nothing; never a crash.
         std::size_t entry = zip.directoryOffset;
         // A directory entry is 46 fixed bytes followed by its name, whose length stands at byte
         // 28. Reading one byte of that length is enough for these short names, and the step holds
         // while entries carry no extra field or comment. The first two names have 19 and 11
         // characters, so the third entry begins 65 + 57 = 122 bytes into the directory.
         for (int skipped = 0; skipped < 2; ++skipped)
             entry += 46 + static_cast<unsigned char>(archive[entry + 28]);
         // Byte 42 of an entry holds the offset of the part's local header.
         patchLittleEndian(archive, entry + 42, 0x7FFFFFF0, 4);
     },
     ""},
    {"entriesOverlap",
     [](std::string& archive, const ZipWriter& zip) {
         // The rels entry points at the document's data.
         std::size_t entry = zip.directoryOffset;
         // Three steps lead to the fourth entry, word/_rels/document.xml.rels.
         for (int skipped = 0; skipped < 3; ++skipped)
             entry += 46 + static_cast<unsigned char>(archive[entry + 28]);
         // Two entries now claim the same bytes. The document is still readable through its own
         // entry, so its text must not be lost.
         patchLittleEndian(archive, entry + 42,
                           static_cast<std::uint32_t>(zip.localHeaderOffsets[2]), 4);
     },
     "first\n"},
    {"truncatedInTheLastPart",
     [](std::string& archive, const ZipWriter& zip) {
         // A local header has 30 fixed bytes and this name has 17, so a cut at 40 falls inside the
         // name of the last part. The directory and the end record follow the parts and are gone
         // too, which leaves just the local headers to find the first document by.
         archive.resize(zip.localHeaderOffsets[4] + 40);
     },
     "first\n"},
};

class LyingDirectory : public ::testing::TestWithParam<LyingCase> {};

TEST_P(LyingDirectory, GivesWhatCanBeReadAndEnds)
{
    const LyingCase& row = GetParam();
    ZipWriter zip;
    zip.add("[Content_Types].xml", "<Types/>")
        .add("_rels/.rels",
             "<Relationships><Relationship Id=\"r\" Type=\"x/officeDocument\" "
             "Target=\"word/document.xml\"/></Relationships>")
        .add("word/document.xml", "<w:document xmlns:w=\"w\"><w:body>" + wordParagraph("first") +
                                      "</w:body></w:document>")
        .add("word/_rels/document.xml.rels", "<Relationships/>")
        .add("word/document.xml", "<w:document xmlns:w=\"w\"><w:body>" +
                                      wordParagraph("second") + "</w:body></w:document>");
    std::string archive = zip.build();
    // The damage comes after build, since it patches the finished bytes at the offsets of the
    // layout.
    row.spoil(archive, zip);
    Converted converted = convertPackage("a.docx", archive);
    // Never the printable copy of the packed bytes.
    EXPECT_EQ(converted.text, row.expected);
}

// The case name becomes part of the test name, so it has to be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, LyingDirectory, ::testing::ValuesIn(kLyingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EncryptedPackage, GivesOneLineAndAnEmptyOutput)
{
    // Both streams hold nothing but a repeated filler byte, so the file can be recognised as
    // encrypted by its stream names alone.
    Bytes file = CompoundFileBuilder()
                     .addStream("EncryptionInfo", Bytes(200, 1))
                     .addStream("EncryptedPackage", Bytes(5000, 2))
                     .build();
    std::string bytes(file.begin(), file.end());
    for (const char* name : {"secret.docx", "secret.xlsx", "secret.pptx"}) {
        Converted converted = convertPackage(name, bytes);
        EXPECT_EQ(converted.text, "");
        // The exact comparison also rules out a second message, such as one about a broken zip.
        EXPECT_EQ(converted.errors, std::string(name) + " : encrypted; no text\n");
    }
}

TEST(EncryptedPackage, OlderBinaryDocumentUnderAPackageNameIsReadAsBefore)
{
    // This is a compound file as well but has no encryption streams, so the container alone must
    // not lead to the "encrypted" answer.
    Bytes file = makeWordDocument(bytesOf("Older words\r"));
    std::string bytes(file.begin(), file.end());
    Converted converted = convertPackage("old.docx", bytes);
    EXPECT_NE(converted.text.find("Older words"), std::string::npos) << converted.text;
    EXPECT_EQ(converted.errors.find("encrypted"), std::string::npos);
}

}  // namespace
