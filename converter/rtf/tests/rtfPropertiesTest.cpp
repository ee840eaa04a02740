// Properties of the information group.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "converter/rtf/rtfReaderState.h"
#include "converter/rtf/tests/rtfTestSupport.h"

namespace flatdoc::testing {
namespace {

using Properties = std::vector<std::pair<std::u16string, std::u16string>>;

struct PropertyCase {
    const char* name;
    std::string document;
    Properties expected;
};

class RtfProperties : public ::testing::TestWithParam<PropertyCase> {};

// Names, values and their order all count, since the two lists are compared element by element.
TEST_P(RtfProperties, AreCollectedInDocumentOrder)
{
    RtfReading reading = readRtf(GetParam().document);
    EXPECT_EQ(reading.properties, GetParam().expected);
}

// In a date value each word adds its own label and number, so \yr2004\mo3 becomes "year 2004 month
// 3 " with the trailing space kept, while other text and words add nothing. A text value in this
// mode is copied as written: \'e9 stays four characters, and "A{\b B}C" ends at the brace that
// closes \b, giving "A{\b B". The author after it is still found. \company is a known word, yet
// behind \* its group is skipped.
INSTANTIATE_TEST_SUITE_P(InformationGroup, RtfProperties, ::testing::Values(
    PropertyCase{"titleAuthorAndCreationDate",
                 "{\\rtf1\\ansi{\\info{\\title Report}{\\author Ann}"
                 "{\\creatim\\yr2004\\mo3\\dy15}}}",
                 {{u"title", u"Report"}, {u"author", u"Ann"},
                  {u"creation", u"year 2004 month 3 day 15 "}}},
    PropertyCase{"revisionDateWithTime",
                 "{\\rtf1\\ansi{\\info{\\revtim\\yr2004\\mo3\\dy15\\hr10\\min30\\sec5}}}",
                 {{u"revision", u"year 2004 month 3 day 15 10 h 30 min 5 sec"}}},
    PropertyCase{"numberOfPages", "{\\rtf1\\ansi{\\info{\\nofpages12}}}",
                 {{u"number of pages", u"12"}}},
    PropertyCase{"numberOfWordsGivesNoProperty", "{\\rtf1\\ansi{\\info{\\nofwords300}}}", {}},
    PropertyCase{"everyTextProperty",
                 "{\\rtf1\\ansi{\\info{\\subject S}{\\manager M}{\\company C}{\\operator O}"
                 "{\\category K}{\\keywords W}{\\comment N}}}",
                 {{u"subject", u"S"}, {u"manager", u"M"}, {u"company", u"C"},
                  {u"operator", u"O"}, {u"category", u"K"}, {u"keywords", u"W"},
                  {u"comment", u"N"}}},
    PropertyCase{"textValueIsCopiedUninterpreted", "{\\rtf1\\ansi{\\info{\\title \\'e9t\\'e9}}}",
                 {{u"title", u"\\'e9t\\'e9"}}},
    PropertyCase{"textValueEndsAtTheFirstClosingBrace",
                 "{\\rtf1\\ansi{\\info{\\title A{\\b B}C}{\\author D}}}",
                 {{u"title", u"A{\\b B"}, {u"author", u"D"}}},
    PropertyCase{"unknownWordSkipsItsGroup",
                 "{\\rtf1\\ansi{\\info{\\version2 x}{\\*\\company X}{\\author A}}}",
                 {{u"author", u"A"}}},
    PropertyCase{"dateValueOnlyKeepsDateWords",
                 "{\\rtf1\\ansi{\\info{\\creatim noise\\yr2001 \\mo12}}}",
                 {{u"creation", u"year 2001 month 12 "}}},
    PropertyCase{"propertyWordInsideADateStartsNoProperty",
                 "{\\rtf1\\ansi{\\info{\\creatim\\yr2004\\title X}{\\author A}}}",
                 {{u"creation", u"year 2004 "}, {u"author", u"A"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The 977 characters past the limit are read and dropped up to the closing brace. If reading
// stopped at the limit instead, they could turn up in front of "Body".
TEST(RtfPropertyValues, LongTextValueIsCutAt1023Characters)
{
    RtfReading reading =
        readRtf("{\\rtf1\\ansi{\\info{\\title " + std::string(2000, 'a') + "}}Body}");
    ASSERT_EQ(reading.properties.size(), 1u);
    EXPECT_EQ(reading.properties[0].second, std::u16string(1023, u'a'));
    EXPECT_EQ(reading.lines, std::vector<std::string>{"Body"});
}

// The limit counts characters, not whole words: 102 repetitions fill 1020 and the next one is cut
// after "yea". The expected text is built from 103 repetitions, 1030 characters, and then trimmed
// to 1023.
TEST(RtfPropertyValues, LongDateValueIsCutAt1023Characters)
{
    std::string dates;
    for (int i = 0; i < 200; ++i)
        dates += "\\yr2004";  // "year 2004 " is 10 characters
    RtfReading reading = readRtf("{\\rtf1\\ansi{\\info{\\creatim" + dates + "}}}");
    ASSERT_EQ(reading.properties.size(), 1u);
    std::u16string expected;
    for (int i = 0; i < 103; ++i)
        expected += u"year 2004 ";
    EXPECT_EQ(reading.properties[0].second, expected.substr(0, 1023));
}

// The two line breaks in the group, after \info and after the title, give the two leading spaces,
// and \par gives the last one. The word "hidden" is dropped.
TEST(RtfInformationGroup, ItsTextStaysOutOfTheLinesButLineBreaksGiveSpaces)
{
    RtfReading reading =
        readRtf("{\\rtf1\\ansi{\\info\n{\\title Report}\nhidden}Body\\par}");
    EXPECT_EQ(reading.lines, std::vector<std::string>{"  Body "});
}

// Without a working converter the property is dropped with a message, and reading goes on
// after its value.
TEST(RtfPropertyValues, PropertyThatCannotBeConvertedIsDroppedAndReadingGoesOn)
{
    // The file holds just a value and what follows it, with no signature, because the property
    // function is called directly and startRtfReader is not run.
    TemporaryFile file(" Report}rest");
    // The document keeps a bare pointer into this string, so the string has to stay alive and
    // unchanged while the document is in use.
    std::string path = file.path().string();
    Document document;
    document.path = path.c_str();
    auto input = ByteStream::open(document.path);
    document.input = input.get();
    document.readerState = std::make_unique<RtfReaderState>();
    // The first block has to be loaded before the call below, which takes its value from the
    // current reading position.
    readRtfBlock(document);
    ::testing::internal::CaptureStderr();
    addRtfProperty(document, "title", RtfValueKind::text, 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Unable to convert buffer\n");
    EXPECT_EQ(document.properties, nullptr);
    // The position is past the closing brace, on the first letter of "rest": the value was
    // consumed although it was not stored.
    EXPECT_EQ(currentRtfByte(rtfState(document)), 'r');
}

}  // namespace
}  // namespace flatdoc::testing
