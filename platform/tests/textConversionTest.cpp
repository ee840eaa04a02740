#include <gtest/gtest.h>

#include "platform/TextConversion.h"

namespace lumera::platform {
namespace {

struct WideningCase {
    const char* name;
    std::string ansi;
    std::u16string wide;
};

void PrintTo(const WideningCase& row, std::ostream* out)
{
    *out << row.name;
}

// UTF-8 is decoded; a byte outside a well-formed sequence stands for its Windows-1252 character
// (written from that code page's published table).
const WideningCase kWidenings[] = {
    {"ascii", "plain ASCII", u"plain ASCII"},
    {"empty", "", u""},
    {"utf8Letters", "Caf\xC3\xA9 \xD0\x96\xE2\x82\xAC", u"Caf\u00E9 \u0416\u20AC"},
    {"outsideBasicPlane", "\xF0\x9F\x98\x80", u"\U0001F600"},
    {"windows1252Euro", "\x80", u"\u20AC"},
    {"windows1252Quotes", "\x93quoted\x94", u"\u201Cquoted\u201D"},
    {"windows1252Letters", "\x8A\x9A\x9F\xE9\xE8\xFC", u"\u0160\u0161\u0178\u00E9\u00E8\u00FC"},
    {"undefinedWindows1252ByteKeepsItsValue", "\x81\x8D", u"\u0081\u008D"},
    {"loneByteInsideUtf8", "caf\xE9 \xD0\x96", u"caf\u00E9 \u0416"},
    {"overlongForm", "\xC0\xAF", u"\u00C0\u00AF"},
    {"encodedSurrogate", "\xED\xA0\x80", u"\u00ED\u00A0\u20AC"},
    {"cutOffSequence", "a\xE2\x82", u"a\u00E2\u201A"},
    {"pastLastCodePoint", "\xF4\x90\x80\x80", u"\u00F4\u0090\u20AC\u20AC"},
};

class AnsiWidening : public ::testing::TestWithParam<WideningCase> {};

TEST_P(AnsiWidening, DecodesUtf8AndTakesStrayBytesAsWindows1252)
{
    EXPECT_EQ(ansiToWide(GetParam().ansi), GetParam().wide);
}

INSTANTIATE_TEST_SUITE_P(Table, AnsiWidening, ::testing::ValuesIn(kWidenings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextConversion, NarrowingWritesUtf8)
{
    EXPECT_EQ(wideToAnsi(u"a\u4E2Db\u0416 \U0001F600"), "a\xE4\xB8\xAD" "b\xD0\x96 \xF0\x9F\x98\x80");
    EXPECT_EQ(wideToAnsi(u"\\My Documents\\caf\u00E9.doc"), "\\My Documents\\caf\xC3\xA9.doc");
    // A host name's stray byte comes back as that byte; any other unpaired surrogate as U+FFFD.
    EXPECT_EQ(wideToAnsi(u"caf\xDCE9"), "caf\xE9");
    EXPECT_EQ(wideToAnsi(std::u16string(u"a") + char16_t(0xD800) + u"b"), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(wideToAnsi(std::u16string(1, char16_t(0xDC7F))), "\xEF\xBF\xBD");
}

TEST(TextConversion, PathWideningKeepsStrayBytes)
{
    EXPECT_EQ(ansiPathToWide("caf\xE9 \xD0\x96"), u"caf\xDCE9 \u0416");
    for (const WideningCase& row : kWidenings) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(wideToAnsi(ansiPathToWide(row.ansi)), row.ansi);
    }
}

TEST(TextConversion, NarrowLowBytesCopiesLowBytesUpToZero)
{
    EXPECT_EQ(narrowLowBytes(u"\\Program Files"), "\\Program Files");
    EXPECT_EQ(narrowLowBytes(u"\u20AC\u00E9"), "\xAC\xE9");
    EXPECT_EQ(narrowLowBytes(std::u16string(u"ab\0cd", 5)), "ab");
}

// The language list shows each display name widened and the dialog finds its row again by the
// narrowLowBytes form: Windows-1252 names keep their bytes through that round trip.
TEST(TextConversion, Windows1252DisplayNamesSurviveTheLanguageListRoundTrip)
{
    const std::string patois = "Patois d\xB4Ille et Villaine";
    EXPECT_EQ(ansiToWide(patois), u"Patois d\u00B4Ille et Villaine");
    EXPECT_EQ(narrowLowBytes(ansiToWide(patois)), patois);
    std::string latinLetters;
    for (int byte = 0xA0; byte <= 0xFF; ++byte) {
        latinLetters.push_back(static_cast<char>(byte));
    }
    EXPECT_EQ(narrowLowBytes(ansiToWide(latinLetters)), latinLetters);
}

TEST(TextConversion, Utf8RoundTrip)
{
    EXPECT_EQ(utf8ToWide("Caf\xC3\xA9 \xF0\x9F\x98\x80"), u"Caf\u00E9 \U0001F600");
    EXPECT_EQ(wideToUtf8(u"Caf\u00E9 \U0001F600"), "Caf\xC3\xA9 \xF0\x9F\x98\x80");
    EXPECT_EQ(utf8ToWide("caf\xE9"), u"caf\uFFFD");
    EXPECT_EQ(wideToUtf8(u"caf\xDCE9"), "caf\xEF\xBF\xBD");
}

}  // namespace
}  // namespace lumera::platform
