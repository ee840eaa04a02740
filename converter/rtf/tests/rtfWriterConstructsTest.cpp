// What word processors write in nearly every file: negative parameters, the space that ends a
// parameter, binary data, pictures and objects, the fallback count of \ucN and the optional
// hyphen. Each table sits beside the neighbours that stay as they were.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter/rtf/tests/rtfTestSupport.h"

namespace flatdoc::testing {
namespace {

using ConstructCase = RtfLineCase;

// One parameterised fixture serves every suite below, so a new construct needs only another row in
// a table, with a name that caseName can turn into the test's name.
class RtfConstruct : public ::testing::TestWithParam<ConstructCase> {};

TEST_P(RtfConstruct, GivesThisLine)
{
    // The body stands directly in the document group, and the space after \ansi is that word's
    // delimiter, so it never reaches the expected text.
    RtfReading reading = readRtf("{\\rtf1\\ansi " + GetParam().body + "}");
    EXPECT_EQ(reading.lines, std::vector<std::string>{GetParam().expected});
}

// A negative parameter stands for its value plus 65536: -65303 gives 233, which is the byte E9,
// and its fallback "?" is dropped. -3913 gives 61623, which fits no single byte, so the fallback
// is kept instead.
INSTANTIATE_TEST_SUITE_P(NegativeParameters, RtfConstruct, ::testing::Values(
    ConstructCase{"indentsOfAListItem", "\\fi-360\\li-108 item", "item"},
    ConstructCase{"largeCharacterAsNegativeLetsItsFallbackThrough", "\\u-3913?", "?"},
    ConstructCase{"negativeCharacterInTheByteRange", "\\u-65303?s", "\xE9s"},
    ConstructCase{"minusWithoutDigitIsText", "\\b-x", "-x"},
    ConstructCase{"minusInOrdinaryTextUnchanged", "a - b -1", "a - b -1"},
    ConstructCase{"minusAfterTheDelimiterIsText", "\\fs24 -5", "-5"}),
    caseName);

INSTANTIATE_TEST_SUITE_P(ParameterDelimiter, RtfConstruct, ::testing::Values(
    ConstructCase{"revisionWordsInsideAWord",
                  "{\\insrsid5706211 J}{\\insrsid724479 apanese}", "Japanese"},
    ConstructCase{"spaceAfterAParameter", "\\fs24 Hello", "Hello"},
    ConstructCase{"onlyOneSpaceIsTheDelimiter", "\\fs24  Hello", " Hello"},
    ConstructCase{"fallbackIsTheByteAfterTheDelimiter", "caf\\u233 ?s", "caf\xE9s"},
    ConstructCase{"spaceAfterAWordWithoutParameterUnchanged", "\\b Hello", "Hello"},
    ConstructCase{"dateWordsUnchanged", "\\yr2004 \\mo3\\dy15", "year 2004 month 3 day 15 "},
    ConstructCase{"informationGroupUnchanged", "{\\info{\\author Ann}}{\\fs20 Body}", "Body"}),
    caseName);

// The count covers raw bytes, whatever they look like: \bin4 takes "{}\x" and leaves "b". In the
// skipped group \bin2 takes "}}", so the brace after "x" is the one that closes the group.
INSTANTIATE_TEST_SUITE_P(BinaryData, RtfConstruct, ::testing::Values(
    ConstructCase{"bytesAfterTheDelimiter", "a\\bin4 {}\\xb", "ab"},
    ConstructCase{"bytesRightAfterTheParameter", "a\\bin3xyzb", "ab"},
    ConstructCase{"noBytes", "a\\bin0 b", "ab"},
    ConstructCase{"withoutParameterItIsAnUnknownWord", "a\\bin b", "ab"},
    ConstructCase{"insideASkippedGroupItsBracesDoNotCount", "{\\*\\blip\\bin2 }}x}y", "y"}),
    caseName);

// Were the escaped brace counted as a real one, the font table would close one brace early, the
// next brace would end the document, and "x" would be lost.
INSTANTIATE_TEST_SUITE_P(PicturesAndObjects, RtfConstruct, ::testing::Values(
    ConstructCase{"picture", "a{\\pict\\wmetafile8\\picw100 0100ff09}b", "ab"},
    ConstructCase{"pictureWithAlternative",
                  "a{\\*\\shppict{\\pict\\pngblip 89504e}}{\\nonshppict{\\pict 0d0a}}b", "ab"},
    ConstructCase{"shapePictureWithoutStar", "a{\\shppict{\\pict 89504e}}b", "ab"},
    ConstructCase{"embeddedObject",
                  "a{\\object\\objemb{\\*\\objclass Paint}{\\objdata 0105}{\\result x}}b", "ab"},
    ConstructCase{"objectData", "a{\\objdata 01050000}b", "ab"},
    ConstructCase{"escapedBraceInASkippedGroup", "{\\fonttbl{\\f0 A\\}b;}}x", "x"},
    ConstructCase{"fontTableUnchanged", "{\\fonttbl{\\f0 Arial;}}x", "x"},
    ConstructCase{"ignorableDestinationUnchanged", "{\\*\\generator W;}x", "x"}),
    caseName);

INSTANTIATE_TEST_SUITE_P(FallbackCount, RtfConstruct, ::testing::Values(
    ConstructCase{"oneUntilSet", "\\u233 ab", "\xE9" "b"},
    ConstructCase{"twoEscapes", "\\uc2\\u233\\'e9\\'e9x", "\xE9x"},
    ConstructCase{"twoBytes", "\\uc2 \\u233 abc", "\xE9" "c"},
    ConstructCase{"noneAtZero", "\\uc0\\u233\\'e9", "\xE9\xE9"},
    ConstructCase{"largeCharacterLetsAllThrough", "\\uc2\\u8217\\'92\\'92", "\x92\x92"},
    ConstructCase{"restoredWhenTheGroupEnds", "{\\uc2 \\u233 ab}\\u233 cd", "\xE9\xE9" "d"},
    ConstructCase{"nestedGroupsRestoreTheirOuterCount", "{\\uc2{\\uc0 \\u233 a}\\u233 bcd}",
                  "\xE9" "a\xE9" "d"},
    ConstructCase{"countOfTheDocumentGroupLasts", "\\uc2 x{\\b y}\\u233 abc", "xy\xE9" "c"},
    ConstructCase{"countInASkippedGroupIsNotSeen", "{\\*\\x\\uc0}\\u233 ab", "\xE9" "b"},
    ConstructCase{"braceEndsTheFallback", "{\\uc3\\u233 a}b", "\xE9" "b"}),
    caseName);

INSTANTIATE_TEST_SUITE_P(Hyphens, RtfConstruct, ::testing::Values(
    ConstructCase{"optionalHyphenGivesNothing", "op\\-tional", "optional"},
    ConstructCase{"nonBreakingHyphen", "non\\_breaking", "non-breaking"},
    ConstructCase{"nonBreakingSpaceUnchanged", "a\\~b", "a b"},
    ConstructCase{"hyphenInTextUnchanged", "well-known", "well-known"}),
    caseName);

}  // namespace
}  // namespace flatdoc::testing
